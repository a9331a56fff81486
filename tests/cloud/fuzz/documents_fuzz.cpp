// Bytes as they come over the documents channel, decoded and handed to the
// local document database: a batch of writes, a query, or a script of both
// (writes, queries, counts, reads and listeners, as a teacher or with every
// request allowed). What a commit stores must come back through the channel's
// codec unchanged.
#include "cloud/wire.h"
#include "cloud_bridge/local/local_document_service.h"
#include "veyra/codec.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using cloud::backend::DocumentService;
using cloud::backend::Outcome;
namespace wire = cloud::wire;

namespace {

// The same user as in the seeds' paths under users/u1, so the seeds start from documents that
// carry this teacher's own uid.
class Teacher : public cloud::backend::Identity {
public:
    QString currentUid() const override { return QStringLiteral("u1"); }
};

// Turns a callback request into a blocking one. The promise is shared because a promise cannot be
// copied while a callback may be. There is no time limit: a request that is never answered shows
// up as a hang.
template <typename T, typename Start>
Outcome<T> wait(Start start)
{
    auto p = std::make_shared<std::promise<Outcome<T>>>();
    auto f = p->get_future();
    start([p](Outcome<T> o) { p->set_value(std::move(o)); });
    return f.get();
}

// A project on a memory file system where there is one, renewed now and then
// so that what the inputs stored does not pile up.
struct Project {
    // Declared before the services, so it is destroyed after them and the directory is not removed
    // under an open database.
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<DocumentService> teacher, admin;
    int inputs = 0;

    void renew()
    {
        // Both services go before dir is assigned, because replacing the QTemporaryDir deletes the
        // old directory with the files in it.
        teacher.reset();
        admin.reset();
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/korvane-fuzz-XXXXXX"));
        teacher = cloud::local::makeLocalDocumentService(dir->path(), std::make_shared<Teacher>());
        admin = cloud::local::makeAdministrativeDocumentService(dir->path());
    }
};

Project &project()
{
    // Kept from one input to the next, so documents stored by earlier inputs are still there for
    // later ones; the services stay null until the first renew().
    static Project p;
    return p;
}

// What the bridge answers for a read must decode on the other end as it was.
void mustTravel(const Value &reply)
{
    const auto &codec = veyra::Codec::standard();
    const QByteArray bytes = codec.encode(reply);
    QString why;
    // The check compares encodings rather than values, so it needs no equality on Value, where a
    // NaN would differ from itself. Aborting is how the fuzzer learns of a failure.
    const auto back = codec.decode(bytes, &why);
    if (!back || codec.encode(*back) != bytes) {
        std::fprintf(stderr, "a stored document does not travel: %s\n", qPrintable(why));
        std::abort();
    }
}

void commit(DocumentService &service, const QList<wire::Write> &writes)
{
    const auto o = wait<cloud::Timestamp>([&](auto done) { service.commit(writes, done); });
    // Refusing a write is a proper answer to arbitrary input; only accepted batches are checked
    // further.
    if (!o.ok())
        return;
    auto &p = project();
    for (const wire::Write &w : writes) {
        // Read as the administrator, so the teacher's permissions play no part in the result.
        // Deleted paths are read too, so a read of a missing document has to succeed as well.
        const auto read = wait<cloud::DocumentSnapshot>([&](auto done) { p.admin->get(w.path, done); });
        if (!read.ok()) {
            std::fprintf(stderr, "a committed document cannot be read: %s\n", qPrintable(read.error->message));
            std::abort();
        }
        mustTravel(Value(ValueMap{{"docs", ValueList{wire::snapshotToValue(read.value)}}}));
    }
}

void query(DocumentService &service, const wire::QuerySpec &q)
{
    const auto o = wait<QList<cloud::DocumentSnapshot>>([&](auto done) { service.query(q, done); });
    if (o.ok()) {
        ValueList docs;
        for (const auto &d : o.value)
            docs.append(wire::snapshotToValue(d));
        mustTravel(Value(ValueMap{{"docs", docs}}));
    }
    // Runs even when the query was refused. Its result is ignored: only a crash or a missing
    // answer matters here.
    wait<qint64>([&](auto done) { service.count(q, done); });
}

// One step of a script: [kind, payload].
void step(const Value &op, QList<QPair<DocumentService *, cloud::backend::ListenerId>> &listeners)
{
    auto &p = project();
    // A malformed step is skipped and the rest of the script still runs.
    if (!op.isList() || op.list().size() != 2)
        return;
    // The lowest bit picks the service, the rest the action: 7 is odd, so admin, and 7 / 2 % 4 = 3
    // opens a listener; 2 is the teacher's query. Negative kinds may match no case: -2 gives -1
    // and does nothing.
    const qint64 kind = op.list()[0].toInt();
    const Value &payload = op.list()[1];
    DocumentService &who = kind % 2 ? *p.admin : *p.teacher;
    switch (kind / 2 % 4) {
    case 0:
        if (const auto writes = wire::writesFromValue(payload))
            commit(who, *writes);
        break;
    case 1:
        if (const auto q = wire::QuerySpec::fromValue(payload))
            query(who, *q);
        break;
    case 2: wait<cloud::DocumentSnapshot>([&](auto done) { who.get(payload.toString(), done); }); break;
    case 3:
        // A payload that does not decode as a query is taken as a document path. The service is
        // stored with the id because the listener must be stopped on the one that issued it.
        if (const auto q = wire::QuerySpec::fromValue(payload))
            listeners.append({&who, who.listenQuery(*q, [](const auto &) {})});
        else
            listeners.append({&who, who.listenDocument(payload.toString(), [](const auto &) {})});
        break;
    }
}

QByteArray encoded(const Value &v) { return veyra::Codec::standard().encode(v); }

void writeSeeds(const QString &dir)
{
    using cloud::FieldValue::arrayUnion;
    using cloud::FieldValue::increment;
    using cloud::FieldValue::serverTimestamp;
    // One write of each kind, with nested maps, a dotted field path and server-computed values, to
    // give mutation a start in each branch.
    const Value writes = wire::writesToValue({
        {wire::Write::Kind::Set, "users/u1/items/a", {{"n", 1}, {"s", "x"}, {"m", ValueMap{{"a", ValueList{1, 2.5}}}}}},
        {wire::Write::Kind::Merge, "users/u1/items/a", {{"m", ValueMap{{"b", serverTimestamp()}}}}},
        {wire::Write::Kind::Update, "users/u1/items/a", {{"m.a", arrayUnion({3})}, {"n", increment(qint64(2))}}},
        {wire::Write::Kind::Create, "users/u1/items/b", {{"n", 2}, {"s", "\xef\xbb\xbfy"}}},
        {wire::Write::Kind::Delete, "users/u1/items/c", {}},
    });
    wire::QuerySpec q;
    q.collection = "users/u1/items";
    q.filters = {{"n", ">=", Value(1)}, {"s", "in", Value(ValueList{"x", "y"})}, {"m.a", "array-contains", Value(2.5)}};
    q.orders = {{"s", true}};
    q.limit = 5;
    ValueMap deep{{"leaf", 1}};
    // Gives 22 maps, counting the one with the leaf. Taking value("d") below strips the outermost,
    // so the document's fields are the first of 21.
    for (int i = 0; i < 21; ++i)
        deep = ValueMap{{"d", deep}};
    const Value deepWrite =
        wire::writesToValue({{wire::Write::Kind::Set, "users/u1/items/deep", deep.value("d").map()}});
    // The script's kinds are, in order, the teacher's commit, an administrator's query listener,
    // the teacher's query and read, an administrator's commit, and the teacher's listener on
    // another user's document.
    const QList<QByteArray> seeds{
        encoded(writes),
        encoded(q.toValue()),
        encoded(deepWrite),
        encoded(Value(ValueList{Value(ValueList{0, writes}), Value(ValueList{7, q.toValue()}),
                                Value(ValueList{2, q.toValue()}), Value(ValueList{4, "users/u1/items/a"}),
                                Value(ValueList{1, writes}), Value(ValueList{6, "users/u2"})})),
    };
    for (int i = 0; i < seeds.size(); ++i) {
        QFile f(QDir(dir).filePath(QStringLiteral("seed%1").arg(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(seeds[i]) != seeds[i].size())
            std::exit(1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Comes before the seeds are encoded or an input is decoded, so both go through the codec in
    // the same state.
    cloud::registerCloudExtensions();
    // With the variable set, the program only writes the seeds and ends; no fuzzing takes place.
    if (const char *seeds = std::getenv("KORVANE_FUZZ_SEEDS")) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto v =
        veyra::Codec::standard().decode(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!v)
        return 0;
    auto &p = project();
    // The first input that decodes creates the project and, as || stops early, is not counted.
    // After that each 4000th decoded input starts an empty one.
    if (!p.admin || ++p.inputs % 4000 == 0)
        p.renew();
    // The order decides what an input means: a list is run as a script only if it reads neither as
    // writes nor as a query.
    if (const auto writes = wire::writesFromValue(*v)) {
        commit(*p.teacher, *writes);
        commit(*p.admin, *writes);
    } else if (const auto q = wire::QuerySpec::fromValue(*v)) {
        query(*p.teacher, *q);
        query(*p.admin, *q);
    } else if (v->isList()) {
        QList<QPair<DocumentService *, cloud::backend::ListenerId>> listeners;
        for (const Value &op : v->list())
            step(op, listeners);
        // Listeners stay open through the whole script so that its later commits reach them. They
        // are stopped here because the services live on into the next input.
        for (const auto &[service, id] : listeners)
            service->stopListening(id);
    }
    return 0;
}
