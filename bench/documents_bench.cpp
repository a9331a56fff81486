// The local document database: a filtered, ordered query over 10,000
// documents, a count, a write seen by a live query, a read behind a write,
// and a 500-write batch with the share of its limit checks, beside plain
// SQLite reads of the same rows.
#include "cloud_bridge/local/document_limits.h"
#include "cloud_bridge/local/local_document_service.h"
#include "cloud_bridge/local/query_engine.h"
#include "veyra/codec.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <future>
#include <thread>

using cloud::Value;
using cloud::ValueMap;
using cloud::wire::QuerySpec;
using cloud::wire::Write;

namespace {

constexpr int kDocs = 10000;
const QString kCollection = QStringLiteral("users/u1/items");

class AdminIdentity : public cloud::backend::Identity {
public:
    QString currentUid() const override { return QStringLiteral("u1"); }
};

template <typename T, typename Start>
cloud::backend::Outcome<T> wait(Start start)
{
    std::promise<cloud::backend::Outcome<T>> p;
    start([&p](cloud::backend::Outcome<T> o) { p.set_value(std::move(o)); });
    return p.get_future().get();
}

ValueMap item(int i)
{
    return {{"grade", QStringLiteral("g%1").arg(i % 10)},
            {"year", 2020 + i % 5},
            {"score", double(QRandomGenerator::global()->bounded(100000)) / 100},
            {"title", QStringLiteral("Lesson %1").arg(i)},
            {"tags", cloud::ValueList{"a", "b"}}};
}

QuerySpec filteredOrdered()
{
    QuerySpec q;
    q.collection = kCollection;
    q.filters = {{"grade", "==", Value("g3")}, {"year", ">=", Value(2022)}};
    q.orders = {{"year", false}, {"score", true}};
    return q;
}

struct Project {
    QTemporaryDir dir;
    std::shared_ptr<cloud::backend::DocumentService> service;
    Project()
    {
        service = cloud::local::makeLocalDocumentService(dir.path(), std::make_shared<AdminIdentity>());
        for (int from = 0; from < kDocs; from += 500) {
            QList<Write> writes;
            for (int i = from; i < from + 500; ++i)
                writes.append({Write::Kind::Set, kCollection + QStringLiteral("/d%1").arg(i), item(i)});
            wait<cloud::Timestamp>([&](auto done) { service->commit(writes, done); });
        }
    }
};

Project &project()
{
    static Project p;
    return p;
}

// Warm: the collection is in memory; includes the hop to the worker thread and back.
void BM_FilteredOrderedQuery10k(benchmark::State &state)
{
    auto &p = project();
    const QuerySpec q = filteredOrdered();
    size_t n = 0;
    for (auto _ : state) {
        auto o = wait<QList<cloud::DocumentSnapshot>>([&](auto done) { p.service->query(q, done); });
        n = size_t(o.value.size());
        benchmark::DoNotOptimize(o);
    }
    state.counters["results"] = double(n);
}
BENCHMARK(BM_FilteredOrderedQuery10k)->Unit(benchmark::kMicrosecond);

// The query engine alone, on the collection in memory, on this thread.
void BM_QueryEngine10k(benchmark::State &state)
{
    cloud::local::Collection c(kCollection);
    for (int i = 0; i < kDocs; ++i)
        c.put(QStringLiteral("d%1").arg(i),
              std::make_shared<cloud::local::StoredDocument>(cloud::local::StoredDocument{item(i), 0, 0}));
    cloud::local::PreparedQuery q;
    cloud::local::PreparedQuery::prepare(filteredOrdered(), &q);
    for (auto _ : state) {
        auto rows = q.run(c);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_QueryEngine10k)->Unit(benchmark::kMicrosecond);

// The same query with a limit of 20.
void BM_FilteredOrderedLimitedQuery10k(benchmark::State &state)
{
    auto &p = project();
    QuerySpec q = filteredOrdered();
    q.limit = 20;
    for (auto _ : state) {
        auto o = wait<QList<cloud::DocumentSnapshot>>([&](auto done) { p.service->query(q, done); });
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_FilteredOrderedLimitedQuery10k)->Unit(benchmark::kMicrosecond);

void BM_Count10k(benchmark::State &state)
{
    auto &p = project();
    const QuerySpec q = filteredOrdered();
    qint64 n = 0;
    for (auto _ : state)
        n = wait<qint64>([&](auto done) { p.service->count(q, done); }).value;
    state.counters["count"] = double(n);
}
BENCHMARK(BM_Count10k)->Unit(benchmark::kMicrosecond);

// One update of a document in the result of a live query: the commit comes
// back once the listener has the new result. Beside it, the same commit with
// no listener.
void writeOneScore(benchmark::State &state, bool listening)
{
    auto &p = project();
    std::atomic<int> snapshots{0};
    cloud::backend::ListenerId id = 0;
    if (listening) {
        id = p.service->listenQuery(filteredOrdered(), [&](cloud::backend::Outcome<QList<cloud::DocumentSnapshot>> o) {
            if (o.ok())
                ++snapshots;
        });
        while (snapshots == 0)
            std::this_thread::yield();
    }
    int round = 0;
    for (auto _ : state) {
        const QList<Write> writes{
            {Write::Kind::Update, kCollection + QStringLiteral("/d3"), {{"score", double(++round)}}}};
        if (!wait<cloud::Timestamp>([&](auto done) { p.service->commit(writes, done); }).ok())
            state.SkipWithError("commit failed");
    }
    if (listening) {
        p.service->stopListening(id);
        state.counters["snapshots"] = double(snapshots);
    }
}
void BM_WriteSeenByLiveQuery10k(benchmark::State &state) { writeOneScore(state, true); }
BENCHMARK(BM_WriteSeenByLiveQuery10k)->Unit(benchmark::kMicrosecond);
void BM_WriteUnwatched10k(benchmark::State &state) { writeOneScore(state, false); }
BENCHMARK(BM_WriteUnwatched10k)->Unit(benchmark::kMicrosecond);

// A read issued right behind a write that is not waited for, as the
// dashboard's load reads behind its last-active stamp: timed until the read
// is answered; the write's answer is awaited untimed.
void BM_ReadBehindAWrite10k(benchmark::State &state)
{
    auto &p = project();
    int round = 0;
    for (auto _ : state) {
        std::promise<bool> written;
        const QList<Write> writes{
            {Write::Kind::Update, kCollection + QStringLiteral("/d5"), {{"score", double(++round)}}}};
        p.service->commit(writes, [&written](cloud::backend::Outcome<cloud::Timestamp> o) { written.set_value(o.ok()); });
        auto o = wait<cloud::DocumentSnapshot>([&](auto done) { p.service->get(kCollection + "/d6", done); });
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        if (!written.get_future().get())
            state.SkipWithError("commit failed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadBehindAWrite10k)->Unit(benchmark::kMicrosecond);

// Cold: a new connection reads and decodes the collection first.
void BM_FilteredOrderedQuery10kCold(benchmark::State &state)
{
    auto &p = project();
    const QuerySpec q = filteredOrdered();
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = cloud::local::makeLocalDocumentService(p.dir.path(), std::make_shared<AdminIdentity>());
        state.ResumeTiming();
        auto o = wait<QList<cloud::DocumentSnapshot>>([&](auto done) { fresh->query(q, done); });
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FilteredOrderedQuery10kCold)->Unit(benchmark::kMillisecond)->Iterations(10);

// A lesson plan of about 1 KiB encoded: a few fields, a nested map, a list of maps.
ValueMap kibDocument(int i)
{
    ValueMap m = item(i);
    m.insert("notes", QString(780, QLatin1Char('n')));
    m.insert("plan", ValueMap{{"objective", QStringLiteral("Objective %1").arg(i)},
                              {"steps", cloud::ValueList{ValueMap{{"minutes", 10}, {"what", "Introduce"}},
                                                         ValueMap{{"minutes", 25}, {"what", "Practise"}},
                                                         ValueMap{{"minutes", 5}, {"what", "Review"}}}},
                              {"resources", cloud::ValueList{"board", "cards", "worksheet"}}});
    return m;
}

QList<Write> kibBatch(int round)
{
    QList<Write> writes;
    for (int i = 0; i < 500; ++i)
        writes.append({Write::Kind::Set, QStringLiteral("users/u1/batch/r%1-%2").arg(round).arg(i), kibDocument(i)});
    return writes;
}

// 500 new documents of 1 KiB in one commit.
void BM_Batch500(benchmark::State &state)
{
    auto &p = project();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Write> writes = kibBatch(round++);
        state.ResumeTiming();
        auto o = wait<cloud::Timestamp>([&](auto done) { p.service->commit(writes, done); });
        if (!o.ok())
            state.SkipWithError("commit failed");
    }
    state.counters["docBytes"] = double(veyra::Codec::standard().encode(Value(kibDocument(1))).size());
}
// The commit works on the service's thread: CPU time is the process's.
BENCHMARK(BM_Batch500)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The part of that commit spent checking the service's limits on the writes
// (the stored size is measured on the encoding the commit makes anyway).
void BM_LimitChecksOfBatch500(benchmark::State &state)
{
    const QList<Write> writes = kibBatch(0);
    for (auto _ : state)
        for (const Write &w : writes)
            benchmark::DoNotOptimize(cloud::local::checkWriteLimits(w));
}
BENCHMARK(BM_LimitChecksOfBatch500)->Unit(benchmark::kMicrosecond);

// Plain SQLite: every stored row of the collection, bodies not decoded.
void BM_PlainSqliteReadOfTheRows(benchmark::State &state)
{
    auto &p = project();
    sqlite3 *db = nullptr;
    sqlite3_open_v2((p.dir.path() + "/project.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, body FROM doc_documents WHERE parent = ?1", -1, &s, nullptr);
    const QByteArray parent = kCollection.toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(s, 1, parent.constData(), int(parent.size()), SQLITE_STATIC);
        size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            bytes += size_t(sqlite3_column_bytes(s, 1));
        sqlite3_reset(s);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqliteReadOfTheRows)->Unit(benchmark::kMicrosecond);

// Plain SQLite with the fields as indexed columns: the relational form of the query.
void BM_PlainSqliteIndexedQuery(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open_v2((dir.path() + "/plain.db").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE items(id TEXT PRIMARY KEY, grade TEXT, year INTEGER, score REAL, title TEXT);"
                 "CREATE INDEX items_q ON items(grade, year, score);BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?1, ?2, ?3, ?4, ?5)", -1, &ins, nullptr);
    for (int i = 0; i < kDocs; ++i) {
        const ValueMap m = item(i);
        const QByteArray id = QByteArray("d") + QByteArray::number(i), grade = m["grade"].toString().toUtf8(),
                         title = m["title"].toString().toUtf8();
        sqlite3_bind_text(ins, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, grade.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 3, m["year"].toInt());
        sqlite3_bind_double(ins, 4, m["score"].toDouble());
        sqlite3_bind_text(ins, 5, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, grade, year, score, title FROM items WHERE grade = 'g3' AND year >= 2022 "
                       "ORDER BY year, score DESC, id DESC",
                       -1, &q, nullptr);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(q) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(q);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqliteIndexedQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
