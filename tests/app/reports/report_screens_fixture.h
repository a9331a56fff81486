/*
 * Puts a layer that can fail, hold and record reads between the report pages and the local
 * documents, and builds the test fixture on top of it. Each get or query is first checked against
 * the failure rule, then noted and perhaps held, and otherwise passed to the inner documents. A
 * test sets its rules before opening a page, and calls release() to let held reads finish. Seeding
 * goes through the base fixture's documents, so it is neither held nor recorded here.
 */
#pragma once
// A signed-in teacher on a local project for the period log and the daily
// report: reads that fail or wait on request, every read recorded, the print
// dialog caught, and the debug log kept.

#include "forwarding_documents.h"
#include "debug_log.h"
#include "main/paths.h"
#include "print_capture.h"
#include "teacher_fixture.h"
#include "toolkit/message_bar.h"
#include "toolkit/testing.h"

#include <QLabel>
#include <QMutex>

namespace korvane::test {

using namespace Qt::StringLiterals;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

// The local documents with gets and queries that fail or wait on request.
// A query is named by its collection path.
class ReadFaults : public ForwardingDocuments {
public:
    using Spec = cloud::wire::QuerySpec;
    using Match = std::function<bool(const QString &path)>;
    using ForwardingDocuments::ForwardingDocuments;

    void failWhen(Match fail)
    {
        // The rule set here is later called with the mutex held, so it must not call back into
        // this object: the mutex is not recursive. An empty rule turns failing off.
        QMutexLocker lock(&mutex_);
        fail_ = std::move(fail);
    }
    void holdWhen(Match hold)
    {
        QMutexLocker lock(&mutex_);
        hold_ = std::move(hold);
    }
    // Lets the held reads go on (in the order they came).
    void release()
    {
        // The list is taken out under the lock but run after it is freed, because a finished read
        // may start another one that needs the same mutex. The hold rule is cleared as well, so
        // such follow-up reads pass straight through.
        QList<std::function<void()>> held;
        {
            QMutexLocker lock(&mutex_);
            held.swap(held_);
            hold_ = {};
        }
        for (auto &run : held)
            run();
    }
    int heldCount()
    {
        QMutexLocker lock(&mutex_);
        return int(held_.size());
    }
    QStringList reads()
    {
        QMutexLocker lock(&mutex_);
        return reads_;
    }
    QList<Spec> queries()
    {
        QMutexLocker lock(&mutex_);
        return queries_;
    }
    void clearReads()
    {
        QMutexLocker lock(&mutex_);
        reads_.clear();
        queries_.clear();
    }

    void get(const QString &path, cloud::backend::Callback<cloud::DocumentSnapshot> done) override
    {
        // Failure is decided before the path is noted in holding(), so a failed get does not
        // appear in reads().
        if (failing(path))
            return done(cloud::backend::Outcome<cloud::DocumentSnapshot>::failure(u"unavailable"_s,
                                                                                  u"the service is unavailable"_s));
        // The callback is copied into the stored call and not moved, since it is still needed
        // below when the read is not held. The stored call goes directly to the inner documents,
        // so releasing it does not record it twice.
        if (holding(path, [this, path, done] { inner_->get(path, done); }))
            return;
        inner_->get(path, std::move(done));
    }
    void query(const Spec &q, cloud::backend::Callback<QList<cloud::DocumentSnapshot>> done) override
    {
        {
            // Queries are noted before the failure check, so queries() also holds those that
            // failed.
            QMutexLocker lock(&mutex_);
            queries_.append(q);
        }
        if (failing(q.collection))
            return done(cloud::backend::Outcome<QList<cloud::DocumentSnapshot>>::failure(
                u"unavailable"_s, u"the service is unavailable"_s));
        if (holding(q.collection, [this, q, done] { inner_->query(q, done); }))
            return;
        inner_->query(q, std::move(done));
    }

private:
    bool failing(const QString &path)
    {
        QMutexLocker lock(&mutex_);
        return fail_ && fail_(path);
    }
    bool holding(const QString &path, std::function<void()> run)
    {
        QMutexLocker lock(&mutex_);
        reads_.append(path);
        if (!hold_ || !hold_(path))
            return false;
        held_.append(std::move(run));
        return true;
    }
    QMutex mutex_;
    Match fail_;
    Match hold_;
    QList<std::function<void()>> held_;
    QStringList reads_;
    QList<Spec> queries_;
};

class ReportScreens : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this check the
        // code below would go on with a half-made project.
        if (HasFatalFailure())
            return;
        // The wrapper takes the project's current documents as its inner ones and then replaces
        // them, so it has to be in place before a page is opened.
        faults = std::make_shared<ReadFaults>(project().documents());
        project().useDocuments(faults);
        catchPrintJobs(engine, jobs, QStringLiteral(KORVANE_TEST_ASSETS));
    }
    void TearDown() override
    {
        stopCatchingPrintJobs();
        TeacherFixture::TearDown();
    }

    QString userPath(const QString &rest) const { return paths::user(uid) + u'/' + rest; }
    // Writes past the access policy.
    void seed(const QString &path, const ValueMap &data) { documents->seed(path, data); }
    void seedUser(const QString &rest, const ValueMap &data) { seed(userPath(rest), data); }
    ValueMap stored(const QString &path) { return read(path).data; }

    static Value at(const QDateTime &dt) { return cloud::Timestamp::fromDateTime(dt).toValue(); }
    static Value localDay(int y, int m, int d) { return at(QDateTime(QDate(y, m, d), QTime(0, 0))); }

    QString barText() const { return toolkit::testing::currentMessage(); }
    bool waitForBar(const QString &text, int ms = 5000)
    {
        return waitFor([&] { return barText() == text; }, ms);
    }

    template <typename T = QWidget>
    static T *child(QObject *root, const QString &name)
    {
        return root ? root->findChild<T *>(name) : nullptr;
    }
    static QStringList labelTexts(QWidget *root)
    {
        QStringList out;
        // Zero-width spaces are removed from the copied text, so tests can compare with plain
        // wording; the label itself is unchanged.
        for (QLabel *l : root->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                out.append(l->text().remove(QChar(0x200B)));
        return out;
    }

    std::shared_ptr<ReadFaults> faults;
    QList<printing::CapturedJob> jobs;
};

}  // namespace korvane::test
