/*
 * Answers document reads, queries, commits and listeners from the local store. Requests note the
 * caller's uid and post a task to one worker thread, so the store and the listener table need no
 * lock and tasks run in the order posted. A commit stages its writes in memory, has the policy
 * judge each one, writes what changed in one transaction, refreshes the listeners concerned and
 * hands its answer to the syncer. Locks cover what other threads touch: the listener guards and
 * the link from the identity.
 */
#include "cloud_bridge/local/local_document_service.h"

#include "cloud_bridge/local/access_policy.h"
#include "cloud_bridge/local/document_limits.h"
#include "cloud_bridge/local/document_store.h"
#include "cloud_bridge/local/document_writes.h"
#include "cloud_bridge/local/query_engine.h"
#include "veyra/codec.h"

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
const QString kInvalidArgument = QStringLiteral("invalid-argument");

// One thread running posted tasks in order; the destructor runs what is left, then joins.
class Worker {
public:
    Worker() : thread_([this] { run(); }) {}
    ~Worker()
    {
        {
            // Set under the mutex, so that the thread cannot miss it between testing the condition
            // and going to sleep.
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
                // The wait ends with an empty queue only after a stop. With three tasks left at
                // the stop, all three run before the thread returns.
                if (tasks_.empty())
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Runs with the mutex released, so that a task can post further tasks and other
            // threads can post meanwhile.
            task();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    // Declared last because the thread starts during construction and uses the members above at
    // once.
    std::thread thread_;
};

// Division truncates toward zero, but the fraction of a timestamp must not be negative, so the
// seconds are rounded down. For -1500000 the division gives -1 and -500000, corrected to -2
// seconds and 500000 microseconds, which is 500000000 nanoseconds.
Timestamp fromMicros(qint64 us)
{
    qint64 s = us / 1000000, rem = us % 1000000;
    if (rem < 0) {
        rem += 1000000;
        --s;
    }
    return Timestamp(s, qint32(rem * 1000));
}

// A missing document is no error: it gives a snapshot with its path and id, exists false and no
// data.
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
    LocalDocumentService(const QString &projectDir, std::shared_ptr<backend::Identity> identity, bool administrative,
                         SyncStep syncStep)
        : identity_(std::move(identity)),
          administrative_(administrative),
          syncer_(syncStep ? std::move(syncStep) : [this](QString *error) { return store_.syncLog(error); })
    {
        registerCloudExtensions();
        // Posted before anything else, so the constructor does not wait for the disk and each
        // later task finds the store open or openError_ set.
        worker_.post([this, projectDir] {
            QString error;
            // The fallback text matters: begin takes an empty openError_ as a successful open.
            if (!store_.open(projectDir, &error))
                openError_ = error.isEmpty() ? QStringLiteral("Cannot open the local project") : error;
        });
        if (identity_) {
            // The callback owns a share of the watch and not a bare pointer to the service, so a
            // call that comes late finds a live mutex and a null service.
            uidListener_ = identity_->addUidListener([watch = watch_](const QString &uid) {
                QMutexLocker lock(&watch->mutex);
                if (auto *self = watch->service)
                    self->worker_.post([self, uid] { self->endListenersNotOf(uid); });
            });
        }
    }
    ~LocalDocumentService() override
    {
        {
            // Waits for an identity callback that is just posting; after this none can reach the
            // worker. The members then go in reverse order, the worker first, which still runs its
            // queued tasks on an intact store.
            QMutexLocker lock(&watch_->mutex);
            watch_->service = nullptr;
        }
        if (identity_)
            identity_->removeUidListener(uidListener_);
    }

    void get(const QString &path, Callback<DocumentSnapshot> done) override
    {
        // The uid is taken on the calling thread now, so the request is judged as the user who
        // made it even if someone else signs in before the task runs. The callback runs on the
        // worker, and a slow one holds up the tasks behind it.
        worker_.post([this, uid = uid(), path, done] { done(doGet(uid, path)); });
    }

    void query(const wire::QuerySpec &q, Callback<QList<DocumentSnapshot>> done) override
    {
        worker_.post([this, uid = uid(), q, done] {
            PreparedQuery pq;
            // Points to what the store holds, so it is used within this task only, while no other
            // task can change the store.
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
        worker_.post([this, uid = uid(), writes, done] {
            // Stays false for a refused commit and for one that changed nothing, which tells the
            // syncer that this answer has no new data behind it.
            bool wrote = false;
            Outcome<Timestamp> outcome = doCommit(uid, writes, &wrote);
            // Every answer goes through the syncer, so that answers keep the commits' order.
            syncer_.add(wrote, [done, outcome = std::move(outcome)](const std::optional<ServiceError> &syncFailure) {
                // A failed flush takes the place of the outcome, so a commit is not reported as
                // done when its data may not be on the disk.
                done(syncFailure ? Outcome<Timestamp>{syncFailure, {}} : outcome);
            });
        });
    }

    // The path is not checked here; a bad one is reported through the callback when the worker
    // first evaluates the listener.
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
            // Gives null for an unknown id or one stopped before.
            guard = guards_.take(id);
        }
        if (guard) {
            // Waits for a call under way on the worker; once active is false, no further call
            // begins.
            std::lock_guard lock(guard->mutex);
            guard->active = false;
        }
        // The table belongs to the worker. Posting also keeps a listener that stops itself from
        // erasing its entry under the loop that is calling it.
        worker_.post([this, id] { listeners_.erase(id); });
    }

private:
    // Held while a listener is called, so that a stop waits for a call under way.
    struct Guard {
        // Recursive, so that a listener may stop itself from within its own callback without
        // locking itself out.
        std::recursive_mutex mutex;
        bool active = true;
    };
    struct Listener {
        ListenerId id = 0;
        QString uid;  // who opened it; it ends when someone else is signed in
        // Shared with guards_, through which a stop on another thread reaches it without touching
        // the listener table.
        std::shared_ptr<Guard> guard;
        bool isQuery = false;
        QString docPath;
        wire::QuerySpec spec;
        Callback<DocumentSnapshot> onDocument;
        Callback<QList<DocumentSnapshot>> onQuery;
        // A missing document and an empty query result both have an empty signature, equal to the
        // initial one. This flag makes sure such a first result is still delivered.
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
        // Listeners are refreshed before the request itself goes on, so they hear of another
        // connection's commit before this request is answered.
        if (store_.syncWithOthers())
            for (auto &[id, l] : listeners_)
                refresh(l);
        return std::nullopt;
    }

    // Asks the policy, with resource as the stored fields and request as the fields after the
    // write; null means there are none. An administrative service skips the policy altogether.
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
        // Lets a rule look at other documents. A bad path or a failed read counts as a missing
        // document here and does not fail the request by itself.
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
        // Comes after the read because the policy may judge by the stored fields.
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

    // Rows stand for stored documents, so exists is true for each of them.
    static QList<DocumentSnapshot> snapshots(const std::vector<QueryRow> &rows)
    {
        QList<DocumentSnapshot> out;
        out.reserve(qsizetype(rows.size()));
        for (const QueryRow &r : rows)
            out.append(DocumentSnapshot{*r.id, *r.path, true, r.doc->data});
        return out;
    }

    Outcome<Timestamp> doCommit(const QString &uid, const QList<wire::Write> &writes, bool *wrote)
    {
        using Kind = wire::Write::Kind;
        if (auto e = begin())
            return {e, {}};
        // While the syncer reports a failed flush, a new commit is refused before it writes
        // anything.
        if (auto e = syncer_.failure())
            return {e, {}};
        // The administrative service is spared this limit, but the checks of each write below hold
        // for it too.
        if (!administrative_ && writes.size() > kMaxBatchWrites)
            return Outcome<Timestamp>::failure(kInvalidArgument,
                                               QStringLiteral("A batch holds at most %1 writes.").arg(kMaxBatchWrites));
        // What the writes hold is checked before anything is read or applied.
        for (const wire::Write &w : writes) {
            if (auto e = checkWriteLimits(w))
                return {e, {}};
            if (!isDocumentPath(w.path))
                return Outcome<Timestamp>::failure(kInvalidArgument,
                                                   QStringLiteral("Invalid document path \"%1\"").arg(w.path));
        }
        // One time serves the whole batch, so its server timestamps and the stored update times
        // agree.
        const qint64 micros = store_.nextCommitMicros();
        const Timestamp commitTime = fromMicros(micros);
        // original keeps what the store held, staged what the writes so far have made of it. With
        // a stored count of 1, two increments by 2 stage 3 and then 5, and a single change from 1
        // to 5 is written.
        QHash<QString, std::optional<ValueMap>> original, staged;
        QHash<QString, QByteArray> bodies;
        // Holds each path once, in the order first written, which the hashes do not keep.
        QStringList touched;
        for (const wire::Write &w : writes) {
            // Read from the store only the first time; later writes to the same path build on the
            // staged state.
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
            // The policy judges a write before its precondition, so that a refused
            // write tells nothing of what is stored: an update of a missing
            // document is judged as one of an empty document, a create of an
            // existing one as a create.
            std::optional<ServiceError> precondition;
            std::optional<ValueMap> base = current;
            if (w.kind == Kind::Update && !current) {
                precondition =
                    ServiceError{QStringLiteral("not-found"), QStringLiteral("No document to update: ") + w.path};
                base = ValueMap{};
            } else if (w.kind == Kind::Create && current) {
                precondition = ServiceError{QStringLiteral("already-exists"),
                                            QStringLiteral("Document already exists: ") + w.path};
                base.reset();
            }
            std::optional<ValueMap> after;
            // With base adjusted above, the existence checks inside applyWrite pass, so an error
            // here concerns the data of the write.
            if (auto e = applyWrite(w, base, commitTime, &after))
                return {e, {}};
            // Null after a failed precondition as well, so the policy is not given the stored
            // fields of a document that a create ran into.
            const ValueMap *resource = precondition || !current ? nullptr : &*current;
            // Judged by effect more than by kind: a set or merge over an existing document counts
            // as an update, over a missing one as a create. Only an update stays an update without
            // a document.
            const Access access = !after ? Delete : (resource || w.kind == Kind::Update) ? Update : Create;
            if (auto e = check(access, w.path, uid, resource, after ? &*after : nullptr))
                return {e, {}};
            // Told only now, to a caller the policy would have let through.
            if (precondition)
                return {precondition, {}};
            if (after) {
                // Encoded now because the limit applies to the encoded size; the bytes are kept so
                // that the store need not make them again. A later write to the same path replaces
                // them.
                QByteArray body = veyra::Codec::standard().encode(Value(*after));
                if (auto e = checkStoredSize(w.path, body.size()))
                    return {e, {}};
                bodies.insert(w.path, std::move(body));
            }
            staged.insert(w.path, after);
        }
        QList<DocumentStore::Change> changes;
        // Only real differences are written: a document created and deleted in the same batch
        // drops out, and so does a set to equal fields. A deleted path gets an empty body because
        // bodies may still hold one from an earlier write of the batch.
        for (const QString &path : touched)
            if (original.value(path) != staged.value(path))
                changes.append({path, staged.value(path), staged.value(path) ? bodies.value(path) : QByteArray()});
        if (!changes.isEmpty()) {
            QString error;
            // On failure wrote stays false and no listener is told.
            if (!store_.write(changes, micros, &error))
                return Outcome<Timestamp>::failure(kUnavailable, error);
            *wrote = true;
            // Listeners hear of the change before the commit is handed to the syncer, and so
            // before its own answer.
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
            // Registered before the id is returned, so a stop works even when the worker has not
            // reached the listener yet.
            guards_.insert(l.id, l.guard);
        }
        // Copied first, since the listener is moved into the task.
        const ListenerId id = l.id;
        worker_.post([this, l = std::move(l)]() mutable {
            const ListenerId id = l.id;
            // Stored before begin, which may already refresh it when another connection committed.
            // The refresh after that finds the same signature and does not deliver the result
            // twice.
            auto &stored = listeners_.emplace(id, std::move(l)).first->second;
            if (auto e = begin())
                return fail(stored, *e);
            refresh(stored);
        });
        return id;
    }

    // A query listener is concerned when a document directly in its collection changed, a document
    // listener when its own path did: a change of a/b/c/d concerns queries on a/b/c.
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
        // Ended listeners are erased after the loop, because erasing within it would invalidate
        // its iterator.
        std::erase_if(listeners_, [](const auto &item) { return !item.second.guard->active; });
    }

    // After a sign-in or sign-out: the listeners of anyone else end.
    void endListenersNotOf(const QString &uid)
    {
        for (auto &[id, l] : listeners_)
            if (l.uid != uid)
                fail(l, cancelledListener());
        std::erase_if(listeners_, [](const auto &item) { return !item.second.guard->active; });
    }

    static ServiceError cancelledListener()
    {
        return {QStringLiteral("cancelled"), QStringLiteral("The listener ended: the signed-in user changed.")};
    }

    // Ends a listener with one last call that carries the error. It is marked inactive before the
    // call, so a second failure or a later refresh does nothing.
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
        // Asks for the current user again, since the task that ends the listeners of the former
        // one may still be waiting in the queue.
        if (l.uid != uid())
            return fail(l, cancelledListener());
        QList<QPair<QString, qint64>> signature;
        QList<DocumentSnapshot> docs;
        DocumentSnapshot doc;
        QString error;
        if (l.isQuery) {
            PreparedQuery pq;
            const Collection *c = nullptr;
            // The variant without begin is needed here: begin refreshes listeners itself and would
            // call back into this method.
            if (auto e = prepareReadNoSync(l.uid, l.spec, &pq, &c))
                return fail(l, *e);
            const auto rows = pq.run(*c);
            // The order of the rows is part of the signature, so the same documents in another
            // order count as a new result.
            for (const QueryRow &r : rows)
                signature.append({*r.id, r.doc->updateMicros});
            // Tested before the snapshots are built, which spares that work when nothing changed.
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
            // A missing document leaves the signature empty, so a deletion or a creation shows as
            // a difference just as a new update time does.
            if (d)
                signature.append({l.docPath, d->updateMicros});
            if (l.delivered && signature == l.signature)
                return;
            doc = snapshot(l.docPath, d);
        }
        l.delivered = true;
        l.signature = signature;
        std::lock_guard lock(l.guard->mutex);
        // Tested again under the lock, because a stop on another thread may have come since the
        // test at the top.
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
        // The policy judges the query itself, before the collection is read, and gets no single
        // document to look at.
        if (auto e = check(List, q.collection, uid, nullptr, nullptr, &q))
            return e;
        QString error;
        *c = store_.collection(q.collection, &error);
        if (!*c)
            return ServiceError{kUnavailable, error};
        return std::nullopt;
    }

    // Reaches the service from the identity's listener while the service lives.
    struct Watch {
        explicit Watch(LocalDocumentService *s) : service(s) {}
        QMutex mutex;
        LocalDocumentService *service;  // null once the service is going
    };

    std::shared_ptr<backend::Identity> identity_;
    const bool administrative_;
    std::shared_ptr<Watch> watch_ = std::make_shared<Watch>(this);
    quint64 uidListener_ = 0;
    // Atomic because ids are given out on the callers' threads; the first one is 1.
    std::atomic<ListenerId> nextListener_{0};
    // Guards the table below, which callers' threads use when they add or stop listeners.
    QMutex guardsMutex_;
    QHash<ListenerId, std::shared_ptr<Guard>> guards_;
    // Touched on the worker only.
    DocumentStore store_;
    QString openError_;
    std::map<ListenerId, Listener> listeners_;
    CommitSyncer syncer_;  // after the store, whose log it syncs, and before the worker, which feeds it
    Worker worker_;        // last: stops first, before the state it works on goes
};

}  // namespace

// The service for ordinary users: the policy and the batch limit apply. An empty syncStep means
// that the store's own log is flushed.
std::shared_ptr<backend::DocumentService> makeLocalDocumentService(const QString &projectDir,
                                                                   std::shared_ptr<backend::Identity> identity,
                                                                   SyncStep syncStep)
{
    return std::make_shared<LocalDocumentService>(projectDir, std::move(identity), false, std::move(syncStep));
}

// Has no identity, so its uid is empty and no sign-in change ends its listeners; neither the
// policy nor the batch limit applies.
std::shared_ptr<backend::DocumentService> makeAdministrativeDocumentService(const QString &projectDir)
{
    return std::make_shared<LocalDocumentService>(projectDir, nullptr, true, SyncStep());
}

}  // namespace cloud::local
