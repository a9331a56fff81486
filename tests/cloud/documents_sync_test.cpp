// A commit is answered only once its sync is done, while later requests go
// on at once and see it; answers keep the commits' order; a failed sync is a
// failed write; the service's end answers what still waits.
#include "documents_fixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

using namespace korvane::test;
using cloud::backend::Outcome;
using cloud::wire::Write;

namespace {

// A sync step that waits until the test lets it go, and fails when told to.
class HeldSync {
public:
    // The step captures this, so the HeldSync must outlive the service that runs it; the tests
    // declare it before the service, which is therefore destroyed first.
    cloud::local::SyncStep step()
    {
        return [this](QString *error) {
            std::unique_lock lock(mutex_);
            // Counted and announced before the wait, so waitStarted() returns while the sync is
            // still held and has neither succeeded nor failed.
            ++started_;
            changed_.notify_all();
            // Waiting gives up the mutex, so release() and started() can get in. Nothing sets
            // held_ back to true: after one release(), later syncs pass straight through with the
            // same result.
            changed_.wait(lock, [this] { return !held_; });
            if (failWith_.isEmpty())
                return true;
            *error = failWith_;
            return false;
        };
    }
    // An empty failWith lets the syncs succeed; any other text becomes the error of the held sync
    // and of each one after it.
    void release(const QString &failWith = {})
    {
        std::lock_guard lock(mutex_);
        held_ = false;
        failWith_ = failWith;
        changed_.notify_all();
    }
    bool waitStarted(int n)
    {
        std::unique_lock lock(mutex_);
        // Gives up after five seconds with false, so a sync that never starts fails the test
        // instead of hanging it.
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return started_ >= n; });
    }
    int started()
    {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = true;
    QString failWith_;
    int started_ = 0;
};

// The answers of commits, in the order they came.
struct Answers {
    std::mutex mutex;
    QList<QPair<int, QString>> got;  // commit number, error code (empty: done)
    cloud::backend::Callback<cloud::Timestamp> of(int n)
    {
        return [this, n](Outcome<cloud::Timestamp> o) {
            std::lock_guard lock(mutex);
            got.append({n, o.error ? o.error->code : QString()});
        };
    }
    // Hands out a copy made under the lock, so a test can compare it while further answers are
    // still being appended.
    QList<QPair<int, QString>> now()
    {
        std::lock_guard lock(mutex);
        return got;
    }
    bool waitFor(int n)
    {
        // The full name is needed: inside this struct a plain waitFor would find this member,
        // which hides the namespace's function.
        return korvane::test::waitFor([&] { return now().size() >= n; });
    }
};

QList<Write> setItem(const QString &id, int n)
{
    return {Write{Write::Kind::Set, QStringLiteral("users/u1/items/") + id, {{QStringLiteral("n"), n}}}};
}

cloud::DocumentSnapshot getFrom(cloud::backend::DocumentService &s, const QString &id)
{
    // Blocks until the read is answered. The check below is an EXPECT because gtest's ASSERT
    // macros return without a value and cannot stand in a function that returns one.
    const auto o =
        awaitService<cloud::DocumentSnapshot>([&](auto done) { s.get(QStringLiteral("users/u1/items/") + id, done); });
    EXPECT_TRUE(o.ok());
    return o.value;
}

class DocumentSync : public ::testing::Test {
protected:
    std::shared_ptr<cloud::backend::DocumentService> open(cloud::local::SyncStep step = {})
    {
        // Each call opens the same directory, so a service opened after another has ended finds
        // what that one stored.
        return cloud::local::makeLocalDocumentService(dir.path(), identity, std::move(step));
    }
    QTemporaryDir dir;
    std::shared_ptr<FixedIdentity> identity = std::make_shared<FixedIdentity>(QStringLiteral("u1"));
};

TEST_F(DocumentSync, TheAnswerWaitsForTheSyncWhileLaterReadsAndListenersSeeTheWrite)
{
    HeldSync sync;
    auto service = open(sync.step());
    std::mutex seenMutex;
    QList<int> seen;  // n of each snapshot the listener got
    service->listenDocument(QStringLiteral("users/u1/items/a"), [&](Outcome<cloud::DocumentSnapshot> o) {
        std::lock_guard lock(seenMutex);
        // A missing document is noted as 0, so the snapshot from before the write and the one
        // after it give 0, 7.
        seen.append(o.value.exists ? o.value.data.value(QStringLiteral("n")).toInt() : 0);
    });
    Answers answers;
    service->commit(setItem("a", 7), answers.of(1));
    // Without this wait the later check for no answers could pass merely because the sync had not
    // begun.
    ASSERT_TRUE(sync.waitStarted(1));

    const auto read = getFrom(*service, "a");
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.data.value(QStringLiteral("n")).toInt(), 7);
    {
        std::lock_guard lock(seenMutex);
        EXPECT_EQ(seen, (QList<int>{0, 7}));
    }
    EXPECT_TRUE(answers.now().isEmpty()) << "answered before its sync";

    sync.release();
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(answers.now(), (QList<QPair<int, QString>>{{1, QString()}}));
}

TEST_F(DocumentSync, AnswersKeepTheCommitsOrderAndOneSyncAnswersThoseWaiting)
{
    HeldSync sync;
    auto service = open(sync.step());
    Answers answers;
    service->commit(setItem("a", 1), answers.of(1));
    // Commit 1 must already be inside its sync before the others are sent; otherwise they could
    // share it and the count below would be 1.
    ASSERT_TRUE(sync.waitStarted(1));
    service->commit(setItem("b", 2), answers.of(2));
    // Refused before anything is written: still answered after the commits before it.
    service->commit({Write{Write::Kind::Set, QStringLiteral("users/u1/items"), {}}}, answers.of(3));
    service->commit(setItem("a", 1), answers.of(4));  // changes nothing
    service->commit(setItem("c", 3), answers.of(5));
    EXPECT_TRUE(getFrom(*service, "c").exists);  // the worker has done all five
    EXPECT_TRUE(answers.now().isEmpty());

    sync.release();
    ASSERT_TRUE(answers.waitFor(5));
    EXPECT_EQ(answers.now(), (QList<QPair<int, QString>>{
                                 {1, QString()}, {2, QString()}, {3, "invalid-argument"}, {4, QString()}, {5, QString()}}));
    // One sync for commit 1 and one for all that queued up behind it, not one for each commit.
    EXPECT_EQ(sync.started(), 2);
}

TEST_F(DocumentSync, AFailedSyncFailsItsWritesAndEveryLaterOne)
{
    HeldSync sync;
    auto service = open(sync.step());
    std::mutex mutex;
    QList<cloud::backend::ServiceError> errors;
    const auto keep = [&](Outcome<cloud::Timestamp> o) {
        std::lock_guard lock(mutex);
        // A success is kept as an empty error, so it still counts as an answer but then fails the
        // comparison of codes below.
        errors.append(o.error.value_or(cloud::backend::ServiceError{}));
    };
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return errors.size();
    };
    service->commit(setItem("a", 1), keep);
    ASSERT_TRUE(sync.waitStarted(1));
    service->commit(setItem("b", 2), keep);
    // The one failure has to reach both the write being synced and the one waiting behind it.
    sync.release(QStringLiteral("Cannot write project.db-wal to disk: Input/output error"));
    ASSERT_TRUE(waitFor([&] { return count() == 2; }));
    // A log that failed to sync may have lost its pages: nothing after it is taken as durable.
    service->commit(setItem("c", 3), keep);
    ASSERT_TRUE(waitFor([&] { return count() == 3; }));

    // Held to the end of the test, so count(), which locks the same mutex, must not be called from
    // here on.
    std::lock_guard lock(mutex);
    for (const auto &e : errors) {
        EXPECT_EQ(e.code, "unavailable");
        EXPECT_EQ(e.message, "Cannot write project.db-wal to disk: Input/output error");
    }
    // Still the first sync: neither the waiting write nor the one sent after the failure started
    // another.
    EXPECT_EQ(sync.started(), 1);
}

TEST_F(DocumentSync, TheServicesEndSyncsAndAnswersThePendingWrite)
{
    std::atomic<bool> synced{false};
    auto service = open([&](QString *) {
        // Makes the sync outlast the commit call, so that the service is ended while its write is
        // still unanswered.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        synced = true;
        return true;
    });
    // Empty means no answer came at all; false means an error, or an answer given before the sync
    // was done.
    std::optional<bool> answeredAfterSync;
    service->commit(setItem("a", 1), [&](Outcome<cloud::Timestamp> o) { answeredAfterSync = o.ok() && synced; });
    // Drops the only reference. Nothing waits afterwards, so the answer must have been given by
    // the time the destructor returns.
    service.reset();
    EXPECT_EQ(answeredAfterSync, true);
}

TEST_F(DocumentSync, WritesSurviveReopeningTheProject)
{
    for (int round = 1; round <= 2; ++round) {
        // Lives for one round only, so the project is closed before the next round or the final
        // check opens it again.
        auto service = open();
        const auto o = awaitService<cloud::Timestamp>([&](auto done) {
            service->commit(setItem(QString::number(round), round), done);
        });
        ASSERT_TRUE(o.ok()) << o.error->message.toStdString();
    }
    auto reopened = open();
    for (int round = 1; round <= 2; ++round)
        EXPECT_EQ(getFrom(*reopened, QString::number(round)).data.value(QStringLiteral("n")).toInt(), round);
}

}  // namespace
