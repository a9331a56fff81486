#pragma once
// Stored files of the embedded local project. Objects are rows of
// auth_storage_objects in <projectDir>/project.db, their bytes files under
// <projectDir>/storage/ named by random ids (never by the object path).
// Download addresses point at a loopback server in this process.

#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/storage_service.h"

#include <memory>

namespace cloud::local {

std::shared_ptr<backend::StorageService> makeLocalStorageService(const QString &projectDir,
                                                                 std::shared_ptr<backend::Identity> identity);

}  // namespace cloud::local
