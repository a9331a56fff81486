/*
 * Opens the project's SQLite file with fixed settings and runs single statements on it, with
 * values bound by position and rows returned as QVariants. Everything goes through query(), which
 * prepares, binds, steps to the end and finalizes within one call, so no statement stays open
 * between calls. A failure shows as a missing result with its text in lastError_, which a later
 * success does not clear.
 */
#include "cloud_bridge/local_auth/project_db.h"

#include "cloud_bridge/backend/project_folder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <sqlite3.h>

namespace cloud::local {

ProjectDb::~ProjectDb() { sqlite3_close_v2(db_); }

QString ProjectDb::path(const QString &projectDir) { return QDir(projectDir).filePath(QStringLiteral("project.db")); }

std::unique_ptr<ProjectDb> ProjectDb::open(const QString &projectDir, QString *error)
{
    if (!backend::makePrivateDir(projectDir)) {
        if (error)
            *error = QStringLiteral("cannot create the project folder ") + projectDir;
        return nullptr;
    }
    sqlite3 *raw = nullptr;
    const QByteArray file = path(projectDir).toUtf8();
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int rc = sqlite3_open_v2(file.constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        // SQLite usually hands out a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close_v2(raw);
        return nullptr;
    }
    // From here db owns the handle, so the early return below closes it.
    std::unique_ptr<ProjectDb> db(new ProjectDb(raw));
    sqlite3_busy_timeout(raw, 5000);
    // The write-ahead log and its index take the database file's rights.
    backend::makePrivateFile(path(projectDir));
    // Switching to WAL while another connection opens the same new file can
    // fail at once with "locked", without waiting; try again for a while.
    QDeadlineTimer deadline(5000);
    bool wal;
    // The mask reduces an extended error code to its primary one: 261 (busy during recovery) &
    // 0xff is 5, SQLITE_BUSY. Any other error ends the loop at once.
    while (!(wal = db->exec(QStringLiteral("PRAGMA journal_mode=WAL"))) &&
           (sqlite3_errcode(raw) & 0xff) == SQLITE_BUSY && !deadline.hasExpired())
        QThread::msleep(10);
    // SQLite keeps foreign_keys per connection and not in the file, so it is set on each open.
    if (!wal || !db->exec(QStringLiteral("PRAGMA foreign_keys=ON"))) {
        if (error)
            *error = db->lastError();
        return nullptr;
    }
    backend::makePrivateFile(path(projectDir) + QStringLiteral("-wal"));
    backend::makePrivateFile(path(projectDir) + QStringLiteral("-shm"));
    return db;
}

// Only the first statement in sql is run. One that yields no rows gives an empty list, which is
// success and differs from nullopt.
std::optional<QList<Row>> ProjectDb::query(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        lastError_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return std::nullopt;
    }
    // SQLite counts parameters from 1. In Qt 6 a null QString does not make its QVariant null, so
    // it is bound as empty text, which NOT NULL columns accept. A bool is bound as 1 or 0.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params[i];
        int rc;
        if (p.isNull())
            rc = sqlite3_bind_null(stmt, i + 1);
        else if (p.typeId() == QMetaType::QByteArray) {
            const QByteArray b = p.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; b is gone before the statement is
            // stepped.
            rc = sqlite3_bind_blob64(stmt, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        } else if (p.typeId() == QMetaType::QString) {
            const QByteArray s = p.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, i + 1, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else
            rc = sqlite3_bind_int64(stmt, i + 1, p.toLongLong());
        if (rc != SQLITE_OK) {
            lastError_ = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(stmt);
            return std::nullopt;
        }
    }
    QList<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_TEXT:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                  sqlite3_column_bytes(stmt, c)));
                break;
            case SQLITE_BLOB:
                row << QVariant(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
                break;
            // NULL and floating-point columns both end up here as an invalid QVariant.
            default: row << QVariant();
            }
        }
        rows << row;
    }
    // The loop also ends on an error midway; the rows read so far are then dropped.
    if (rc != SQLITE_DONE) {
        lastError_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// A failed query, an empty result and a NULL value look alike here; use query() to tell them
// apart.
QVariant ProjectDb::scalar(const QString &sql, const QVariantList &params)
{
    auto rows = query(sql, params);
    if (!rows || rows->isEmpty() || rows->first().isEmpty())
        return {};
    return rows->first().first();
}

}  // namespace cloud::local
