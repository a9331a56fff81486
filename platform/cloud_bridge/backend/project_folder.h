#pragma once
// The local project's folder and files are its owner's alone: folders 0700,
// files 0600 (on Windows, where the folder's rights decide, files stay writable).

#include <QString>

namespace cloud::backend {

// Makes the folder (with missing parents) and keeps it to its owner.
bool makePrivateDir(const QString &dir);
// Keeps an existing file to its owner; true when there is no such file.
bool makePrivateFile(const QString &file);

}  // namespace cloud::backend
