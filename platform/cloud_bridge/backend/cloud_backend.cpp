/*
 * Keeps the active backend in a function-local static, its services null until one is set.
 */
#include "cloud_bridge/backend/cloud_backend.h"

namespace cloud::backend {

CloudBackend &activeBackend()
{
    static CloudBackend backend;
    return backend;
}

void setActiveBackend(CloudBackend backend) { activeBackend() = std::move(backend); }

}  // namespace cloud::backend
