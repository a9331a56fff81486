#pragma once
// The app side of the cloud document database. Every operation goes over the
// documents channel to the bridge; results are awaited on the UI loop and
// listener callbacks run on the UI thread.
//
//   auto ref = cloud::Firestore::instance().collection("users").doc(uid).collection("timetables");
//   QuerySnapshot s = co_await ref.where("isDefault", "==", true).limit(1).get();

#include "cloud/types.h"
#include "cloud/wire.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veyra {
class BinaryMessenger;
}

namespace cloud {

// A failed database operation: the service's code ("permission-denied",
// "not-found", "already-exists", "invalid-argument", "failed-precondition",
// "unavailable", ...) and its message.
class FirestoreException : public std::exception {
public:
    FirestoreException(QString code, QString message);
    const QString &code() const { return code_; }
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    QString code_;
    QString message_;
    std::string what_;
};

class SetOptions {
public:
    SetOptions() = default;
    // Merge into the existing document; nested maps merge too.
    static SetOptions merge()
    {
        SetOptions o;
        o.merge_ = true;
        return o;
    }
    bool isMerge() const { return merge_; }

private:
    bool merge_ = false;
};

namespace FieldPath {
// Stands for the document id in where() and orderBy().
inline const QString &documentId() { return wire::kDocumentIdField; }
}  // namespace FieldPath

// A live listener; cancel() or destroying it stops the callbacks.
class ListenerRegistration {
public:
    ListenerRegistration() = default;
    ~ListenerRegistration();
    ListenerRegistration(ListenerRegistration &&o) noexcept = default;
    ListenerRegistration &operator=(ListenerRegistration &&o) noexcept;
    ListenerRegistration(const ListenerRegistration &) = delete;
    ListenerRegistration &operator=(const ListenerRegistration &) = delete;

    void cancel();
    bool active() const;

    struct State;

private:
    friend class Firestore;
    explicit ListenerRegistration(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

class QuerySnapshot {
public:
    QList<DocumentSnapshot> docs;
    qsizetype size() const { return docs.size(); }
    bool empty() const { return docs.isEmpty(); }

    static QuerySnapshot fromValue(const Value &v);
};

class Firestore;
class DocumentReference;

using ErrorCallback = std::function<void(const FirestoreException &)>;

class Query {
public:
    // op is one of "==", "<", "<=", ">", ">=", "array-contains", "in".
    Query where(const QString &field, const QString &op, const Value &value) const;
    // A filter on the document id; values are plain ids ("in": a list of them).
    Query whereDocumentId(const QString &op, const Value &value) const;
    Query orderBy(const QString &field, bool descending = false) const;
    Query limit(qint64 n) const;

    QCoro::Task<QuerySnapshot> get() const;
    QCoro::Task<qint64> count() const;
    ListenerRegistration snapshots(std::function<void(const QuerySnapshot &)> onNext, ErrorCallback onError = {}) const;

    const wire::QuerySpec &spec() const { return spec_; }
    // Under a document whose id was refused (CollectionReference::docById):
    // reads find nothing, writes fail "invalid-argument".
    bool refused() const { return refused_; }

protected:
    friend class Firestore;
    friend class DocumentReference;
    Query(Firestore *db, wire::QuerySpec spec) : db_(db), spec_(std::move(spec)) {}
    Firestore *db_;
    wire::QuerySpec spec_;
    bool refused_ = false;
};

class CollectionReference : public Query {
public:
    QString id() const { return wire::lastSegment(spec_.collection); }
    const QString &path() const { return spec_.collection; }
    // The document this collection hangs from; none for a top-level collection.
    std::optional<DocumentReference> parent() const;
    // A reference at a new automatic id; nothing is written.
    DocumentReference doc() const;
    DocumentReference doc(const QString &id) const;
    // The document of an id that comes from a stored value or from outside.
    // An id that is empty, holds "/", is "." or "..", or begins and ends with
    // "__" is refused: the reference reads as a document that does not exist,
    // listens to one, and every write to it fails "invalid-argument".
    DocumentReference docById(const QString &id) const;
    static bool isAllowedDocumentId(const QString &id);
    // Writes a new document at an automatic id.
    QCoro::Task<DocumentReference> add(const ValueMap &data) const;

private:
    friend class Firestore;
    friend class DocumentReference;
    CollectionReference(Firestore *db, const QString &path);
};

class DocumentReference {
public:
    QString id() const { return wire::lastSegment(path_); }
    const QString &path() const { return path_; }
    CollectionReference parent() const;
    CollectionReference collection(const QString &name) const;

    QCoro::Task<DocumentSnapshot> get() const;
    QCoro::Task<> set(const ValueMap &data, SetOptions options = {}) const;
    // Dotted keys address nested fields; fails "not-found" on a missing document.
    QCoro::Task<> update(const ValueMap &data) const;
    QCoro::Task<> remove() const;
    ListenerRegistration snapshots(std::function<void(const DocumentSnapshot &)> onNext,
                                   ErrorCallback onError = {}) const;

    // Made by docById() from an id it does not allow.
    bool refused() const { return refused_; }

    bool operator==(const DocumentReference &o) const { return path_ == o.path_ && refused_ == o.refused_; }

private:
    friend class Firestore;
    friend class CollectionReference;
    friend class WriteBatch;
    DocumentReference(Firestore *db, QString path, bool refused = false)
        : db_(db),
          path_(std::move(path)),
          refused_(refused)
    {}
    // The error of a write to a refused reference.
    FirestoreException refusal() const;
    Firestore *db_;
    QString path_;
    bool refused_ = false;
};

// Writes applied all together or not at all; at most 500 of them.
class WriteBatch {
public:
    WriteBatch &set(const DocumentReference &ref, const ValueMap &data, SetOptions options = {});
    WriteBatch &update(const DocumentReference &ref, const ValueMap &data);
    WriteBatch &remove(const DocumentReference &ref);
    qsizetype size() const { return writes_.size(); }
    QCoro::Task<> commit();

private:
    friend class Firestore;
    explicit WriteBatch(Firestore *db) : db_(db) {}
    Firestore *db_;
    QList<wire::Write> writes_;
    std::optional<FirestoreException> refusal_;  // a write to a refused reference
    bool committed_ = false;
};

class Firestore {
public:
    static constexpr int kMaxBatchWrites = 500;

    // The client on the messenger set with cloud::setMessenger().
    static Firestore &instance();
    // A client on a messenger of its own (tests, tools).
    explicit Firestore(veyra::BinaryMessenger *messenger);

    CollectionReference collection(const QString &path);
    DocumentReference doc(const QString &path);
    WriteBatch batch() { return WriteBatch(this); }

    // A new 20-character automatic id.
    static QString autoId();

private:
    friend class Query;
    friend class CollectionReference;
    friend class DocumentReference;
    friend class WriteBatch;
    Firestore() = default;

    veyra::BinaryMessenger *messenger() const;
    QCoro::Task<Value> invoke(QString method, Value args) const;
    QCoro::Task<> commitWrites(QList<wire::Write> writes) const;
    QCoro::Task<> commitOne(wire::Write::Kind kind, QString path, ValueMap data) const;
    ListenerRegistration listen(Value target, std::function<void(const Value &)> onEvent, ErrorCallback onError);
    // A listener of a refused reference: `first` once, then nothing.
    ListenerRegistration listenToNothing(std::function<void()> first);

    bool bound_ = false;
    QPointer<veyra::BinaryMessenger> messenger_;
};

}  // namespace cloud
