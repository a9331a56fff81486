#pragma once
// Stored files of the embedded local project. Objects are rows of
// auth_storage_objects in <projectDir>/project.db, their bytes files under
// <projectDir>/storage/ named by random ids (never by the object path).
// Download addresses point at a loopback server in this process.

#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/storage_service.h"

#include <memory>

namespace korvane {
struct DeploymentSettings;
}

namespace cloud::local {

struct LocalStorageOptions {
    // A larger upload is refused ("invalid-argument").
    qint64 maxUploadBytes = 100LL * 1024 * 1024;
    // The download server drops a connection whose bytes do not move for this long.
    int stallMs = 30'000;
};

std::shared_ptr<backend::StorageService> makeLocalStorageService(const QString &projectDir,
                                                                 std::shared_ptr<backend::Identity> identity,
                                                                 const LocalStorageOptions &options = {});
// The options from the deployment settings (extra.localMaxUploadMiB).
LocalStorageOptions localStorageOptions(const korvane::DeploymentSettings &settings);

}  // namespace cloud::local
