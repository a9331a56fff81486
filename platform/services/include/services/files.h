#pragma once
// Standard folders, private temporary folders and whole-file reads and writes
// off the UI thread.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace korvane::files {

// The system's temporary folder.
QString temporaryFolder();
// The application's own support folder (created when missing).
QString applicationSupportFolder();
// The user's documents folder.
QString documentsFolder();
// A folder inside the application support folder, created with its parents.
std::optional<QString> supportSubfolder(const QString &name);

// A new folder in the system's temporary folder, named prefix + a unique
// suffix, removed with everything in it when the object ends.
class PrivateTempFolder {
public:
    explicit PrivateTempFolder(const QString &prefix);
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The whole file, or nothing when it cannot be read.
QCoro::Task<std::optional<QByteArray>> readAll(QString path);
// Creates or replaces the file in one go; false when it could not be written.
QCoro::Task<bool> writeAll(QString path, QByteArray bytes);

}  // namespace korvane::files
