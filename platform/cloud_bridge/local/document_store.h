#pragma once
// The documents of the local project in its SQLite file (WAL), with the
// collections read so far kept decoded in memory. One connection, used from
// one thread only. A commit returns before the disk holds it: syncLog makes
// it durable.

#include "cloud_bridge/local/file_sync.h"
#include "cloud_bridge/local/query_engine.h"

#include <map>
#include <memory>

struct sqlite3;

namespace cloud::local {

class DocumentStore {
public:
    DocumentStore() = default;
    ~DocumentStore();
    DocumentStore(const DocumentStore &) = delete;
    DocumentStore &operator=(const DocumentStore &) = delete;

    // Opens (creating when needed) <projectDir>/project.db.
    bool open(const QString &projectDir, QString *error);
    bool isOpen() const { return db_ != nullptr; }

    // Drops what another connection may have changed; true when it did.
    bool syncWithOthers();

    DocumentPtr read(const QString &path, QString *error);
    const Collection *collection(const QString &path, QString *error);

    struct Change {
        QString path;
        std::optional<ValueMap> after;  // none: delete
        QByteArray body;                // after as encoded, when made already
    };
    // Writes all changes in one transaction; times stamped with commitMicros.
    bool write(const QList<Change> &changes, qint64 commitMicros, QString *error);

    // A commit time after every earlier one of this store, in microseconds.
    qint64 nextCommitMicros();

    // Puts every commit made so far on the disk (the write-ahead log). Safe
    // from any thread once open has succeeded, while the store lives.
    bool syncLog(QString *error) const;

private:
    bool exec(const char *sql, QString *error);
    bool execWhileBusy(const char *sql, QString *error);
    QString lastError() const;
    qint64 readVersion();
    static DocumentPtr decode(const QByteArray &body, qint64 created, qint64 updated);

    sqlite3 *db_ = nullptr;
    FileSync log_;  // project.db-wal
    qint64 dataVersion_ = 0;
    qint64 version_ = 0;  // our count of document commits, kept in doc_meta
    qint64 lastCommitMicros_ = 0;
    std::map<QString, Collection> collections_;
};

// Splits "a/b/c/d" into the collection "a/b/c" and the id "d".
std::pair<QString, QString> splitDocumentPath(const QString &path);

}  // namespace cloud::local
