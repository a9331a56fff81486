/*
 * Stores documents as encoded rows in an SQLite file and keeps the collections that were asked for
 * decoded in memory. open() must succeed before anything else is used. Reads go to a cached
 * collection first and to the database otherwise; write() commits to the database and then brings
 * the cache in step. syncWithOthers() notices commits by other connections through a version
 * counter and drops the cache. A commit does not wait for the disk; syncLog() does that
 * separately.
 */
#include "cloud_bridge/local/document_store.h"

#include "cloud_bridge/backend/project_folder.h"
#include "veyra/codec.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <QDir>
#include <sqlite3.h>

namespace cloud::local {
namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which ok() reports; the reason stays on the connection
    // for lastError().
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool ok() const { return stmt_ != nullptr; }
    void bind(int i, const QString &s)
    {
        const QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is gone when
        // this function returns.
        sqlite3_bind_text(stmt_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, const QByteArray &b)
    {
        sqlite3_bind_blob(stmt_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, qint64 v) { sqlite3_bind_int64(stmt_, i, v); }
    int step() { return sqlite3_step(stmt_); }
    void reset()
    {
        // A statement has to be reset before it can be bound again, and a reset alone keeps the
        // old bindings.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    QString text(int col) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, col)),
                                 sqlite3_column_bytes(stmt_, col));
    }
    QByteArray bytes(int col) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, col));
        // Copies the data, since SQLite's own buffer is valid only until the next step, reset or
        // finalise.
        return QByteArray(data, sqlite3_column_bytes(stmt_, col));
    }
    qint64 integer(int col) const { return sqlite3_column_int64(stmt_, col); }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// Rows are stored in primary key order, so one collection's documents lie together and are found
// by parent alone. Each statement can be run on an existing file; the version counter is inserted
// only when missing and keeps its value otherwise.
const char *const kSchema = R"(
CREATE TABLE IF NOT EXISTS doc_documents (
  parent TEXT NOT NULL,
  id TEXT NOT NULL,
  body BLOB NOT NULL,
  create_us INTEGER NOT NULL,
  update_us INTEGER NOT NULL,
  PRIMARY KEY (parent, id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS doc_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO doc_meta(key, value) VALUES ('version', 0);
)";

}  // namespace

std::pair<QString, QString> splitDocumentPath(const QString &path)
{
    // "users/u1/notes/n1" gives "users/u1/notes" and "n1". The path must contain a slash.
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(i), path.mid(i + 1)};
}

DocumentStore::~DocumentStore()
{
    // Before the connection: its close may delete the log.
    log_.close();
    if (db_)
        sqlite3_close_v2(db_);
}

bool DocumentStore::exec(const char *sql, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    // error may be null, as for the rollbacks in write(), where an earlier message should stay.
    if (error)
        *error = QString::fromUtf8(msg ? msg : "SQLite error");
    // SQLite allocated the message, so SQLite has to free it; null is accepted.
    sqlite3_free(msg);
    return false;
}

bool DocumentStore::execWhileBusy(const char *sql, QString *error)
{
    // Switching to WAL and creating the schema can meet another connection
    // doing the same; SQLite then reports busy without waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (exec(sql, error))
            return true;
        // The low byte is the primary code. An extended code such as 517 (a busy snapshot) becomes
        // 5, SQLITE_BUSY, and is retried too.
        const int rc = sqlite3_errcode(db_) & 0xff;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() > deadline)
            return false;
        // The whole text is run again after the pause, so it must be repeatable. A busy attempt
        // may leave its message in error even if a later one succeeds; go by the return value.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

QString DocumentStore::lastError() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

bool DocumentStore::open(const QString &projectDir, QString *error)
{
    if (!backend::makePrivateDir(projectDir)) {
        *error = QStringLiteral("Cannot create the project folder ") + projectDir;
        return false;
    }
    const QString path = QDir(projectDir).filePath(QStringLiteral("project.db"));
    const QByteArray file = path.toUtf8();
    // NOMUTEX means the connection has no lock of its own, so two threads must not use it at once.
    if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = db_ ? lastError() : QStringLiteral("Cannot open the project database");
        // SQLite can hand out a connection even when opening fails, and it still has to be closed.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // Lets a statement wait up to five seconds for another connection's lock before it reports
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    // The write-ahead log and its index take the database file's rights.
    backend::makePrivateFile(path);
    // NORMAL: a commit does not wait for the disk; the log is still synced
    // before each checkpoint and the database after it, so a power cut loses
    // at most the commits not yet synced through syncLog, and never breaks
    // the file.
    if (!execWhileBusy("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error) ||
        !execWhileBusy(kSchema, error)) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // Comes after the statements above, which make SQLite open its log and index files.
    backend::makePrivateFile(path + QStringLiteral("-wal"));
    backend::makePrivateFile(path + QStringLiteral("-shm"));
    const QByteArray wal = file + "-wal";
    std::string logError;
    // The char8_t cast makes the path read as UTF-8 on every platform, instead of in the system's
    // narrow encoding.
    if (!log_.open(std::filesystem::path(reinterpret_cast<const char8_t *>(wal.constData())), &logError)) {
        *error = QString::fromStdString(logError);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // Commit times continue from the newest stored one, even if the system clock has been set back
    // since. An empty table gives 0.
    Statement last(db_, "SELECT COALESCE(MAX(update_us), 0) FROM doc_documents");
    if (last.ok() && last.step() == SQLITE_ROW)
        lastCommitMicros_ = last.integer(0);
    version_ = readVersion();
    // This number changes when another connection commits, not for commits made through this one.
    // It is the starting point for syncWithOthers().
    Statement dv(db_, "PRAGMA data_version");
    if (dv.ok() && dv.step() == SQLITE_ROW)
        dataVersion_ = dv.integer(0);
    return true;
}

qint64 DocumentStore::readVersion()
{
    Statement s(db_, "SELECT value FROM doc_meta WHERE key = 'version'");
    // The stored counter starts at 0, so -1 stands for a failed read.
    return s.ok() && s.step() == SQLITE_ROW ? s.integer(0) : -1;
}

// True means the cache was dropped, and with it every Collection pointer handed out before;
// callers have to fetch them again.
bool DocumentStore::syncWithOthers()
{
    Statement dv(db_, "PRAGMA data_version");
    if (!dv.ok() || dv.step() != SQLITE_ROW || dv.integer(0) == dataVersion_)
        return false;
    dataVersion_ = dv.integer(0);
    // Other connections also write other tables of the file; only a document
    // commit moves the version.
    const qint64 v = readVersion();
    // If another connection changed only an unrelated table, the data version moves but this
    // counter does not, and the cache is kept.
    if (v == version_)
        return false;
    version_ = v;
    collections_.clear();
    Statement last(db_, "SELECT COALESCE(MAX(update_us), 0) FROM doc_documents");
    // Takes the larger of the two, so times already given out here are not given out again.
    if (last.ok() && last.step() == SQLITE_ROW)
        lastCommitMicros_ = std::max(lastCommitMicros_, last.integer(0));
    return true;
}

DocumentPtr DocumentStore::decode(const QByteArray &body, qint64 created, qint64 updated)
{
    // Uses nothing but its arguments, because collection() runs it on several threads at once.
    const auto v = veyra::Codec::standard().decode(body);
    if (!v || !v->isMap()) {
        qWarning("Local documents: skipping an undecodable document body");
        return nullptr;
    }
    auto d = std::make_shared<StoredDocument>();
    d->data = v->map();
    d->createMicros = created;
    d->updateMicros = updated;
    return d;
}

DocumentPtr DocumentStore::read(const QString &path, QString *error)
{
    const auto [parent, id] = splitDocumentPath(path);
    const auto cached = collections_.find(parent);
    // A cached collection is complete, so an id it lacks is answered without asking the database.
    if (cached != collections_.end())
        return cached->second.find(id);
    Statement s(db_, "SELECT body, create_us, update_us FROM doc_documents WHERE parent = ?1 AND id = ?2");
    if (!s.ok()) {
        *error = lastError();
        return nullptr;
    }
    s.bind(1, parent);
    s.bind(2, id);
    const int rc = s.step();
    if (rc == SQLITE_ROW)
        return decode(s.bytes(0), s.integer(1), s.integer(2));
    // Null with error untouched means there is no such row, or that its body could not be decoded.
    // Only a failed query sets error, so callers should pass it in empty.
    if (rc != SQLITE_DONE)
        *error = lastError();
    return nullptr;
}

// Loads a whole collection on first use and keeps it. The pointer stays good until
// syncWithOthers() clears the cache; an unknown collection gives an empty one, not null.
const Collection *DocumentStore::collection(const QString &path, QString *error)
{
    const auto cached = collections_.find(path);
    if (cached != collections_.end())
        return &cached->second;
    Statement s(db_, "SELECT id, body, create_us, update_us FROM doc_documents WHERE parent = ?1");
    if (!s.ok()) {
        *error = lastError();
        return nullptr;
    }
    s.bind(1, path);
    struct Row {
        QString id;
        QByteArray body;
        qint64 created, updated;
        DocumentPtr doc;
    };
    std::vector<Row> rows;
    int rc;
    // All rows are read on this thread, since the connection must not be shared; the helpers only
    // see the copied bytes.
    while ((rc = s.step()) == SQLITE_ROW)
        rows.push_back({s.text(0), s.bytes(1), s.integer(2), s.integer(3), nullptr});
    // A load that broke off is thrown away, so a partial collection never enters the cache.
    if (rc != SQLITE_DONE) {
        *error = lastError();
        return nullptr;
    }
    // Decoding is most of the work: a large collection is shared out over a few threads.
    const size_t parts = rows.size() < 1000 ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    // With 1000 rows and 4 parts, part 1 takes rows 250 to 499. The ranges do not overlap and rows
    // is not resized meanwhile, so no lock is needed.
    const auto decodePart = [&rows, parts](size_t part) {
        for (size_t i = rows.size() * part / parts; i < rows.size() * (part + 1) / parts; ++i)
            rows[i].doc = decode(rows[i].body, rows[i].created, rows[i].updated);
    };
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back(decodePart, part);
    // This thread does the first part itself, so four parts need three helpers.
    decodePart(0);
    for (std::thread &t : helpers)
        t.join();
    Collection c(path);
    // Rows that could not be decoded are left out. No query has asked for rows yet, so each put()
    // only fills the map.
    for (Row &r : rows)
        if (r.doc)
            c.put(r.id, std::move(r.doc));
    return &collections_.insert_or_assign(path, std::move(c)).first->second;
}

bool DocumentStore::write(const QList<Change> &changes, qint64 commitMicros, QString *error)
{
    // Takes the write lock at the start, so waiting for another writer happens here and not
    // halfway through the changes.
    if (!exec("BEGIN IMMEDIATE", error))
        return false;
    QList<DocumentPtr> written;
    bool ok = true;
    {
        // On a conflict create_us is not updated, so a replaced document keeps its first creation
        // time. The enclosing block finalises the three statements before the transaction ends.
        Statement put(db_,
                      "INSERT INTO doc_documents(parent, id, body, create_us, update_us) VALUES (?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(parent, id) DO UPDATE SET body = excluded.body, update_us = excluded.update_us");
        Statement del(db_, "DELETE FROM doc_documents WHERE parent = ?1 AND id = ?2");
        // Part of the same transaction, so other connections see the new documents and the new
        // version together.
        Statement bump(db_, "UPDATE doc_meta SET value = value + 1 WHERE key = 'version'");
        ok = put.ok() && del.ok() && bump.ok();
        for (const Change &c : changes) {
            if (!ok)
                break;
            const auto [parent, id] = splitDocumentPath(c.path);
            Statement &s = c.after ? put : del;
            s.bind(1, parent);
            s.bind(2, id);
            if (c.after) {
                // A body the caller has already encoded is stored as it is; otherwise the document
                // is encoded here.
                s.bind(3, c.body.isEmpty() ? veyra::Codec::standard().encode(Value(*c.after)) : c.body);
                s.bind(4, commitMicros);
                s.bind(5, commitMicros);
            }
            ok = s.step() == SQLITE_DONE;
            // Makes the statement ready for the next change, which may use the same one.
            s.reset();
        }
        ok = ok && bump.step() == SQLITE_DONE;
    }
    if (!ok) {
        *error = lastError();
        // Undoes all the changes so far; the cache has not been touched yet. The message is taken
        // before this, since a rollback replaces the connection's last error.
        exec("ROLLBACK", nullptr);
        return false;
    }
    if (!exec("COMMIT", error)) {
        // A failed commit, for example a busy one, can leave the transaction open, and the next
        // BEGIN would then fail.
        exec("ROLLBACK", nullptr);
        return false;
    }
    // Follows the counter raised in the database. Otherwise this store's own commit would later
    // look like someone else's and clear the cache.
    ++version_;
    // Keep the collections in memory in step.
    for (const Change &c : changes) {
        const auto [parent, id] = splitDocumentPath(c.path);
        auto cached = collections_.find(parent);
        // A collection not in memory needs nothing; it is read from the database when asked for.
        if (cached == collections_.end())
            continue;
        if (!c.after) {
            cached->second.erase(id);
            continue;
        }
        auto d = std::make_shared<StoredDocument>();
        d->data = *c.after;
        const DocumentPtr old = cached->second.find(id);
        // Mirrors the database: a replaced document keeps its creation time. One deleted and
        // created again in the same list gets commitMicros, because the earlier change has already
        // removed it here.
        d->createMicros = old ? old->createMicros : commitMicros;
        d->updateMicros = commitMicros;
        cached->second.put(id, std::move(d));
    }
    return true;
}

// Makes earlier commits durable by syncing the write-ahead log through log_, without a statement
// on the SQLite connection.
bool DocumentStore::syncLog(QString *error) const
{
    std::string text;
    if (log_.sync(&text))
        return true;
    *error = QString::fromStdString(text);
    return false;
}

qint64 DocumentStore::nextCommitMicros()
{
    const qint64 now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Each call gives a later time than the last one. With 1000 given out before, a clock at 990
    // gives 1001 and a clock at 1500 gives 1500.
    lastCommitMicros_ = std::max(now, lastCommitMicros_ + 1);
    return lastCommitMicros_;
}

}  // namespace cloud::local
