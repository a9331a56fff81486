// A writer killed with SIGKILL in the middle of its batch commits, again and
// again: the project opens each time, holds every acknowledged batch and no
// part of any other.
#include "documents_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <sqlite3.h>

using namespace korvane::test;

namespace {

// Passed to the child and used again as the expected count, so both sides agree on what a whole
// batch is.
constexpr int kPerBatch = 200;

// A batch number maps to how many of its documents were found. The default of false makes a
// database that cannot be opened count as damaged.
struct Contents {
    bool intact = false;
    QMap<qint64, int> docsPerBatch;
};

// Reads the database file with SQLite directly, so the check does not depend on the service under
// test.
Contents inspect(const QString &dir)
{
    Contents c;
    sqlite3 *db = nullptr;
    const QByteArray file = (dir + "/project.db").toUtf8();
    // Without the create flag a missing file is an error, not a new empty database. Write access
    // lets SQLite recover from a journal that the killed writer left behind.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be released.
        sqlite3_close(db);
        return c;
    }
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    // The check returns a single row reading "ok" when it finds no damage.
    c.intact =
        sqlite3_step(s) == SQLITE_ROW && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT id FROM doc_documents WHERE parent = 'stream'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString id = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        // The id "12-7" is document 7 of batch 12, so it adds one to the count for 12.
        c.docsPerBatch[id.section('-', 0, 0).toLongLong()] += 1;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return c;
}

}  // namespace

TEST(DocumentsDurability, KilledWritersLeaveWholeAcknowledgedBatches)
{
    QTemporaryDir dir;
    QList<qint64> acknowledged;
    int killedMidStream = 0;
    // Folder and list are kept over all runs, so batches acknowledged in an early run are checked
    // again after every later kill.
    for (int run = 0; run < 25; ++run) {
        QProcess child;
        child.start(QStringLiteral(KORVANE_CRASH_CHILD), {dir.path(), QString::number(kPerBatch)});
        ASSERT_TRUE(child.waitForStarted());
        // Let it get going, then kill it at a random moment.
        ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
        // The first number has arrived by now, so at least one batch is acknowledged before the
        // kill. The wait is 1 to 59 ms, as the upper bound is excluded.
        QThread::msleep(QRandomGenerator::global()->bounded(1, 60));
        child.kill();  // SIGKILL
        ASSERT_TRUE(child.waitForFinished(5000));
        // A child that gave up by itself exits normally and is not counted, which the check for 25
        // below would reveal.
        if (child.exitStatus() == QProcess::CrashExit)
            ++killedMidStream;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                acknowledged.append(line.toLongLong());

        const Contents c = inspect(dir.path());
        ASSERT_TRUE(c.intact) << "run " << run;
        for (qint64 b : acknowledged)
            ASSERT_EQ(c.docsPerBatch.value(b), kPerBatch) << "acknowledged batch " << b << " lost, run " << run;
        // Goes by what is stored, not by what was acknowledged: a batch may be committed just
        // before the kill without its number being printed. It may be there, but then it must be
        // whole.
        for (auto it = c.docsPerBatch.begin(); it != c.docsPerBatch.end(); ++it)
            ASSERT_EQ(it.value(), kPerBatch) << "half batch " << it.key() << ", run " << run;
    }
    EXPECT_EQ(killedMidStream, 25);
    // More than one per run on average, so some child got past its first batch.
    EXPECT_GT(acknowledged.size(), 25);
    std::printf("%lld batches acknowledged over 25 kills\n", static_cast<long long>(acknowledged.size()));

    // And the service itself opens it and carries on.
    auto service = cloud::local::makeAdministrativeDocumentService(dir.path());
    const auto o = awaitService<qint64>([&](auto done) {
        service->count(cloud::wire::QuerySpec{"stream", {}, {}, {}}, done);
    });
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.value % kPerBatch, 0);
    // At least, not equal, because of batches stored but not acknowledged. With 30 acknowledged,
    // the count must be 6000 or more.
    EXPECT_GE(o.value, qint64(acknowledged.size()) * kPerBatch);
}
