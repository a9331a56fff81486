/*
 * Narrows permissions through Qt on every call, so a folder that already exists is tightened too;
 * false means a step failed.
 */
#include "cloud_bridge/backend/project_folder.h"

#include <QDir>
#include <QFile>

namespace cloud::backend {

bool makePrivateDir(const QString &dir)
{
    return QDir().mkpath(dir) &&
           QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool makePrivateFile(const QString &file)
{
    return !QFile::exists(file) || QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace cloud::backend
