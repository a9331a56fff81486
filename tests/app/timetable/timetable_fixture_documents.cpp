/*
 * Puts a switchable layer in front of the local document service so that tests can provoke failed
 * commits and refused live queries. Calls pass through to the inner service unless a switch
 * applies, and seeding goes to a second, administrative service on the same project folder. The
 * switches are guarded by a mutex because service calls may come from another thread than the
 * test.
 */
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/local/local_document_service.h"
#include "timetable_fixture.h"

#include <QMutex>

namespace korvane::test {

namespace {

using namespace cloud::backend;

// Two faces of one object: the backend talks to it as a DocumentService, and tests set its
// switches through TestDocuments.
class FailingDocuments : public DocumentService, public TestDocuments {
public:
    FailingDocuments(std::shared_ptr<DocumentService> inner, std::shared_ptr<DocumentService> admin)
        : inner_(std::move(inner)),
          admin_(std::move(admin))
    {}

    void failCommitsUnder(const QString &prefix) override
    {
        QMutexLocker lock(&mutex_);
        failing_ = prefix;
    }
    void failListens(bool fail) override
    {
        QMutexLocker lock(&mutex_);
        failListens_ = fail;
    }
    // Goes straight to the administrative service, so failCommitsUnder does not affect it. The
    // flag is 0 while pending, 1 on success and 2 on failure. It is shared with the callback so
    // that an answer arriving after the wait has given up still has somewhere to write.
    void seed(const QString &path, const cloud::ValueMap &data) override
    {
        auto done = std::make_shared<std::atomic<int>>(0);
        admin_->commit({cloud::wire::Write{cloud::wire::Write::Kind::Set, path, data}},
                       [done](Outcome<cloud::Timestamp> o) { *done = o.ok() ? 1 : 2; });
        ASSERT_TRUE(waitFor([&] { return *done != 0; }));
        ASSERT_EQ(int(*done), 1);
    }
    // Gives null once the last owner is gone.
    std::shared_ptr<DocumentService> service() override { return self_.lock(); }

    void get(const QString &path, Callback<cloud::DocumentSnapshot> done) override
    {
        inner_->get(path, std::move(done));
    }
    void query(const cloud::wire::QuerySpec &q, Callback<QList<cloud::DocumentSnapshot>> done) override
    {
        inner_->query(q, std::move(done));
    }
    void count(const cloud::wire::QuerySpec &q, Callback<qint64> done) override { inner_->count(q, std::move(done)); }
    void commit(const QList<cloud::wire::Write> &writes, Callback<cloud::Timestamp> done) override
    {
        {
            // One matching path refuses the whole batch before the inner service sees any of it,
            // so nothing is stored. The match is on plain text: a prefix ending in "/T1" also
            // covers "/T10".
            QMutexLocker lock(&mutex_);
            for (const auto &w : writes)
                if (!failing_.isEmpty() && w.path.startsWith(failing_))
                    return done(Outcome<cloud::Timestamp>::failure(QStringLiteral("unavailable"),
                                                                   QStringLiteral("the service is unavailable")));
        }
        inner_->commit(writes, std::move(done));
    }
    ListenerId listenDocument(const QString &path, Callback<cloud::DocumentSnapshot> on) override
    {
        return inner_->listenDocument(path, std::move(on));
    }
    ListenerId listenQuery(const cloud::wire::QuerySpec &q, Callback<QList<cloud::DocumentSnapshot>> on) override
    {
        {
            // The refusal is delivered before the call returns, and no inner listener exists.
            // Queries already being listened to are not touched.
            QMutexLocker lock(&mutex_);
            if (failListens_) {
                on(Outcome<QList<cloud::DocumentSnapshot>>::failure(QStringLiteral("permission-denied"),
                                                                    QStringLiteral("listening is refused")));
                return 0;
            }
        }
        return inner_->listenQuery(q, std::move(on));
    }
    void stopListening(ListenerId id) override
    {
        // 0 is the id handed out for a refused query, and the inner service knows nothing of it.
        if (id != 0)
            inner_->stopListening(id);
    }

    // Weak, because a shared pointer to itself would keep the object alive for good.
    std::weak_ptr<DocumentService> self_;

private:
    std::shared_ptr<DocumentService> inner_;
    std::shared_ptr<DocumentService> admin_;
    QMutex mutex_;
    QString failing_;
    bool failListens_ = false;
};

}  // namespace

std::shared_ptr<TestDocuments> makeTestDocuments(const QString &projectDir, std::shared_ptr<Identity> identity)
{
    auto docs = std::make_shared<FailingDocuments>(cloud::local::makeLocalDocumentService(projectDir, identity),
                                                   cloud::local::makeAdministrativeDocumentService(projectDir));
    // Can be set only after make_shared has created the owner; until then service() would give
    // null.
    docs->self_ = docs;
    return docs;
}

}  // namespace korvane::test
