#pragma once
// The backend the deployment settings name, built for the bridges.

#include "cloud_bridge/backend/cloud_backend.h"

#include <stdexcept>

namespace korvane {
struct DeploymentSettings;
}

namespace cloud::backend {

class BackendUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "local": the embedded project in the settings' folder, its accounts being
// the identity of the documents and stored files. Any other backend throws
// BackendUnavailable.
CloudBackend createConfiguredBackend(const korvane::DeploymentSettings &settings);

// Makes the configured backend the active one unless a backend is active
// already. Throws as createConfiguredBackend.
void ensureConfiguredBackend(const korvane::DeploymentSettings &settings);

}  // namespace cloud::backend
