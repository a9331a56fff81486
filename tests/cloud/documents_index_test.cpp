// The lookups a collection keeps for its queries follow every write: a
// collection queried and then changed answers as one built afresh from the
// same documents.
#include "cloud_bridge/local/query_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using cloud::local::Collection;
using cloud::local::PreparedQuery;
using cloud::wire::QuerySpec;

namespace {

const QString kPath = QStringLiteral("users/u1/items");

QuerySpec query(QList<cloud::wire::Filter> filters, QList<cloud::wire::Order> orders = {},
                std::optional<qint64> limit = {})
{
    return QuerySpec{kPath, std::move(filters), std::move(orders), limit};
}

// Few distinct values, so that writes keep making and unmaking ties and type groups.
ValueMap randomDocument(std::mt19937 &rng)
{
    // The integer 1 and the double 1.0 stand side by side to make ties across number types; null,
    // NaN and a list add values that ordering and ranges must place or leave out.
    const Value pool[] = {Value(), false, qint64(1), 1.0, qint64(2), 2.5, std::nan(""), "a", "b", ValueList{1, "a"}};
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    ValueMap d;
    // One document in six has no v at all, so filters and orders on v also meet documents that
    // lack it.
    if (pick(6) != 0)
        d.insert("v", pool[pick(std::size(pool))]);
    if (pick(3) != 0)
        d.insert("w", qint64(pick(4)));
    if (pick(2) != 0)
        d.insert("m", ValueMap{{"x", qint64(pick(3))}});
    if (pick(2) != 0)
        d.insert("t", pick(2) ? ValueList{1, "a"} : ValueList{2.0});
    return d;
}

// Ids, paths and data of the rows.
QStringList shown(const std::vector<cloud::local::QueryRow> &rows)
{
    QStringList out;
    // The rows are kept in their order, so two results with the same documents in a different
    // order compare unequal.
    for (const auto &r : rows)
        out.append(*r.id + QLatin1Char(' ') + *r.path + QLatin1Char(' ') + Value(r.doc->data).debugString());
    return out;
}

}  // namespace

// Compares two collections after every write: one that has lived through all writes and queries,
// and one just filled from a plain map. No expected results are written down; the fresh one
// supplies them.
TEST(DocumentsIndex, AQueriedCollectionFollowsEveryWrite)
{
    const QString id = cloud::wire::kDocumentIdField;
    // Mixes equality, ranges, membership, nested fields, ids, both order directions and limits, so
    // that a stale lookup of any of these kinds has a query to show it.
    const QList<QuerySpec> queries{
        query({{"v", "==", Value(qint64(1))}}),
        query({{"v", "in", Value(ValueList{2, "a", Value()})}}),
        query({{"v", ">", Value(qint64(1))}}),
        query({{"v", "<=", Value(2.5)}}, {{"v", true}}),
        query({{"v", ">=", Value("a")}}),
        query({}, {{"v", false}}),
        query({}, {{"v", true}}, 5),
        query({{"w", "==", Value(qint64(2))}}, {{"v", false}, {"m.x", true}}),
        query({{"w", ">=", Value(qint64(1))}, {"v", "<", Value(qint64(3))}}),
        query({{"t", "array-contains", Value("a")}, {"w", "in", Value(ValueList{0, 3})}}, {{"m.x", false}}),
        query({{id, ">=", Value("d10")}, {id, "<", Value("d20")}}, {{"w", true}}),
        query({{id, "in", Value(ValueList{"d03", "d17", "d99"})}}),
        query({}, {{id, true}, {"w", false}}, 7),
    };
    // Prepared once and then run against both collections at every step, so a prepared query must
    // not carry anything over from one collection to the other.
    std::vector<PreparedQuery> prepared(size_t(queries.size()));
    for (qsizetype i = 0; i < queries.size(); ++i)
        ASSERT_FALSE(PreparedQuery::prepare(queries[i], &prepared[size_t(i)])) << i;

    // The fixed seed repeats the same writes in every run, so the step and query in a failure
    // message can be reproduced.
    std::mt19937 rng(7);
    std::map<QString, ValueMap> model;
    // Queried at the end of each step, so whatever lookups it has built are already in place when
    // the next write comes.
    Collection kept(kPath);
    for (int step = 0; step < 400; ++step) {
        // Ids are d00 to d29. The padding to two digits makes text order equal number order, so
        // the range from "d10" to below "d20" covers d10 to d19, and "d99" matches nothing.
        const QString docId = QStringLiteral("d%1").arg(int(rng() % 30), 2, 10, QLatin1Char('0'));
        // About a quarter of the steps erase, sometimes an id that is not there; the others add a
        // document or replace one.
        if (rng() % 4 == 0) {
            model.erase(docId);
            kept.erase(docId);
        } else {
            model[docId] = randomDocument(rng);
            kept.put(docId,
                     std::make_shared<cloud::local::StoredDocument>(cloud::local::StoredDocument{model[docId], 0, 0}));
        }
        Collection fresh(kPath);
        for (const auto &[k, data] : model)
            fresh.put(k, std::make_shared<cloud::local::StoredDocument>(cloud::local::StoredDocument{data, 0, 0}));
        for (size_t i = 0; i < prepared.size(); ++i) {
            ASSERT_EQ(shown(prepared[i].run(kept)), shown(prepared[i].run(fresh)))
                << "step " << step << ", query " << i;
            // Counting is checked apart from the rows, since a count could go wrong while the rows
            // are right.
            ASSERT_EQ(prepared[i].count(kept), prepared[i].count(fresh)) << "step " << step << ", query " << i;
        }
    }
}
