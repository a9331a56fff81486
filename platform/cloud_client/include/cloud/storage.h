#pragma once
// The file storage client: upload bytes with metadata and progress, download
// addresses, folder listings and deletion by path or by address.

#include "cloud/cloud_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace cloud {

// An error of the storage service, with its code ("object-not-found",
// "unauthenticated", "unauthorized", "invalid-argument", "invalid-url", ...).
class StorageException : public CloudException {
public:
    StorageException(QString code, QString message) : CloudException(QStringLiteral("storage"), code, message) {}
};

struct SettableMetadata {
    QString contentType;   // empty: the service's default
    QString cacheControl;  // empty: none
};

struct FullMetadata {
    QString fullPath;
    QString name;
    QString bucket;
    qint64 size = 0;
    QString contentType;
    QString cacheControl;
    qint64 timeCreatedMs = 0;
    qint64 updatedMs = 0;
};

struct TaskSnapshot {
    qint64 bytesTransferred = 0;
    qint64 totalBytes = 0;
};

struct ListResult;

// An object or folder, named by its path or by a download address.
// Operations throw StorageException for the service's own errors and
// veyra::ChannelException when the bridge cannot be reached.
class Reference {
public:
    // The path as given; empty for a reference made from an address.
    QString fullPath() const { return path_; }
    // The last segment of the path.
    QString name() const;
    Reference child(const QString &path) const;

    // Progress callbacks run on the UI thread, the last one with all bytes sent.
    QCoro::Task<FullMetadata> putData(QByteArray data, SettableMetadata metadata = {},
                                      std::function<void(const TaskSnapshot &)> onProgress = {}) const;
    QCoro::Task<QString> getDownloadURL() const;
    // The objects and sub-folders directly inside this folder.
    QCoro::Task<ListResult> listAll() const;
    QCoro::Task<> remove() const;

private:
    friend class Storage;
    QString path_;
    QString url_;
};

struct ListResult {
    QList<Reference> items;
    QList<Reference> prefixes;
};

class Storage {
public:
    static Storage &instance();
    // The path is passed on as given; the service refuses unusable ones.
    Reference ref(const QString &path = {}) const;
    // The object behind a download address; operations on it fail with
    // "invalid-url" when the address is not an object of this project.
    Reference refFromURL(const QString &url) const;
};

}  // namespace cloud
