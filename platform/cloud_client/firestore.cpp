/*
 * Turns chained database calls into messages on one documents channel, and the replies into
 * snapshots. Queries and references are values that gather a path or a query spec; reads and
 * writes end in Firestore::invoke(), listeners in Firestore::listen(). A refused flag passes from
 * an id that docById() disallows to whatever is derived from it, and is checked before anything is
 * sent. A listener's handle and its pending callbacks share one state object, which is how
 * cancel() silences work already under way. References keep a raw pointer to their Firestore, so
 * it must outlive them.
 */
#include "cloud/firestore.h"

#include "cloud/channel.h"
#include "veyra/async.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace cloud {

// The text is built from the members, because the parameters have been moved from by then; what_
// must therefore stay declared after both. Code "not-found" with message "gone" gives "not-found:
// gone", and an empty message leaves the code alone.
FirestoreException::FirestoreException(QString code, QString message)
    : code_(std::move(code)),
      message_(std::move(message)),
      what_((message_.isEmpty() ? code_ : code_ + QStringLiteral(": ") + message_).toStdString())
{}

// ---- Listener registration --------------------------------------------------

struct ListenerRegistration::State {
    // Read by queued and channel callbacks that can outlive the handle, so it stays set after the
    // handle is gone.
    bool cancelled = false;
    QPointer<veyra::BinaryMessenger> messenger;
    // Null until the reply to openListener arrives, and for good in a listener that never opens.
    std::unique_ptr<veyra::EventChannel::Subscription> subscription;
};

ListenerRegistration::~ListenerRegistration() { cancel(); }

ListenerRegistration &ListenerRegistration::operator=(ListenerRegistration &&o) noexcept
{
    if (this != &o) {
        // Dropping the old state would not be enough to stop its listener, since the callbacks
        // hold shared ownership of it.
        cancel();
        state_ = std::move(o.state_);
    }
    return *this;
}

void ListenerRegistration::cancel()
{
    if (!state_ || state_->cancelled)
        return;
    // Set before the subscription is torn down, so an event delivered during the teardown is
    // already ignored.
    state_->cancelled = true;
    if (state_->subscription)
        state_->subscription->cancel();
    // The subscription's callbacks own this state and the state owns the subscription, so the link
    // is cut here instead of waiting for the state to be destroyed.
    state_->subscription.reset();
}

// True from creation until cancel(), even while the open request is pending or after an error was
// reported. A default-made or moved-from handle has no state and is inactive.
bool ListenerRegistration::active() const { return state_ && !state_->cancelled; }

QuerySnapshot QuerySnapshot::fromValue(const Value &v)
{
    QuerySnapshot s;
    for (const Value &d : v[QStringLiteral("docs")].list())
        s.docs.append(wire::snapshotFromValue(d));
    return s;
}

// ---- Query ------------------------------------------------------------------

Query Query::where(const QString &field, const QString &op, const Value &value) const
{
    // Works on a copy, which also carries the refused flag, so one base query can be extended in
    // several ways. Repeated calls add filters, whereas a second limit() replaces the first.
    Query q = *this;
    q.spec_.filters.append({field, op, value});
    return q;
}

Query Query::whereDocumentId(const QString &op, const Value &value) const
{
    return where(wire::kDocumentIdField, op, value);
}

Query Query::orderBy(const QString &field, bool descending) const
{
    Query q = *this;
    q.spec_.orders.append({field, descending});
    return q;
}

Query Query::limit(qint64 n) const
{
    Query q = *this;
    q.spec_.limit = n;
    return q;
}

QCoro::Task<QuerySnapshot> Query::get() const
{
    // A refused query is answered here without a message, so it gives an empty result even when no
    // messenger is connected.
    if (refused_)
        co_return QuerySnapshot();
    const Value result = co_await db_->invoke(QStringLiteral("query"), spec_.toValue());
    co_return QuerySnapshot::fromValue(result);
}

QCoro::Task<qint64> Query::count() const
{
    if (refused_)
        co_return 0;
    const Value result = co_await db_->invoke(QStringLiteral("count"), spec_.toValue());
    co_return result.toInt();
}

ListenerRegistration Query::snapshots(std::function<void(const QuerySnapshot &)> onNext, ErrorCallback onError) const
{
    // The empty snapshot is delivered later through the event loop, so the caller already holds
    // the registration when onNext runs.
    if (refused_)
        return db_->listenToNothing([onNext = std::move(onNext)] {
            if (onNext)
                onNext(QuerySnapshot());
        });
    return db_->listen(
        Value(ValueMap{{QStringLiteral("query"), spec_.toValue()}}),
        [onNext = std::move(onNext)](const Value &v) {
            if (onNext)
                onNext(QuerySnapshot::fromValue(v));
        },
        std::move(onError));
}

// ---- References -------------------------------------------------------------

namespace {
wire::QuerySpec wholeCollection(const QString &path)
{
    wire::QuerySpec spec;
    spec.collection = path;
    return spec;
}
}  // namespace

CollectionReference::CollectionReference(Firestore *db, const QString &path) : Query(db, wholeCollection(path)) {}

std::optional<DocumentReference> CollectionReference::parent() const
{
    // The text before the last slash is the owning document: "users/u1/timetables" gives
    // "users/u1", while "users" has no slash and so no parent.
    const qsizetype i = spec_.collection.lastIndexOf(QLatin1Char('/'));
    if (i < 0)
        return std::nullopt;
    return DocumentReference(db_, spec_.collection.left(i), refused_);
}

DocumentReference CollectionReference::doc() const { return doc(Firestore::autoId()); }

DocumentReference CollectionReference::doc(const QString &id) const
{
    // The id is joined unchecked; only a refusal inherited from this collection is passed on. Use
    // docById() for ids that need checking.
    return DocumentReference(db_, spec_.collection + QLatin1Char('/') + id, refused_);
}

bool CollectionReference::isAllowedDocumentId(const QString &id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id == QLatin1String(".") || id == QLatin1String(".."))
        return false;
    // The length test keeps the two markers from overlapping: "__" and "___" both start and end
    // with "__" but are allowed, while "____" is refused.
    return !(id.size() >= 4 && id.startsWith(QLatin1String("__")) && id.endsWith(QLatin1String("__")));
}

DocumentReference CollectionReference::docById(const QString &id) const
{
    // The path is built even for a refused id, so that the refusal message can show it.
    return DocumentReference(db_, spec_.collection + QLatin1Char('/') + id, refused_ || !isAllowedDocumentId(id));
}

QCoro::Task<DocumentReference> CollectionReference::add(const ValueMap &data) const
{
    // The id is chosen on this side before the write, so the reference can be returned without
    // reading anything from the reply.
    DocumentReference ref = doc();
    // commitOne() receives only a path and cannot see the flag, so a refusal has to be raised
    // before it is called.
    if (ref.refused())
        throw ref.refusal();
    co_await db_->commitOne(wire::Write::Kind::Create, ref.path(), data);
    co_return ref;
}

CollectionReference DocumentReference::parent() const
{
    CollectionReference c(db_, path_.left(path_.lastIndexOf(QLatin1Char('/'))));
    // The constructor starts with the flag cleared. Without this copy, going up to the parent and
    // down again would turn a refused reference into a usable one.
    c.refused_ = refused_;
    return c;
}

CollectionReference DocumentReference::collection(const QString &name) const
{
    CollectionReference c(db_, path_ + QLatin1Char('/') + name);
    c.refused_ = refused_;
    return c;
}

FirestoreException DocumentReference::refusal() const
{
    return FirestoreException(QStringLiteral("invalid-argument"),
                              QStringLiteral("Not a usable document id: %1").arg(path_));
}

QCoro::Task<DocumentSnapshot> DocumentReference::get() const
{
    if (refused_) {
        // Only the id and path are filled in; the other fields keep their defaults, as there is no
        // reply to read them from.
        DocumentSnapshot missing;
        missing.id = id();
        missing.path = path_;
        co_return missing;
    }
    ValueMap args;
    args.insert(QStringLiteral("path"), path_);
    const Value result = co_await db_->invoke(QStringLiteral("get"), Value(args));
    co_return wire::snapshotFromValue(result);
}

QCoro::Task<> DocumentReference::set(const ValueMap &data, SetOptions options) const
{
    if (refused_)
        throw refusal();
    co_await db_->commitOne(options.isMerge() ? wire::Write::Kind::Merge : wire::Write::Kind::Set, path_, data);
}

QCoro::Task<> DocumentReference::update(const ValueMap &data) const
{
    if (refused_)
        throw refusal();
    co_await db_->commitOne(wire::Write::Kind::Update, path_, data);
}

QCoro::Task<> DocumentReference::remove() const
{
    if (refused_)
        throw refusal();
    co_await db_->commitOne(wire::Write::Kind::Delete, path_, {});
}

ListenerRegistration DocumentReference::snapshots(std::function<void(const DocumentSnapshot &)> onNext,
                                                  ErrorCallback onError) const
{
    if (refused_) {
        DocumentSnapshot missing;
        missing.id = id();
        missing.path = path_;
        // The snapshot is captured by value because this function has returned by the time the
        // queued call runs.
        return db_->listenToNothing([onNext = std::move(onNext), missing] {
            if (onNext)
                onNext(missing);
        });
    }
    return db_->listen(
        Value(ValueMap{{QStringLiteral("document"), path_}}),
        [onNext = std::move(onNext)](const Value &v) {
            if (onNext)
                onNext(wire::snapshotFromValue(v));
        },
        std::move(onError));
}

// ---- Write batch ------------------------------------------------------------

WriteBatch &WriteBatch::set(const DocumentReference &ref, const ValueMap &data, SetOptions options)
{
    // Only the first refusal is kept, and it is thrown by commit() rather than here, so calls can
    // be chained. The write is still appended and counts towards size().
    if (ref.refused() && !refusal_)
        refusal_ = ref.refusal();
    writes_.append({options.isMerge() ? wire::Write::Kind::Merge : wire::Write::Kind::Set, ref.path(), data});
    return *this;
}

WriteBatch &WriteBatch::update(const DocumentReference &ref, const ValueMap &data)
{
    if (ref.refused() && !refusal_)
        refusal_ = ref.refusal();
    writes_.append({wire::Write::Kind::Update, ref.path(), data});
    return *this;
}

WriteBatch &WriteBatch::remove(const DocumentReference &ref)
{
    if (ref.refused() && !refusal_)
        refusal_ = ref.refusal();
    writes_.append({wire::Write::Kind::Delete, ref.path(), {}});
    return *this;
}

QCoro::Task<> WriteBatch::commit()
{
    if (committed_)
        throw FirestoreException(QStringLiteral("failed-precondition"),
                                 QStringLiteral("A write batch can no longer be used after commit() has been called."));
    // Set before the checks below, so a commit that fails also uses up the batch; trying again
    // gives "failed-precondition" and not the first error.
    committed_ = true;
    // 500 writes pass and 501 throw. This and the refusal check come before the send, so a
    // rejected batch sends none of its writes.
    if (writes_.size() > Firestore::kMaxBatchWrites)
        throw FirestoreException(
            QStringLiteral("invalid-argument"),
            QStringLiteral("A write batch holds at most %1 writes.").arg(Firestore::kMaxBatchWrites));
    if (refusal_)
        throw *refusal_;
    co_await db_->commitWrites(writes_);
}

// ---- Firestore --------------------------------------------------------------

Firestore &Firestore::instance()
{
    static Firestore db;
    return db;
}

// The bound flag, not the pointer, marks a client with its own messenger. If that messenger is
// null or destroyed, the client reports "unavailable" and does not fall back to the shared one.
Firestore::Firestore(veyra::BinaryMessenger *messenger) : bound_(true), messenger_(messenger) {}

// Looked up on each use, so the shared client follows a later setMessenger() call.
veyra::BinaryMessenger *Firestore::messenger() const { return bound_ ? messenger_.data() : cloud::messenger(); }

CollectionReference Firestore::collection(const QString &path) { return CollectionReference(this, path); }

DocumentReference Firestore::doc(const QString &path) { return DocumentReference(this, path); }

QString Firestore::autoId()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The characters start out undefined; the loop below writes all 20 of them.
    QString id(20, Qt::Uninitialized);
    auto *rng = QRandomGenerator::system();
    // The table has 62 characters before its terminating zero, and bounded(62) gives 0 to 61, so
    // the terminator is never picked.
    for (QChar &c : id)
        c = QLatin1Char(kChars[rng->bounded(62)]);
    return id;
}

// The arguments are taken by value because a coroutine keeps its own copies across the suspension,
// where references to a caller's temporaries could dangle.
QCoro::Task<Value> Firestore::invoke(QString method, Value args) const
{
    veyra::BinaryMessenger *m = messenger();
    if (!m)
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("The database client is not connected."));
    const veyra::MethodResponse r =
        co_await veyra::callRaw(veyra::MethodChannel(m, wire::kDocumentsChannel), method, args);
    // Tested before ok() so that an unanswered method gets a code and message of its own instead
    // of whatever the error fields hold.
    if (r.kind == veyra::MethodResponse::Kind::NotImplemented)
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("The database service is not available."));
    if (!r.ok())
        throw FirestoreException(r.error.code, r.error.message);
    co_return r.result;
}

QCoro::Task<> Firestore::commitWrites(QList<wire::Write> writes) const
{
    // Single writes and batches share this one "commit" message, and its result value is dropped;
    // failure shows only as an exception from invoke().
    co_await invoke(QStringLiteral("commit"), wire::writesToValue(writes));
}

QCoro::Task<> Firestore::commitOne(wire::Write::Kind kind, QString path, ValueMap data) const
{
    QList<wire::Write> writes;
    writes.append(wire::Write{kind, std::move(path), std::move(data)});
    co_await commitWrites(std::move(writes));
}

ListenerRegistration Firestore::listenToNothing(std::function<void()> first)
{
    auto state = std::make_shared<ListenerRegistration::State>();
    // The one snapshot comes on the loop, as every listener result does.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, first = std::move(first)] {
            // Cancelling between the return of the handle and this queued call suppresses the
            // snapshot.
            if (!state->cancelled)
                first();
        },
        Qt::QueuedConnection);
    return ListenerRegistration(state);
}

ListenerRegistration Firestore::listen(Value target, std::function<void(const Value &)> onEvent, ErrorCallback onError)
{
    auto state = std::make_shared<ListenerRegistration::State>();
    veyra::BinaryMessenger *m = messenger();
    // Used for a missing messenger, a failed open and later stream errors alike, so none of them
    // reaches the caller after cancel(). Reporting an error does not cancel the listener.
    auto fail = [state, onError](const QString &code, const QString &message) {
        if (state->cancelled)
            return;
        if (onError)
            onError(FirestoreException(code, message));
    };
    if (!m) {
        // Reported on the loop, as every listener result is.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [fail] { fail(QStringLiteral("unavailable"), QStringLiteral("The database client is not connected.")); },
            Qt::QueuedConnection);
        return ListenerRegistration(state);
    }
    state->messenger = m;
    veyra::MethodChannel channel(m, wire::kDocumentsChannel);
    channel.invokeMethod(QStringLiteral("openListener"), target,
                         [state, channel, onEvent = std::move(onEvent), fail](const veyra::MethodResponse &r) {
                             if (!r.ok()) {
                                 const bool missing = r.kind == veyra::MethodResponse::Kind::NotImplemented;
                                 fail(missing ? QStringLiteral("unavailable") : r.error.code, r.error.message);
                                 return;
                             }
                             // A successful reply carries the name of the event channel made for
                             // this listener.
                             const QString name = r.result.toString();
                             // If cancel() ran while the open request was in flight, there was no
                             // subscription for it to stop, so the listener just opened is closed
                             // by name.
                             if (state->cancelled || !state->messenger) {
                                 channel.invokeMethod(QStringLiteral("closeListener"), Value(name), {});
                                 return;
                             }
                             veyra::EventChannel::Listener l;
                             l.onEvent = [state, onEvent](const Value &v) {
                                 // Checked for each event, since cancel() may come at any time,
                                 // even from inside an earlier onEvent.
                                 if (!state->cancelled && onEvent)
                                     onEvent(v);
                             };
                             l.onError = [fail](const veyra::ChannelError &e) { fail(e.code, e.message); };
                             // Kept in the shared state so that cancel() on the handle can reach a
                             // subscription made after the handle was returned.
                             state->subscription = veyra::EventChannel(state->messenger, name).listen({}, std::move(l));
                         });
    return ListenerRegistration(state);
}

}  // namespace cloud
