#include "intercepted_documents.h"

#include "cloud_bridge/backend/document_service.h"

#include <QMutex>

namespace korvane::test {

namespace {

using namespace cloud::backend;

class Interceptor : public DocumentService, public InterceptedDocuments {
public:
    explicit Interceptor(std::shared_ptr<DocumentService> inner) : inner_(std::move(inner)) {}

    void hold(const QString &prefix) override
    {
        QMutexLocker lock(&mutex_);
        holding_ = prefix;
    }
    void release() override
    {
        QList<std::function<void()>> held;
        {
            QMutexLocker lock(&mutex_);
            holding_.clear();
            held.swap(held_);
        }
        for (auto &f : held)
            f();
    }
    void refuse(const QString &prefix) override
    {
        QMutexLocker lock(&mutex_);
        refusing_ = prefix;
    }
    void answer(const QString &collection, QList<cloud::DocumentSnapshot> docs) override
    {
        QMutexLocker lock(&mutex_);
        answers_.insert(collection, std::move(docs));
    }
    QList<cloud::wire::QuerySpec> queries() const override
    {
        QMutexLocker lock(&mutex_);
        return queries_;
    }
    void clearQueries() override
    {
        QMutexLocker lock(&mutex_);
        queries_.clear();
        commits_.clear();
    }
    std::shared_ptr<DocumentService> service() override { return self_.lock(); }

    void get(const QString &path, Callback<cloud::DocumentSnapshot> done) override
    {
        QMutexLocker lock(&mutex_);
        if (refused(path))
            return denied(std::move(done));
        if (held(path)) {
            held_.append([this, path, done] { inner_->get(path, done); });
            return;
        }
        lock.unlock();
        inner_->get(path, std::move(done));
    }
    void query(const cloud::wire::QuerySpec &q, Callback<QList<cloud::DocumentSnapshot>> done) override
    {
        QMutexLocker lock(&mutex_);
        queries_.append(q);
        if (refused(q.collection))
            return denied(std::move(done));
        if (const auto it = answers_.constFind(q.collection); it != answers_.constEnd()) {
            Outcome<QList<cloud::DocumentSnapshot>> outcome;
            outcome.value = *it;
            return done(outcome);
        }
        if (!q.limit && held(q.collection)) {
            held_.append([this, q, done] { inner_->query(q, done); });
            return;
        }
        lock.unlock();
        inner_->query(q, std::move(done));
    }
    void count(const cloud::wire::QuerySpec &q, Callback<qint64> done) override { inner_->count(q, std::move(done)); }
    QList<QList<cloud::wire::Write>> commits() const override
    {
        QMutexLocker lock(&mutex_);
        return commits_;
    }
    void commit(const QList<cloud::wire::Write> &writes, Callback<cloud::Timestamp> done) override
    {
        {
            QMutexLocker lock(&mutex_);
            commits_.append(writes);
        }
        inner_->commit(writes, std::move(done));
    }
    ListenerId listenDocument(const QString &path, Callback<cloud::DocumentSnapshot> on) override
    {
        return inner_->listenDocument(path, std::move(on));
    }
    ListenerId listenQuery(const cloud::wire::QuerySpec &q, Callback<QList<cloud::DocumentSnapshot>> on) override
    {
        return inner_->listenQuery(q, std::move(on));
    }
    void stopListening(ListenerId id) override { inner_->stopListening(id); }

    std::weak_ptr<DocumentService> self_;

private:
    bool refused(const QString &path) const { return !refusing_.isEmpty() && path.startsWith(refusing_); }
    bool held(const QString &path) const { return !holding_.isEmpty() && path.startsWith(holding_); }
    template <typename T>
    static void denied(Callback<T> done)
    {
        done(Outcome<T>::failure(QStringLiteral("permission-denied"), QStringLiteral("reading is refused")));
    }

    std::shared_ptr<DocumentService> inner_;
    mutable QMutex mutex_;
    QString holding_;
    QString refusing_;
    QHash<QString, QList<cloud::DocumentSnapshot>> answers_;
    QList<std::function<void()>> held_;
    QList<cloud::wire::QuerySpec> queries_;
    QList<QList<cloud::wire::Write>> commits_;
};

}  // namespace

std::shared_ptr<InterceptedDocuments> interceptDocuments(std::shared_ptr<DocumentService> inner)
{
    auto interceptor = std::make_shared<Interceptor>(std::move(inner));
    interceptor->self_ = interceptor;
    return interceptor;
}

}  // namespace korvane::test
