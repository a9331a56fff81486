#include "cloud_bridge/local/local_document_service.h"

#include "cloud_bridge/local/access_policy.h"
#include "cloud_bridge/local/document_store.h"
#include "cloud_bridge/local/document_writes.h"
#include "cloud_bridge/local/query_engine.h"

#include <QHash>
#include <QMutex>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace cloud::local {
namespace {

using backend::Callback;
using backend::DocumentService;
using backend::ListenerId;
using backend::Outcome;

const QString kPermissionDenied = QStringLiteral("permission-denied");
const QString kUnavailable = QStringLiteral("unavailable");

// One thread running posted tasks in order; the destructor runs what is left, then joins.
class Worker {
public:
    Worker() : thread_([this] { run(); }) {}
    ~Worker()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
                if (tasks_.empty())
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::thread thread_;
};

Timestamp fromMicros(qint64 us)
{
    qint64 s = us / 1000000, rem = us % 1000000;
    if (rem < 0) {
        rem += 1000000;
        --s;
    }
    return Timestamp(s, qint32(rem * 1000));
}

DocumentSnapshot snapshot(const QString &path, const DocumentPtr &d)
{
    DocumentSnapshot s;
    s.path = path;
    s.id = wire::lastSegment(path);
    s.exists = d != nullptr;
    if (d)
        s.data = d->data;
    return s;
}

class LocalDocumentService final : public DocumentService {
public:
    LocalDocumentService(const QString &projectDir, std::shared_ptr<backend::Identity> identity, bool administrative)
        : identity_(std::move(identity)),
          administrative_(administrative)
    {
        registerCloudExtensions();
        worker_.post([this, projectDir] {
            QString error;
            if (!store_.open(projectDir, &error))
                openError_ = error.isEmpty() ? QStringLiteral("Cannot open the local project") : error;
        });
    }
    ~LocalDocumentService() override = default;

    void get(const QString &path, Callback<DocumentSnapshot> done) override
    {
        worker_.post([this, uid = uid(), path, done] { done(doGet(uid, path)); });
    }

    void query(const wire::QuerySpec &q, Callback<QList<DocumentSnapshot>> done) override
    {
        worker_.post([this, uid = uid(), q, done] {
            PreparedQuery pq;
            const Collection *c = nullptr;
            if (auto e = prepareRead(uid, q, &pq, &c))
                return done({*e, {}});
            done({std::nullopt, snapshots(pq.run(*c))});
        });
    }

    void count(const wire::QuerySpec &q, Callback<qint64> done) override
    {
        worker_.post([this, uid = uid(), q, done] {
            PreparedQuery pq;
            const Collection *c = nullptr;
            if (auto e = prepareRead(uid, q, &pq, &c))
                return done({*e, 0});
            done({std::nullopt, pq.count(*c)});
        });
    }

    void commit(const QList<wire::Write> &writes, Callback<Timestamp> done) override
    {
        worker_.post([this, uid = uid(), writes, done] { done(doCommit(uid, writes)); });
    }

    ListenerId listenDocument(const QString &path, Callback<DocumentSnapshot> onSnapshot) override
    {
        Listener l;
        l.docPath = path;
        l.onDocument = std::move(onSnapshot);
        return addListener(std::move(l));
    }

    ListenerId listenQuery(const wire::QuerySpec &q, Callback<QList<DocumentSnapshot>> onSnapshot) override
    {
        Listener l;
        l.isQuery = true;
        l.spec = q;
        l.onQuery = std::move(onSnapshot);
        return addListener(std::move(l));
    }

    void stopListening(ListenerId id) override
    {
        std::shared_ptr<Guard> guard;
        {
            QMutexLocker lock(&guardsMutex_);
            guard = guards_.take(id);
        }
        if (guard) {
            std::lock_guard lock(guard->mutex);
            guard->active = false;
        }
        worker_.post([this, id] { listeners_.erase(id); });
    }

private:
    // Held while a listener is called, so that a stop waits for a call under way.
    struct Guard {
        std::recursive_mutex mutex;
        bool active = true;
    };
    struct Listener {
        ListenerId id = 0;
        QString uid;
        std::shared_ptr<Guard> guard;
        bool isQuery = false;
        QString docPath;
        wire::QuerySpec spec;
        Callback<DocumentSnapshot> onDocument;
        Callback<QList<DocumentSnapshot>> onQuery;
        bool delivered = false;
        QList<QPair<QString, qint64>> signature;  // ids and update times of the last result
    };

    QString uid() const { return identity_ ? identity_->currentUid() : QString(); }

    // Before every request: the database must be open, and what another
    // connection committed is picked up (listeners included).
    std::optional<ServiceError> begin()
    {
        if (!openError_.isEmpty())
            return ServiceError{kUnavailable, openError_};
        if (store_.syncWithOthers())
            for (auto &[id, l] : listeners_)
                refresh(l);
        return std::nullopt;
    }

    std::optional<ServiceError> check(Access access, const QString &path, const QString &uid, const ValueMap *resource,
                                      const ValueMap *request, const wire::QuerySpec *q = nullptr)
    {
        if (administrative_)
            return std::nullopt;
        RuleContext ctx;
        ctx.uid = uid;
        ctx.resource = resource;
        ctx.request = request;
        ctx.query = q;
        ctx.get = [this](const QString &p) -> std::optional<ValueMap> {
            QString error;
            if (!isDocumentPath(p))
                return std::nullopt;
            const DocumentPtr d = store_.read(p, &error);
            return d ? std::optional<ValueMap>(d->data) : std::nullopt;
        };
        if (AccessPolicy::standard().allows(access, path, ctx))
            return std::nullopt;
        return ServiceError{kPermissionDenied, QStringLiteral("Missing or insufficient permissions.")};
    }

    Outcome<DocumentSnapshot> doGet(const QString &uid, const QString &path)
    {
        if (auto e = begin())
            return {e, {}};
        if (!isDocumentPath(path))
            return Outcome<DocumentSnapshot>::failure(QStringLiteral("invalid-argument"),
                                                      QStringLiteral("Invalid document path \"%1\"").arg(path));
        QString error;
        const DocumentPtr d = store_.read(path, &error);
        if (!error.isEmpty())
            return Outcome<DocumentSnapshot>::failure(kUnavailable, error);
        if (auto e = check(Get, path, uid, d ? &d->data : nullptr, nullptr))
            return {e, {}};
        return {std::nullopt, snapshot(path, d)};
    }

    std::optional<ServiceError> prepareRead(const QString &uid, const wire::QuerySpec &q, PreparedQuery *pq,
                                            const Collection **c)
    {
        if (auto e = begin())
            return e;
        return prepareReadNoSync(uid, q, pq, c);
    }

    static QList<DocumentSnapshot> snapshots(const std::vector<QueryRow> &rows)
    {
        QList<DocumentSnapshot> out;
        out.reserve(qsizetype(rows.size()));
        for (const QueryRow &r : rows)
            out.append(DocumentSnapshot{*r.id, *r.path, true, r.doc->data});
        return out;
    }

    Outcome<Timestamp> doCommit(const QString &uid, const QList<wire::Write> &writes)
    {
        if (auto e = begin())
            return {e, {}};
        if (writes.size() > kMaxBatchWrites)
            return Outcome<Timestamp>::failure(QStringLiteral("invalid-argument"),
                                               QStringLiteral("A batch holds at most %1 writes.").arg(kMaxBatchWrites));
        const qint64 micros = store_.nextCommitMicros();
        const Timestamp commitTime = fromMicros(micros);
        QHash<QString, std::optional<ValueMap>> original, staged;
        QStringList touched;
        for (const wire::Write &w : writes) {
            if (!isDocumentPath(w.path))
                return Outcome<Timestamp>::failure(QStringLiteral("invalid-argument"),
                                                   QStringLiteral("Invalid document path \"%1\"").arg(w.path));
            if (!staged.contains(w.path)) {
                QString error;
                const DocumentPtr d = store_.read(w.path, &error);
                if (!error.isEmpty())
                    return Outcome<Timestamp>::failure(kUnavailable, error);
                const auto state = d ? std::optional<ValueMap>(d->data) : std::nullopt;
                original.insert(w.path, state);
                staged.insert(w.path, state);
                touched.append(w.path);
            }
            const std::optional<ValueMap> current = staged.value(w.path);
            std::optional<ValueMap> after;
            if (auto e = applyWrite(w, current, commitTime, &after))
                return {e, {}};
            const Access access = !after ? Delete : current ? Update : Create;
            if (auto e = check(access, w.path, uid, current ? &*current : nullptr, after ? &*after : nullptr))
                return {e, {}};
            staged.insert(w.path, after);
        }
        QList<DocumentStore::Change> changes;
        for (const QString &path : touched)
            if (original.value(path) != staged.value(path))
                changes.append({path, staged.value(path)});
        if (!changes.isEmpty()) {
            QString error;
            if (!store_.write(changes, micros, &error))
                return Outcome<Timestamp>::failure(kUnavailable, error);
            notify(changes);
        }
        return {std::nullopt, commitTime};
    }

    ListenerId addListener(Listener l)
    {
        l.id = ++nextListener_;
        l.uid = uid();
        l.guard = std::make_shared<Guard>();
        {
            QMutexLocker lock(&guardsMutex_);
            guards_.insert(l.id, l.guard);
        }
        const ListenerId id = l.id;
        worker_.post([this, l = std::move(l)]() mutable {
            const ListenerId id = l.id;
            auto &stored = listeners_.emplace(id, std::move(l)).first->second;
            if (auto e = begin())
                return fail(stored, *e);
            refresh(stored);
        });
        return id;
    }

    void notify(const QList<DocumentStore::Change> &changes)
    {
        QSet<QString> paths, parents;
        for (const auto &c : changes) {
            paths.insert(c.path);
            parents.insert(splitDocumentPath(c.path).first);
        }
        for (auto &[id, l] : listeners_)
            if (l.isQuery ? parents.contains(l.spec.collection) : paths.contains(l.docPath))
                refresh(l);
        std::erase_if(listeners_, [](const auto &item) { return !item.second.guard->active; });
    }

    void fail(Listener &l, const ServiceError &e)
    {
        std::lock_guard lock(l.guard->mutex);
        if (!l.guard->active)
            return;
        l.guard->active = false;
        if (l.isQuery)
            l.onQuery({e, {}});
        else
            l.onDocument({e, {}});
    }

    // Evaluates a listener again and calls it when its result changed.
    void refresh(Listener &l)
    {
        if (!l.guard->active)
            return;
        QList<QPair<QString, qint64>> signature;
        QList<DocumentSnapshot> docs;
        DocumentSnapshot doc;
        QString error;
        if (l.isQuery) {
            PreparedQuery pq;
            const Collection *c = nullptr;
            if (auto e = prepareReadNoSync(l.uid, l.spec, &pq, &c))
                return fail(l, *e);
            const auto rows = pq.run(*c);
            for (const QueryRow &r : rows)
                signature.append({*r.id, r.doc->updateMicros});
            if (l.delivered && signature == l.signature)
                return;
            docs = snapshots(rows);
        } else {
            if (!isDocumentPath(l.docPath))
                return fail(l, {QStringLiteral("invalid-argument"),
                                QStringLiteral("Invalid document path \"%1\"").arg(l.docPath)});
            const DocumentPtr d = store_.read(l.docPath, &error);
            if (!error.isEmpty())
                return fail(l, {kUnavailable, error});
            if (auto e = check(Get, l.docPath, l.uid, d ? &d->data : nullptr, nullptr))
                return fail(l, *e);
            if (d)
                signature.append({l.docPath, d->updateMicros});
            if (l.delivered && signature == l.signature)
                return;
            doc = snapshot(l.docPath, d);
        }
        l.delivered = true;
        l.signature = signature;
        std::lock_guard lock(l.guard->mutex);
        if (!l.guard->active)
            return;
        if (l.isQuery)
            l.onQuery({std::nullopt, docs});
        else
            l.onDocument({std::nullopt, doc});
    }

    std::optional<ServiceError> prepareReadNoSync(const QString &uid, const wire::QuerySpec &q, PreparedQuery *pq,
                                                  const Collection **c)
    {
        if (auto e = PreparedQuery::prepare(q, pq))
            return e;
        if (auto e = check(List, q.collection, uid, nullptr, nullptr, &q))
            return e;
        QString error;
        *c = store_.collection(q.collection, &error);
        if (!*c)
            return ServiceError{kUnavailable, error};
        return std::nullopt;
    }

    static constexpr int kMaxBatchWrites = 500;

    std::shared_ptr<backend::Identity> identity_;
    const bool administrative_;
    std::atomic<ListenerId> nextListener_{0};
    QMutex guardsMutex_;
    QHash<ListenerId, std::shared_ptr<Guard>> guards_;
    // Touched on the worker only.
    DocumentStore store_;
    QString openError_;
    std::map<ListenerId, Listener> listeners_;
    Worker worker_;  // last: stops first, before the state it works on goes
};

}  // namespace

std::shared_ptr<backend::DocumentService> makeLocalDocumentService(const QString &projectDir,
                                                                   std::shared_ptr<backend::Identity> identity)
{
    return std::make_shared<LocalDocumentService>(projectDir, std::move(identity), false);
}

std::shared_ptr<backend::DocumentService> makeAdministrativeDocumentService(const QString &projectDir)
{
    return std::make_shared<LocalDocumentService>(projectDir, nullptr, true);
}

}  // namespace cloud::local
