#pragma once
// Object paths and who may touch them, the local counterpart of the cloud
// project's storage rules.

#include <QString>

#include <optional>

namespace cloud::local {

// A usable object path: not empty, at most 1024 bytes, no leading slash,
// no empty, "." or ".." segment, no backslash, NUL or line break.
bool isValidObjectPath(const QString &path);
// A folder path for listing, without its trailing slash ("" is the root);
// none when it is not usable.
std::optional<QString> normalizeFolder(const QString &folder);

enum class StorageOp { Read, List, Write, Delete };

// Empty when the caller (uid, empty when signed out) may do op on path;
// else the service's code: "unauthenticated" or "unauthorized".
// owner is the uid that created the existing object (empty when none).
QString storageAccessError(StorageOp op, const QString &path, const QString &uid, const QString &owner);

}  // namespace cloud::local
