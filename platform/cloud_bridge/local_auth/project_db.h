#pragma once
// The local project's SQLite database (<projectDir>/project.db): a small
// connection wrapper, WAL mode and a busy timeout. One connection per thread.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

struct sqlite3;

namespace cloud::local {

using Row = QVariantList;

class ProjectDb {
public:
    ~ProjectDb();
    ProjectDb(const ProjectDb &) = delete;
    ProjectDb &operator=(const ProjectDb &) = delete;

    // Opens (creating when missing) the database of the project folder.
    static std::unique_ptr<ProjectDb> open(const QString &projectDir, QString *error);
    static QString path(const QString &projectDir);

    // Runs one statement with positional parameters (QString, qint64, bool,
    // QByteArray or null); rows of the result, or none on error.
    std::optional<QList<Row>> query(const QString &sql, const QVariantList &params = {});
    bool exec(const QString &sql, const QVariantList &params = {}) { return query(sql, params).has_value(); }
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    QString lastError() const { return lastError_; }

private:
    explicit ProjectDb(sqlite3 *db) : db_(db) {}
    sqlite3 *db_;
    QString lastError_;
};

// Runs work in one transaction: committed when it returns true, rolled back otherwise.
template <typename F>
bool inTransaction(ProjectDb &db, F &&work)
{
    if (!db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (work() && db.exec(QStringLiteral("COMMIT")))
        return true;
    db.exec(QStringLiteral("ROLLBACK"));
    return false;
}

}  // namespace cloud::local
