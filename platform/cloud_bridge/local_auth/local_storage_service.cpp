/*
 * Keeps uploaded objects as files on disk with one database row each, and hands out loopback
 * addresses for them. The four asynchronous calls queue a job on one worker; the private method of
 * the job runs there and passes its outcome straight to the callback, so the database and the
 * download server are used without a lock. A job checks that the database is open and the path is
 * valid, then asks the access rules, and only then changes anything. The row decides what exists:
 * new bytes are on disk before a row names them, and old bytes go only after no row does, so a
 * failure in between leaves at most an unused file.
 */
#include "cloud_bridge/local_auth/local_storage_service.h"

#include "deployment/deployment_settings.h"
#include "cloud_bridge/local_auth/download_serving.h"
#include "cloud_bridge/local_auth/project_db.h"
#include "cloud_bridge/backend/project_folder.h"
#include "cloud_bridge/local_auth/secrets.h"
#include "cloud_bridge/local_auth/serial_worker.h"
#include "cloud_bridge/local_auth/storage_rules.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace cloud::local {

using backend::Callback;
using backend::Done;
using backend::ServiceError;
using backend::StorageListing;
using backend::StorageMetadata;
using backend::StoredObject;
using backend::UploadProgress;

namespace {

constexpr qint64 kChunk = 256 * 1024;
const QString kBucket = QStringLiteral("local-project");
// The auth_meta key for the port last used. Addresses contain the port, so it has to outlive the
// process.
const QString kPortKey = QStringLiteral("storage.serverPort");

// Run at each start, so a statement here must do no harm to an existing database. IF NOT EXISTS
// leaves an old table as it is: a column added here would not reach projects that already have the
// table.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS auth_storage_objects (path TEXT PRIMARY KEY, blob TEXT NOT NULL, "
    "size INTEGER NOT NULL, content_type TEXT NOT NULL, cache_control TEXT NOT NULL, token TEXT NOT NULL, "
    "owner_uid TEXT NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS auth_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

// A code without an entry in the table gets an empty message. The codes of storageAccessError()
// pass through here too, so a new one there needs a text here.
ServiceError storageError(const QString &code)
{
    static const QHash<QString, QString> messages{
        {QStringLiteral("object-not-found"), QStringLiteral("No object exists at this path.")},
        {QStringLiteral("unauthenticated"), QStringLiteral("Sign in to use stored files.")},
        {QStringLiteral("unauthorized"), QStringLiteral("You may not use this object.")},
        {QStringLiteral("invalid-argument"), QStringLiteral("The object path or its metadata is not allowed.")},
        {QStringLiteral("unknown"), QStringLiteral("The local project's files cannot be used.")},
    };
    return ServiceError{code, messages.value(code)};
}

// Both metadata strings go to the download server with the object, and a CR or LF would break a
// header line. Tab is refused as well; an empty string and characters beyond ASCII pass.
bool isHeaderSafe(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

class LocalStorageService final : public backend::StorageService {
public:
    // Opening the database is the first job posted, so the constructor returns without waiting for
    // the disk. A failure does not show here: db_ stays null and later calls answer "unknown".
    LocalStorageService(QString projectDir, std::shared_ptr<backend::Identity> identity, LocalStorageOptions options)
        : projectDir_(std::move(projectDir)),
          blobDir_(QDir(projectDir_).filePath(QStringLiteral("storage"))),
          identity_(std::move(identity)),
          options_(options),
          worker_(QStringLiteral("local-storage"))
    {
        worker_.post([this] { start(); });
    }

    void putData(const QString &path, const QByteArray &data, const StorageMetadata &metadata, UploadProgress progress,
                 Callback<StoredObject> done) override
    {
        // [=, this] copies the arguments, because the caller's references may be gone by the time
        // the job runs. The other calls do the same.
        worker_.post([=, this] { done(put(path, data, metadata, progress)); });
    }

    void getDownloadUrl(const QString &path, Callback<QString> done) override
    {
        worker_.post([=, this] { done(downloadUrl(path)); });
    }

    void listAll(const QString &folder, Callback<StorageListing> done) override
    {
        worker_.post([=, this] { done(list(folder)); });
    }

    void remove(const QString &path, Callback<Done> done) override
    {
        worker_.post([=, this] { done(erase(path)); });
    }

    // Answered at once on the caller's thread, so it must not touch db_ or server_.
    std::optional<QString> pathFromUrl(const QString &url) const override { return downloadPathFromUrl(url); }

private:
    struct Row {
        QString blob, token, owner, contentType, cacheControl;
        qint64 size = 0, createdAt = 0, updatedAt = 0;
    };

    // On failure db_ is reset, and that null pointer is what the other methods test.
    void start()
    {
        QString error;
        db_ = ProjectDb::open(projectDir_, &error);
        for (const char *sql : kSchema)
            if (db_ && !db_->exec(QString::fromLatin1(sql)))
                error = db_->lastError();
        // ProjectDb::open() sets error wherever it returns null, so an empty error here also means
        // that db_ is set.
        if (error.isEmpty() && !backend::makePrivateDir(blobDir_))
            error = QStringLiteral("cannot create ") + blobDir_;
        if (!error.isEmpty()) {
            qWarning("local storage: %s", qPrintable(error));
            db_.reset();
            return;
        }
        // Addresses handed out earlier must keep working from the start.
        if (db_->scalar(QStringLiteral("SELECT 1 FROM auth_storage_objects LIMIT 1")).isValid())
            ensureServer();
    }

    // Asked when the job runs, not when it was queued. Without an identity the caller is the empty
    // string.
    QString uid() const { return identity_ ? identity_->currentUid() : QString(); }
    QString blobPath(const QString &blob) const { return QDir(blobDir_).filePath(blob); }

    // Row is filled by position: the columns of the SELECT must stay in the order of its fields,
    // with the five strings before the three numbers.
    std::optional<Row> find(const QString &path)
    {
        auto rows = db_->query(QStringLiteral("SELECT blob, token, owner_uid, content_type, cache_control, size, "
                                              "created_at, updated_at FROM auth_storage_objects WHERE path = ?"),
                               {path});
        if (!rows || rows->isEmpty())
            return std::nullopt;
        const auto &r = rows->first();
        return Row{r[0].toString(), r[1].toString(),   r[2].toString(),   r[3].toString(),
                   r[4].toString(), r[5].toLongLong(), r[6].toLongLong(), r[7].toLongLong()};
    }

    // Creates the server on first need and asks it to start on the remembered port, so that
    // addresses from an earlier run still match. If it ends up on another port, that one is stored
    // for next time: with 50000 stored and 50123 obtained, the row becomes "50123".
    bool ensureServer()
    {
        if (!server_) {
            QString error;
            // Looks the row up afresh on each call, so a new token or a deleted object takes
            // effect without telling the server.
            server_ = makeDownloadServer(
                [this](const QString &path) -> std::optional<ServedObject> {
                    if (!db_)
                        return std::nullopt;
                    auto row = find(path);
                    if (!row)
                        return std::nullopt;
                    return ServedObject{row->token, row->contentType, row->cacheControl, blobPath(row->blob)};
                },
                DownloadLimits{options_.stallMs}, worker_.context(), &error);
            if (!server_)
                return false;
        }
        // With nothing stored, scalar() gives an invalid QVariant, which converts to 0.
        const quint16 remembered =
            quint16(db_->scalar(QStringLiteral("SELECT value FROM auth_meta WHERE key = ?"), {kPortKey}).toUInt());
        if (!server_->start(remembered))
            return false;
        if (server_->port() != remembered)
            db_->exec(QStringLiteral("INSERT INTO auth_meta (key, value) VALUES (?, ?) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                      {kPortKey, QString::number(server_->port())});
        return true;
    }

    // Writes the bytes under a new name, points the row at them and then drops the old file.
    // Everything that can be refused is refused before the disk is touched.
    backend::Outcome<StoredObject> put(const QString &path, const QByteArray &data, const StorageMetadata &metadata,
                                       const UploadProgress &progress)
    {
        if (!db_)
            return {storageError(QStringLiteral("unknown"))};
        if (!isValidObjectPath(path) || !isHeaderSafe(metadata.contentType) || !isHeaderSafe(metadata.cacheControl))
            return {storageError(QStringLiteral("invalid-argument"))};
        // Used three times: its owner for the access check, its creation time for the new row, and
        // its blob for the removal at the end.
        const auto existing = find(path);
        const QString caller = uid();
        const QString refused =
            storageAccessError(StorageOp::Write, path, caller, existing ? existing->owner : QString());
        if (!refused.isEmpty())
            return {storageError(refused)};
        // Comes after the access check, so a caller without rights gets the access error first. An
        // upload of exactly maxUploadBytes is accepted.
        if (data.size() > options_.maxUploadBytes)
            return {ServiceError{QStringLiteral("invalid-argument"),
                                 QStringLiteral("An upload may hold at most %1 bytes; this one holds %2.")
                                     .arg(options_.maxUploadBytes)
                                     .arg(data.size())}};

        const qint64 total = data.size();
        // An empty upload skips the loop below, so this is its only progress call.
        if (progress)
            progress(0, total);
        // A fresh name for each upload keeps the old bytes whole until the row changes. QSaveFile
        // writes to a temporary file and discards it when destroyed without commit(), so the early
        // returns below leave nothing behind.
        const QString blob = randomToken(18);
        QSaveFile file(blobPath(blob));
        // The rights are narrowed before the first byte is written, so the content is at no time
        // readable by other users.
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return {storageError(QStringLiteral("unknown"))};
        // For 600 KiB the offsets are 0, 256 and 512 KiB, and the last step writes the remaining
        // 88 KiB.
        for (qint64 offset = 0; offset < total; offset += kChunk) {
            const qint64 n = qMin(kChunk, total - offset);
            if (file.write(data.constData() + offset, n) != n)
                return {storageError(QStringLiteral("unknown"))};
            if (progress)
                progress(offset + n, total);
        }
        if (!file.commit())
            return {storageError(QStringLiteral("unknown"))};

        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        StoredObject stored{path,
                            kBucket,
                            total,
                            metadata.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                           : metadata.contentType,
                            metadata.cacheControl,
                            existing ? existing->createdAt : now,
                            now};
        // On a conflict owner_uid and created_at are not in the update list, so an overwritten
        // object keeps its first owner and creation time. The token is new with each upload, so
        // addresses made before carry one that the row no longer has.
        const bool saved = db_->exec(
            QStringLiteral("INSERT INTO auth_storage_objects (path, blob, size, content_type, cache_control, token, "
                           "owner_uid, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT(path) DO UPDATE SET blob = excluded.blob, size = excluded.size, "
                           "content_type = excluded.content_type, cache_control = excluded.cache_control, "
                           "token = excluded.token, updated_at = excluded.updated_at"),
            {path, blob, total, stored.contentType, stored.cacheControl, randomToken(),
             existing ? existing->owner : caller, stored.timeCreatedMs, now});
        // The row still names the old blob, if there was one, so the new file is the one to
        // remove.
        if (!saved) {
            QFile::remove(blobPath(blob));
            return {storageError(QStringLiteral("unknown"))};
        }
        // Only now does no row name the old file. A failed removal is ignored, as it costs only
        // disk space.
        if (existing)
            QFile::remove(blobPath(existing->blob));
        return {std::nullopt, stored};
    }

    // Finds the object that op is to act on; the error when it may not or
    // when there is none.
    std::optional<ServiceError> existingObject(StorageOp op, const QString &path, std::optional<Row> &row)
    {
        if (!db_)
            return storageError(QStringLiteral("unknown"));
        if (!isValidObjectPath(path))
            return storageError(QStringLiteral("invalid-argument"));
        row = find(path);
        // Asked before the test for a missing row, with an empty owner in that case, so a refusal
        // wins over "object-not-found".
        const QString refused = storageAccessError(op, path, uid(), row ? row->owner : QString());
        if (!refused.isEmpty())
            return storageError(refused);
        if (!row)
            return storageError(QStringLiteral("object-not-found"));
        // No error means that row is set; downloadUrl() and erase() dereference it without a test.
        return std::nullopt;
    }

    // The address is built from the stored token, so repeated calls give the same token until the
    // next upload to this path.
    backend::Outcome<QString> downloadUrl(const QString &path)
    {
        std::optional<Row> row;
        if (auto refused = existingObject(StorageOp::Read, path, row))
            return {refused};
        if (!ensureServer())
            return {storageError(QStringLiteral("unknown"))};
        return {std::nullopt, server_->urlFor(path, row->token)};
    }

    // Gives one level only. For folder "a" with the objects "a/b/x", "a/b/y" and "a/c", items
    // holds "a/c" and prefixes holds "a/b" once.
    backend::Outcome<StorageListing> list(const QString &rawFolder)
    {
        if (!db_)
            return {storageError(QStringLiteral("unknown"))};
        const auto folder = normalizeFolder(rawFolder);
        if (!folder)
            return {storageError(QStringLiteral("invalid-argument"))};
        const QString refused = storageAccessError(StorageOp::List, *folder, uid(), {});
        if (!refused.isEmpty())
            return {storageError(refused)};
        // Paths under "a/b/" lie between "a/b/" and "a/b0" ('0' follows '/').
        const QString prefix = folder->isEmpty() ? QString() : *folder + QLatin1Char('/');
        // The range needs SQLite's default byte-wise comparison; another collation on path would
        // break it. The root has no prefix and takes all rows.
        auto rows =
            folder->isEmpty()
                ? db_->query(QStringLiteral("SELECT path FROM auth_storage_objects ORDER BY path"))
                : db_->query(QStringLiteral("SELECT path FROM auth_storage_objects WHERE path >= ? AND path < ? "
                                            "ORDER BY path"),
                             {prefix, *folder + QLatin1Char('0')});
        if (!rows)
            return {storageError(QStringLiteral("unknown"))};
        StorageListing listing;
        for (const auto &r : *rows) {
            const QString path = r[0].toString();
            // The search starts behind the prefix: in "a/b/x" with prefix "a/" it finds the slash
            // at 3, and left(3) is "a/b". "a/c" has no further slash and is an item.
            const qsizetype slash = path.indexOf(QLatin1Char('/'), prefix.size());
            if (slash < 0)
                listing.items << path;
            else if (const QString sub = path.left(slash); listing.prefixes.isEmpty() || listing.prefixes.last() != sub)
                listing.prefixes << sub;
        }
        return {std::nullopt, listing};
    }

    backend::Outcome<Done> erase(const QString &path)
    {
        std::optional<Row> row;
        if (auto refused = existingObject(StorageOp::Delete, path, row))
            return {refused};
        // The row goes first: if removing the file then fails, the object is gone all the same.
        if (!db_->exec(QStringLiteral("DELETE FROM auth_storage_objects WHERE path = ?"), {path}))
            return {storageError(QStringLiteral("unknown"))};
        QFile::remove(blobPath(row->blob));
        return {};
    }

    const QString projectDir_;
    const QString blobDir_;
    std::shared_ptr<backend::Identity> identity_;
    const LocalStorageOptions options_;
    std::unique_ptr<ProjectDb> db_;     // worker thread only
    DownloadServing *server_ = nullptr;  // worker thread only; a child of the worker's context
    // Declared last, so it is built after the members its jobs use and destroyed before them.
    SerialWorker worker_;
};

}  // namespace

std::shared_ptr<backend::StorageService> makeLocalStorageService(const QString &projectDir,
                                                                 std::shared_ptr<backend::Identity> identity,
                                                                 const LocalStorageOptions &options)
{
    return std::make_shared<LocalStorageService>(projectDir, std::move(identity), options);
}

// A missing, non-numeric, zero or negative setting keeps the default. Fractions count: 0.5 gives
// 524288 bytes.
LocalStorageOptions localStorageOptions(const korvane::DeploymentSettings &settings)
{
    LocalStorageOptions options;
    const QJsonValue mib = settings.extra.value(QStringLiteral("localMaxUploadMiB"));
    if (mib.isDouble() && mib.toDouble() > 0)
        options.maxUploadBytes = qint64(mib.toDouble() * 1024 * 1024);
    return options;
}

}  // namespace cloud::local
