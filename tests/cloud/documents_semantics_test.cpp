// The database's semantics, each case run twice: through the app-side client
// and the bridge's channels, and straight against the local service.
#include "documents_fixture.h"

#include <cmath>
#include <limits>

using namespace korvane::test;
using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using cloud::wire::QuerySpec;
using cloud::wire::Write;
namespace FieldValue = cloud::FieldValue;

namespace {

// Client goes through h.db, Service calls h.service directly. The same expectations must hold for
// both, so a failure on Client alone points at the layers in between.
enum class Route { Client, Service };

// A common shape for the answers of both routes, so the cases need not know which one ran. A call
// fills in its own part and leaves the rest at the defaults: ids for a query, count for a count,
// doc for a get.
struct Reply {
    QString error;  // code, empty on success
    QStringList ids;
    qint64 count = 0;
    cloud::DocumentSnapshot doc;
};

// One way of reaching the database.
class Driver {
public:
    // Keeps a reference to the harness, which must therefore outlive the driver.
    Driver(Route route, DocumentsHarness &h) : route_(route), h_(h) {}

    // Returns the matching ids in result order, since the cases check order as well as content.
    // The service reports failure as a value and the client by throwing; both end up in the error
    // field.
    Reply query(const QuerySpec &q)
    {
        Reply r;
        if (route_ == Route::Service) {
            auto o = awaitService<QList<cloud::DocumentSnapshot>>([&](auto done) { h_.service->query(q, done); });
            if (o.error)
                r.error = o.error->code;
            for (const auto &d : o.value)
                r.ids.append(d.id);
            return r;
        }
        // Only FirestoreException is turned into a code. Any other exception escapes and fails the
        // test, as it would not be an answer of the database.
        try {
            for (const auto &d : runTask(toClient(q).get()).docs)
                r.ids.append(d.id);
        } catch (const cloud::FirestoreException &e) {
            r.error = e.code();
        }
        return r;
    }

    // Uses the same query translation as query(), so a filter or limit means the same for both.
    Reply count(const QuerySpec &q)
    {
        Reply r;
        if (route_ == Route::Service) {
            auto o = awaitService<qint64>([&](auto done) { h_.service->count(q, done); });
            r.error = o.error ? o.error->code : QString();
            r.count = o.value;
            return r;
        }
        try {
            r.count = runTask(toClient(q).count());
        } catch (const cloud::FirestoreException &e) {
            r.error = e.code();
        }
        return r;
    }

    // A missing document is not an error here: the reply then has an empty code and a doc whose
    // exists is false.
    Reply get(const QString &path)
    {
        Reply r;
        if (route_ == Route::Service) {
            auto o = awaitService<cloud::DocumentSnapshot>([&](auto done) { h_.service->get(path, done); });
            r.error = o.error ? o.error->code : QString();
            r.doc = o.value;
            return r;
        }
        try {
            r.doc = runTask(h_.db->doc(path).get());
        } catch (const cloud::FirestoreException &e) {
            r.error = e.code();
        }
        return r;
    }

    // The error code of a commit, empty on success.
    QString commit(const QList<Write> &writes)
    {
        // The service takes the list of writes as it is, in one call, whether it holds one write
        // or five hundred.
        if (route_ == Route::Service) {
            auto o = awaitService<Timestamp>([&](auto done) { h_.service->commit(writes, done); });
            return o.error ? o.error->code : QString();
        }
        // A lone write goes through the document's own set, update or remove, and several go
        // through a batch. In this way the cases with one write and those with more exercise both
        // client interfaces.
        if (writes.size() == 1) {
            const Write &w = writes[0];
            const auto ref = h_.db->doc(w.path);
            switch (w.kind) {
            case Write::Kind::Set: return errorOf(ref.set(w.data));
            case Write::Kind::Merge: return errorOf(ref.set(w.data, cloud::SetOptions::merge()));
            case Write::Kind::Update: return errorOf(ref.update(w.data));
            case Write::Kind::Delete: return errorOf(ref.remove());
            case Write::Kind::Create: break;
            }
        }
        // Writes are added in list order, which matters because a later write in a batch works on
        // the result of an earlier one.
        auto batch = h_.db->batch();
        for (const Write &w : writes) {
            const auto ref = h_.db->doc(w.path);
            if (w.kind == Write::Kind::Update)
                batch.update(ref, w.data);
            else if (w.kind == Write::Kind::Delete)
                batch.remove(ref);
            else
                batch.set(ref, w.data, w.kind == Write::Kind::Merge ? cloud::SetOptions::merge() : cloud::SetOptions());
        }
        return errorOf(batch.commit());
    }

private:
    // Rebuilds the plain description with the client's query builder. The builder calls return the
    // extended query, so each result has to be assigned back or the filter would be lost.
    cloud::Query toClient(const QuerySpec &q)
    {
        cloud::Query query = h_.db->collection(q.collection);
        for (const auto &f : q.filters)
            query = query.where(f.field, f.op, f.value);
        for (const auto &o : q.orders)
            query = query.orderBy(o.field, o.descending);
        // Tests whether a limit is present, not whether it is nonzero. A limit of 0 must get
        // through, as it means no results, and so must -1, which has to be refused by the database
        // and not dropped here.
        if (q.limit)
            query = query.limit(*q.limit);
        return query;
    }

    Route route_;
    DocumentsHarness &h_;
};

// Each test written with TEST_P on this fixture runs once per route, with its own harness. Seeding
// goes through the harness on both routes; the calls being tested go through the driver.
class Semantics : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override { driver = std::make_unique<Driver>(GetParam(), h); }
    void seed(const QString &collection, const QList<std::pair<QString, ValueMap>> &docs)
    {
        for (const auto &[id, data] : docs)
            h.seed(collection + QLatin1Char('/') + id, data);
    }
    // Declared before the driver that refers to it, so that it is destroyed after the driver.
    DocumentsHarness h;
    std::unique_ptr<Driver> driver;
};

// A query with no filters, no orders and no limit. The helpers below take a query by value and
// return it with one part added, so they can be nested: limit(orderBy(on(c), "v"), 4) reads from
// the inside out.
QuerySpec on(const QString &collection) { return QuerySpec{collection, {}, {}, {}}; }
QuerySpec where(QuerySpec q, const QString &f, const QString &op, const Value &v)
{
    q.filters.append({f, op, v});
    return q;
}
QuerySpec orderBy(QuerySpec q, const QString &f, bool desc = false)
{
    q.orders.append({f, desc});
    return q;
}
QuerySpec limit(QuerySpec q, qint64 n)
{
    q.limit = n;
    return q;
}

const QString kItems = QStringLiteral("users/u1/items");
const QString kPeople = QStringLiteral("users/u1/people");
// The field name that stands for the document's id in a filter.
const QString kId = cloud::wire::kDocumentIdField;

// Gives n different integers from 1000 up. The tests use at most 31 of them, so they stay below
// the seeded years and a list made from them matches nobody by accident.
ValueList numbers(int n)
{
    ValueList l;
    for (int i = 0; i < n; ++i)
        l.append(Value(qint64(1000 + i)));
    return l;
}

}  // namespace

TEST_P(Semantics, OrdersAcrossTypesAndFiltersWithinATypeGroup)
{
    // One document for each kind of value, with ids from a to o in the order written. Document o
    // has no v at all, which is not the same as a, where v is null: ordering by v keeps a and
    // leaves o out.
    seed(kItems, {
                     {"a", {{"v", Value()}}},
                     {"b", {{"v", false}}},
                     {"c", {{"v", true}}},
                     {"d", {{"v", qint64(1)}}},
                     {"e", {{"v", 1.0}}},
                     {"f", {{"v", 2.5}}},
                     {"g", {{"v", qint64(-3)}}},
                     {"h", {{"v", std::nan("")}}},
                     {"i", {{"v", Timestamp(100, 0).toValue()}}},
                     {"j", {{"v", "abc"}}},
                     {"k", {{"v", "B"}}},
                     {"l", {{"v", QByteArray("\x01")}}},
                     {"m", {{"v", ValueList{1, 2}}}},
                     {"n", {{"v", ValueMap{{"x", 1}}}}},
                     {"o", {{"w", 1}}},
                 });
    // The expected order of types is null, booleans, numbers, timestamps, strings, bytes, arrays,
    // maps. NaN sorts below the other numbers, so "<= 1.0" gives h, g, d, e. Documents d and e
    // hold 1 and 1.0, which are equal, so their ids decide. A range stays within the type of its
    // bound: "> 0" finds d, e and f, but neither the timestamp nor the strings.
    const struct {
        const char *name;
        QuerySpec query;
        QStringList ids;
    } cases[] = {
        {"all types in order, the field's absence excludes",
         orderBy(on(kItems), "v"),
         {"a", "b", "c", "h", "g", "d", "e", "f", "i", "k", "j", "l", "m", "n"}},
        {"descending, ties by id descending", limit(orderBy(on(kItems), "v", true), 4), {"n", "m", "l", "j"}},
        {"1 equals 1.0", where(on(kItems), "v", "==", 1.0), {"d", "e"}},
        {"a number range sees numbers only", where(on(kItems), "v", ">", qint64(0)), {"d", "e", "f"}},
        {"int against double bound", where(on(kItems), "v", "<=", 1.0), {"h", "g", "d", "e"}},
        {"a string range sees strings only, in byte order", where(on(kItems), "v", ">=", "B"), {"k", "j"}},
        {"equality on null", where(on(kItems), "v", "==", Value()), {"a"}},
        {"timestamps are not numbers", where(on(kItems), "v", ">", Timestamp(0, 0).toValue()), {"i"}},
        {"default order is by id", limit(on(kItems), 3), {"a", "b", "c"}},
    };
    for (const auto &c : cases) {
        // Ids are compared as a list, so a right set in the wrong order fails too.
        const Reply r = driver->query(c.query);
        EXPECT_EQ(r.error, QString()) << c.name;
        EXPECT_EQ(r.ids, c.ids) << c.name;
    }
}

TEST_P(Semantics, StringsCompareInUtf8ByteOrder)
{
    // UTF-16 order would put the emoji (a surrogate pair) before U+FF5E.
    seed(kItems, {{"n1", {{"s", "z"}}},
                  {"n2", {{"s", "\u00e9"}}},
                  {"n3", {{"s", "\u0d9a"}}},
                  {"n4", {{"s", "\U0001F600"}}},
                  {"n5", {{"s", "\uff5e"}}}});
    // The first UTF-8 bytes decide here: 7A for z, then C3, E0, EF for U+FF5E and F0 for the
    // emoji. In UTF-16 the emoji starts with D83D, which is below FF5E, and n4 and n5 would change
    // places.
    EXPECT_EQ(driver->query(orderBy(on(kItems), "s")).ids, (QStringList{"n1", "n2", "n3", "n5", "n4"}));
}

TEST_P(Semantics, FiltersOrdersLimitsAndCounts)
{
    // The gaps are deliberate. Only p4 and p5 have start and end, those two have no score, p5 has
    // no tags, and the tags of p3 are an empty array. Filters and orders on such fields must leave
    // the others out.
    seed(
        kPeople,
        {
            {"p1", {{"grade", "10"}, {"subject", "math"}, {"year", 2024}, {"tags", ValueList{"a", "b"}}, {"score", 5}}},
            {"p2", {{"grade", "10"}, {"subject", "sci"}, {"year", 2024}, {"tags", ValueList{"b"}}, {"score", 7.5}}},
            {"p3", {{"grade", "11"}, {"subject", "math"}, {"year", 2025}, {"tags", ValueList{}}, {"score", 3}}},
            {"p4",
             {{"grade", "10"},
              {"subject", "math"},
              {"year", 2025},
              {"tags", ValueList{"a"}},
              {"start", 10},
              {"end", 20}}},
            {"p5", {{"grade", "10"}, {"subject", "math"}, {"year", 2023}, {"start", 5}, {"end", 30}}},
        });
    // Exactly 30 values, 29 that match nobody and then 2023, the year of p5. It is the longest
    // list that "in" accepts, and the match at its end shows that the list is used in full.
    ValueList thirty = numbers(29);
    thirty.append(Value(qint64(2023)));
    // With ranges on start and end, the result is ordered by end first, as "end" sorts before
    // "start": p4 with 20 precedes p5 with 30, while start alone would give p5 first. Descending
    // order also turns the ties round, so the years give p4, p3, p2, p1, p5. For "in" on ids,
    // results follow id order and not the list, and the unknown p9 is passed over.
    const struct {
        const char *name;
        QuerySpec query;
        QStringList ids;
        QString error;
    } cases[] = {
        {"equality on two fields",
         where(where(on(kPeople), "grade", "==", "10"), "subject", "==", "math"),
         {"p1", "p4", "p5"}},
        {"equality on three fields",
         where(where(where(on(kPeople), "grade", "==", "10"), "subject", "==", "math"), "year", "==", 2025),
         {"p4"}},
        {"ranges on two fields", where(where(on(kPeople), "start", "<", 15), "end", ">=", 25), {"p5"}},
        {"two ranges order by the fields' names",
         where(where(on(kPeople), "start", "<=", 10), "end", ">=", 20),
         {"p4", "p5"}},
        {"a range excludes documents without the field", where(on(kPeople), "start", ">", 0), {"p5", "p4"}},
        {"array-contains", where(on(kPeople), "tags", "array-contains", "a"), {"p1", "p4"}},
        {"in", where(on(kPeople), "grade", "in", ValueList{"11", "12"}), {"p3"}},
        {"in matches numbers across int and double", where(on(kPeople), "year", "in", ValueList{2024.0}), {"p1", "p2"}},
        {"in with 30 values", where(on(kPeople), "year", "in", thirty), {"p5"}},
        {"in with 31 values", where(on(kPeople), "year", "in", numbers(31)), {}, "invalid-argument"},
        {"in with no values", where(on(kPeople), "year", "in", ValueList{}), {}, "invalid-argument"},
        {"document id in", where(on(kPeople), kId, "in", ValueList{"p4", "p9", "p2"}), {"p2", "p4"}},
        {"document id range", where(where(on(kPeople), kId, ">=", "p2"), kId, "<", "p4"), {"p2", "p3"}},
        {"document id range, both ends included",
         where(where(on(kPeople), kId, ">=", "p4"), kId, "<=", "p5"),
         {"p4", "p5"}},
        {"document id must be plain", where(on(kPeople), kId, "==", "a/b"), {}, "invalid-argument"},
        {"order excludes documents without the field", orderBy(on(kPeople), "score", true), {"p2", "p1", "p3"}},
        {"descending ties by id descending", orderBy(on(kPeople), "year", true), {"p4", "p3", "p2", "p1", "p5"}},
        {"limit after order, ties by id", limit(orderBy(on(kPeople), "year"), 2), {"p5", "p1"}},
        {"limit 0", limit(on(kPeople), 0), {}},
        {"negative limit", limit(on(kPeople), -1), {}, "invalid-argument"},
        {"unknown operator", where(on(kPeople), "year", "!~", 1), {}, "invalid-argument"},
        {"empty field path segment", where(on(kPeople), "a..b", "==", 1), {}, "invalid-argument"},
    };
    for (const auto &c : cases) {
        // A refused query must also return no ids, which is why both fields are compared in each
        // case.
        const Reply r = driver->query(c.query);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.ids, c.ids) << c.name;
    }
    // Four people are in grade 10, all but p3. With a limit of 2 the count stops at 2, so a limit
    // applies to counting too. A collection without documents counts 0.
    EXPECT_EQ(driver->count(where(on(kPeople), "grade", "==", "10")).count, 4);
    EXPECT_EQ(driver->count(limit(where(on(kPeople), "grade", "==", "10"), 2)).count, 2);
    EXPECT_EQ(driver->count(on(QStringLiteral("users/u1/nothing"))).count, 0);
    EXPECT_EQ(driver->count(where(on(kPeople), "year", "in", numbers(31))).error, "invalid-argument");
}

TEST_P(Semantics, WritesMergeUpdateAndTransform)
{
    // The largest 64-bit integer. Adding 1 must leave it unchanged and not wrap round to a
    // negative number.
    const qint64 big = std::numeric_limits<qint64>::max();
    // The common starting document. Its nested map b shows the difference between the writes:
    // giving {d: 2} for b leaves only d after a set, but c and d after a merge.
    const ValueMap base{{"a", 1}, {"b", ValueMap{{"c", 1}}}};
    // All cases write to the same document, so the loop below has to clear it between them.
    const auto W = [](Write::Kind k, ValueMap d) { return Write{k, QStringLiteral("users/u1/w/doc"), std::move(d)}; };
    using K = Write::Kind;
    // No map before or after means that the document is absent. The state after is checked for
    // refused writes as well, where it must equal the one before. In the array union case, [1,
    // "a"] gains only one 2: "a" is there already, the second 2 repeats the first, and 1.0 equals
    // 1.
    const struct {
        const char *name;
        std::optional<ValueMap> before;
        Write write;
        std::optional<ValueMap> after;  // none: absent
        QString error;
    } cases[] = {
        {"set replaces", base, W(K::Set, {{"b", ValueMap{{"d", 2}}}}), ValueMap{{"b", ValueMap{{"d", 2}}}}},
        {"merge merges nested maps", base, W(K::Merge, {{"b", ValueMap{{"d", 2}}}}),
         ValueMap{{"a", 1}, {"b", ValueMap{{"c", 1}, {"d", 2}}}}},
        {"merge of an empty map replaces it", base, W(K::Merge, {{"b", ValueMap{}}}),
         ValueMap{{"a", 1}, {"b", ValueMap{}}}},
        {"merge creates", std::nullopt, W(K::Merge, {{"x", 1}}), ValueMap{{"x", 1}}},
        {"merge deletes a field", base, W(K::Merge, {{"a", FieldValue::deleteField()}}),
         ValueMap{{"b", ValueMap{{"c", 1}}}}},
        {"update by dotted paths", base, W(K::Update, {{"b.c", 5}, {"b.e.f", 1}}),
         ValueMap{{"a", 1}, {"b", ValueMap{{"c", 5}, {"e", ValueMap{{"f", 1}}}}}}},
        {"update with a map replaces the map", base, W(K::Update, {{"b", ValueMap{{"z", 1}}}}),
         ValueMap{{"a", 1}, {"b", ValueMap{{"z", 1}}}}},
        {"update deletes a nested field", base, W(K::Update, {{"b.c", FieldValue::deleteField()}}),
         ValueMap{{"a", 1}, {"b", ValueMap{}}}},
        {"update of a missing document", std::nullopt, W(K::Update, {{"a", 1}}), std::nullopt, "not-found"},
        {"delete in a plain set", base, W(K::Set, {{"a", FieldValue::deleteField()}}), base, "invalid-argument"},
        {"bad field path", base, W(K::Update, {{"b..c", 1}}), base, "invalid-argument"},
        {"a field value inside an array", base, W(K::Set, {{"l", ValueList{FieldValue::serverTimestamp()}}}), base,
         "invalid-argument"},
        {"delete", base, W(K::Delete, {}), std::nullopt},
        {"delete of a missing document", std::nullopt, W(K::Delete, {}), std::nullopt},
        {"increment int by int stays int", ValueMap{{"n", 1}}, W(K::Update, {{"n", FieldValue::increment(qint64(2))}}),
         ValueMap{{"n", qint64(3)}}},
        {"increment int by double", ValueMap{{"n", 1}}, W(K::Update, {{"n", FieldValue::increment(0.5)}}),
         ValueMap{{"n", 1.5}}},
        {"increment double by int", ValueMap{{"n", 1.5}}, W(K::Update, {{"n", FieldValue::increment(qint64(1))}}),
         ValueMap{{"n", 2.5}}},
        {"increment a missing field", ValueMap{}, W(K::Merge, {{"n", FieldValue::increment(qint64(4))}}),
         ValueMap{{"n", qint64(4)}}},
        {"increment a text", ValueMap{{"n", "x"}}, W(K::Update, {{"n", FieldValue::increment(qint64(4))}}),
         ValueMap{{"n", qint64(4)}}},
        {"increment saturates", ValueMap{{"n", big}}, W(K::Update, {{"n", FieldValue::increment(qint64(1))}}),
         ValueMap{{"n", big}}},
        {"array union adds what is missing, once", ValueMap{{"t", ValueList{1, "a"}}},
         W(K::Update, {{"t", FieldValue::arrayUnion({"a", 2, 2, 1.0})}}), ValueMap{{"t", ValueList{1, "a", 2}}}},
        {"array union on a non-array", ValueMap{{"t", 5}}, W(K::Update, {{"t", FieldValue::arrayUnion({"a"})}}),
         ValueMap{{"t", ValueList{"a"}}}},
        {"array remove takes every copy", ValueMap{{"t", ValueList{1, 2, 1.0, "a"}}},
         W(K::Update, {{"t", FieldValue::arrayRemove({1})}}), ValueMap{{"t", ValueList{2, "a"}}}},
        {"array remove on a missing field", ValueMap{}, W(K::Merge, {{"t", FieldValue::arrayRemove({1})}}),
         ValueMap{{"t", ValueList{}}}},
    };
    for (const auto &c : cases) {
        // Brings each case to the same start, an absent document, whatever the last one left. The
        // document is created first, so the delete has something to remove, and the ASSERT stops
        // the test if that fails, as the later cases would then mean nothing.
        h.seed(c.write.path, {});
        ASSERT_EQ(driver->commit({Write{Write::Kind::Delete, c.write.path, {}}}), QString());
        // Seeded after the delete. Cases without a map here run against a document that does not
        // exist, such as the update that must give "not-found".
        if (c.before)
            h.seed(c.write.path, *c.before);
        EXPECT_EQ(driver->commit({c.write}), c.error) << c.name;
        const Reply r = driver->get(c.write.path);
        EXPECT_EQ(r.doc.exists, c.after.has_value()) << c.name;
        if (c.after) {
            // Compares the whole document, so fields that should have stayed or gone are covered,
            // not just the one that was written.
            EXPECT_EQ(Value(r.doc.data), Value(*c.after))
                << c.name << ": " << Value(r.doc.data).debugString().toStdString();
        }
    }
}

TEST_P(Semantics, ServerTimestampIsOneTimePerCommit)
{
    // Two placeholders in one document, one of them inside a map, to see that nested ones are
    // replaced with the same time as well.
    const ValueMap stamped{{"at", FieldValue::serverTimestamp()},
                           {"nested", ValueMap{{"at", FieldValue::serverTimestamp()}}}};
    // A set and a merge in one commit, so the shared time has to hold across documents and kinds
    // of write.
    ASSERT_EQ(driver->commit({Write{Write::Kind::Set, "users/u1/t/a", stamped},
                              Write{Write::Kind::Merge, "users/u1/t/b", stamped}}),
              QString());
    const auto a = driver->get("users/u1/t/a").doc, b = driver->get("users/u1/t/b").doc;
    // Stops here if the placeholder was stored as it is, because the lines below read the field as
    // a timestamp.
    ASSERT_TRUE(Timestamp::isTimestamp(a.get("at")));
    EXPECT_EQ(a.get("at"), b.get("at"));
    EXPECT_EQ(a.get("at"), a.get("nested.at"));
    const qint64 ms = Timestamp::fromValue(a.get("at")).toMillisecondsSinceEpoch();
    // The time is compared with the clock of this process, with five seconds of leeway for a slow
    // run.
    EXPECT_LE(std::abs(ms - QDateTime::currentMSecsSinceEpoch()), 5000);

    ASSERT_EQ(driver->commit({Write{Write::Kind::Update, "users/u1/t/a", {{"at", FieldValue::serverTimestamp()}}}}),
              QString());
    // The snapshot b still holds the time of the first commit. The comparison is strict, so two
    // commits in quick succession must get different times, the later one greater.
    EXPECT_TRUE(Timestamp::fromValue(b.get("at")) < Timestamp::fromValue(driver->get("users/u1/t/a").doc.get("at")));
}

TEST_P(Semantics, ValuesKeepTheirTypes)
{
    // Values that a careless conversion would change: 3 beside 3.0, a timestamp with a fraction of
    // a second, an integer beyond 32 bits, text outside ASCII, and bytes that are not valid UTF-8.
    // The byte array is given its length because the literal starts with a zero byte and would
    // otherwise end there.
    const ValueMap data{{"i", qint64(3)},
                        {"d", 3.0},
                        {"t", Timestamp(1700000000, 123456000).toValue()},
                        {"big", qint64(1) << 60},
                        {"s", "සිංහල"},
                        {"b", QByteArray("\0\xff", 2)},
                        {"l", ValueList{1, 1.0, Value()}}};
    ASSERT_EQ(driver->commit({Write{Write::Kind::Set, "users/u1/t/types", data}}), QString());
    const Value back(driver->get("users/u1/t/types").doc.data);
    EXPECT_EQ(back, Value(data)) << back.debugString().toStdString();
    // Asked directly, so the test does not depend on whether comparing values tells 3 from 3.0.
    EXPECT_TRUE(back["i"].isInt());
    EXPECT_TRUE(back["d"].isDouble());
}

TEST_P(Semantics, ABatchIsAllOrNothing)
{
    // The failing update stands last, after two writes that are valid by themselves. If the writes
    // were applied one by one, x and y would already be stored when it fails.
    const QList<Write> refused{
        Write{Write::Kind::Set, "users/u1/b/x", {{"v", 1}}},
        Write{Write::Kind::Set, "users/u1/b/y", {{"v", 2}}},
        Write{Write::Kind::Update, "users/u1/b/missing", {{"v", 3}}},
    };
    EXPECT_EQ(driver->commit(refused), "not-found");
    EXPECT_FALSE(driver->get("users/u1/b/x").doc.exists);
    EXPECT_FALSE(driver->get("users/u1/b/y").doc.exists);

    // One more than a commit may hold. The count of 0 afterwards shows that the first 500 were not
    // written either, and that nothing is left of the batch above.
    QList<Write> tooMany;
    for (int i = 0; i < 501; ++i)
        tooMany.append(Write{Write::Kind::Set, QStringLiteral("users/u1/b/d%1").arg(i), {{"v", i}}});
    EXPECT_EQ(driver->commit(tooMany), "invalid-argument");
    EXPECT_EQ(driver->count(on("users/u1/b")).count, 0);
    // Taking away d500 leaves d0 to d499, exactly 500, and the same list is now accepted.
    tooMany.removeLast();
    EXPECT_EQ(driver->commit(tooMany), QString());
    EXPECT_EQ(driver->count(on("users/u1/b")).count, 500);

    // Later writes in a batch see the earlier ones.
    EXPECT_EQ(driver->commit({Write{Write::Kind::Set, "users/u1/b/z", {{"n", 1}}},
                              Write{Write::Kind::Update, "users/u1/b/z", {{"n", FieldValue::increment(qint64(1))}}}}),
              QString());
    EXPECT_EQ(driver->get("users/u1/b/z").doc.get("n"), Value(qint64(2)));
}

TEST_P(Semantics, PathsMustNameDocumentsAndCollections)
{
    // A document path has an even number of segments and a collection path an odd number, so
    // users/u1/t cannot be read as a document, nor users/u1 queried as a collection.
    EXPECT_EQ(driver->get("users/u1/t").error, "invalid-argument");
    EXPECT_EQ(driver->get("users//t/x").error, "invalid-argument");
    EXPECT_EQ(driver->query(on("users/u1")).error, "invalid-argument");
    // Four segments, so the count is right for a document. It is the ".." that is refused, and it
    // is not resolved to users/u2.
    EXPECT_EQ(driver->commit({Write{Write::Kind::Set, "users/u1/../u2", {{"v", 1}}}}), "invalid-argument");
}

// The generated name becomes part of the test's name, so a report says which route failed.
INSTANTIATE_TEST_SUITE_P(Routes, Semantics, ::testing::Values(Route::Client, Route::Service),
                         [](const auto &info) { return info.param == Route::Client ? "Client" : "Service"; });

TEST(DocumentsClient, AddUsesANewTwentyCharacterIdAndCreateRefusesAnExistingDocument)
{
    DocumentsHarness h;
    // The returned reference must name the stored document: the read further down goes through it
    // and has to find the text.
    const auto ref = runTask(h.db->collection("users/u1/notes").add({{"text", "hi"}}));
    EXPECT_EQ(ref.id().size(), 20);
    EXPECT_EQ(ref.parent().path(), "users/u1/notes");
    EXPECT_EQ(runTask(ref.get()).get("text"), Value("hi"));
    // A new id is drawn on each call, without anything being written.
    EXPECT_NE(h.db->collection("users/u1/notes").doc().id(), h.db->collection("users/u1/notes").doc().id());

    // Sent straight to the service. The document exists since the add above, so Create must refuse
    // it where a plain set would replace it.
    const auto o = awaitService<Timestamp>([&](auto done) {
        h.service->commit({Write{Write::Kind::Create, ref.path(), {{"text", "again"}}}}, done);
    });
    // The line below reads through the optional error, so the test may not go on without one.
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, "already-exists");
}

TEST(DocumentsClient, ReferencesAndErrors)
{
    DocumentsHarness h;
    // Collections and documents alternate along the chain, and parent() walks back the same way. A
    // top-level collection has no document above it, which is why a collection's parent is
    // optional.
    const auto doc = h.db->collection("users").doc("u1").collection("timetables").doc("t1");
    EXPECT_EQ(doc.path(), "users/u1/timetables/t1");
    EXPECT_EQ(doc.parent().parent()->path(), "users/u1");
    EXPECT_FALSE(h.db->collection("users").parent().has_value());

    try {
        // runTask passes the exception on. If none comes, FAIL ends the test, so a silent success
        // cannot pass.
        runTask(doc.update({{"a", 1}}));
        FAIL() << "update of a missing document succeeded";
    } catch (const cloud::FirestoreException &e) {
        EXPECT_EQ(e.code(), "not-found");
        // The text is the code, a colon and a message with the path, so a log entry shows which
        // document was meant.
        EXPECT_EQ(std::string(e.what()), "not-found: No document to update: users/u1/timetables/t1");
    }

    // Without a bridge every call is "unavailable".
    veyra::Engine bare;
    cloud::Firestore unbound(bare.appMessenger());
    EXPECT_EQ(errorOf(unbound.doc("users/u1/x/y").get()), "unavailable");
}

TEST(DocumentsClient, DocByIdRefusesIdsThatLeaveTheCollection)
{
    DocumentsHarness h;
    // A real document at the place where the id "a/inner/b" would lead if it were simply appended
    // to the collection's path. Were that to happen, the reads and writes below would reach it.
    h.seed("users/u1/edits/a/inner/b", {{"secret", 1}});
    h.seed("users/u1/edits/ok", {{"text", "kept"}});
    const auto edits = h.db->collection("users/u1/edits");
    EXPECT_EQ(runTask(edits.docById("ok").get()).get("text"), Value("kept"));
    EXPECT_FALSE(edits.docById("ok").refused());

    // Empty, containing a slash, one or two dots, or wrapped in double underscores. "____" counts
    // as wrapped with nothing in between.
    for (const QString id : {"", "a/inner/b", ".", "..", "__x__", "____", "/"}) {
        const auto ref = edits.docById(id);
        EXPECT_TRUE(ref.refused()) << id.toStdString();
        // Reading a refused reference gives a missing document and no error, so a caller can treat
        // a bad id like an unknown one. Writes do fail, since otherwise the data would be lost
        // without a word.
        const auto snapshot = runTask(ref.get());
        EXPECT_FALSE(snapshot.exists) << id.toStdString();
        EXPECT_TRUE(snapshot.data.isEmpty());
        EXPECT_EQ(errorOf(ref.set({{"text", "x"}}, cloud::SetOptions::merge())), "invalid-argument");
        EXPECT_EQ(errorOf(ref.update({{"text", "x"}})), "invalid-argument");
        EXPECT_EQ(errorOf(ref.remove()), "invalid-argument");
        // What hangs below a refused document is refused too.
        EXPECT_TRUE(runTask(ref.collection("inner").get()).empty());
        EXPECT_EQ(runTask(ref.collection("inner").count()), 0);
        EXPECT_EQ(errorOf(ref.collection("inner").add({{"x", 1}})), "invalid-argument");
        auto batch = h.db->batch();
        // One good write and one refused. The commit must fail as a whole, which the check after
        // the loop confirms for "fine".
        batch.set(edits.doc("fine"), {{"x", 1}}).set(ref, {{"x", 1}});
        EXPECT_EQ(errorOf(batch.commit()), "invalid-argument");
    }
    EXPECT_FALSE(runTask(edits.doc("fine").get()).exists);  // the batch wrote nothing
    // Near misses that remain ordinary ids: underscores on one side only or single ones, and dots
    // that do not make up exactly "." or "..". "__" is too short to have both a prefix and a
    // suffix, unlike "____" above.
    for (const QString id : {"_x_", "__x", "x__", "...", "a.b", "__"})
        EXPECT_FALSE(edits.docById(id).refused()) << id.toStdString();

    // A listener of a refused document hears once that there is none.
    int heard = 0;
    // Starts as true, so the check below passes only if the callback has really set it to false.
    bool existed = true;
    // Uses the id that would lead to the seeded document. The counter and flag are declared
    // earlier and so outlive the registration whose callback refers to them.
    auto registration = edits.docById("a/inner/b").snapshots([&](const cloud::DocumentSnapshot &s) {
        ++heard;
        existed = s.exists;
    });
    EXPECT_TRUE(waitFor([&] { return heard == 1; }));
    EXPECT_FALSE(existed);
    EXPECT_EQ(runTask(h.db->doc("users/u1/edits/a/inner/b").get()).get("secret"), Value(1));  // untouched
}
