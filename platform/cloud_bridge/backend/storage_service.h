#pragma once
// Stored files, as the storage bridge serves them. Object paths are
// slash-separated, without a leading slash ("user_photos/<uid>/a.jpg").

#include "cloud_bridge/backend/service_outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cloud::backend {

struct StorageMetadata {
    QString contentType;   // empty: the service's default
    QString cacheControl;  // empty: none
};

struct StoredObject {
    QString fullPath;
    QString bucket;
    qint64 size = 0;
    QString contentType;
    QString cacheControl;
    qint64 timeCreatedMs = 0;
    qint64 updatedMs = 0;
};

struct StorageListing {
    QStringList items;     // full paths of the objects directly in the folder
    QStringList prefixes;  // full paths of its sub-folders, without a trailing slash
};

// Bytes written so far and in all; may be called on any thread.
using UploadProgress = std::function<void(qint64 bytesTransferred, qint64 totalBytes)>;

class StorageService {
public:
    virtual ~StorageService() = default;

    virtual void putData(const QString &path, const QByteArray &data, const StorageMetadata &metadata,
                         UploadProgress progress, Callback<StoredObject> done) = 0;
    virtual void getDownloadUrl(const QString &path, Callback<QString> done) = 0;
    virtual void listAll(const QString &folder, Callback<StorageListing> done) = 0;
    virtual void remove(const QString &path, Callback<Done> done) = 0;
    // The object path behind a download address of this project; none when the
    // address is not one.
    virtual std::optional<QString> pathFromUrl(const QString &url) const = 0;
};

}  // namespace cloud::backend
