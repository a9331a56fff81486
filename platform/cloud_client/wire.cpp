/*
 * Turns queries, batches of writes and document snapshots into plain Value trees and back, so that
 * they can travel as ordinary lists and maps. Each encoder fixes a shape that its decoder reads by
 * the same keys and list positions, so the two must change together. The query and write decoders
 * return nullopt at the first malformed element and never hand back a partial result. The snapshot
 * decoder has no failure result and falls back to the accessors' defaults.
 */
#include "cloud/wire.h"

namespace cloud::wire {
namespace {
const QString kCollection = QStringLiteral("collection");
const QString kFilters = QStringLiteral("filters");
const QString kOrderBy = QStringLiteral("orderBy");
const QString kLimit = QStringLiteral("limit");

// The position in this list is the numeric value of Write::Kind, used in both directions, so the
// order must follow the enum. A kind of value 2 is sent as "update", and "update" is read back as
// 2.
const QStringList &kindNames()
{
    static const QStringList names{QStringLiteral("set"), QStringLiteral("merge"), QStringLiteral("update"),
                                   QStringLiteral("create"), QStringLiteral("delete")};
    return names;
}
}  // namespace

Value QuerySpec::toValue() const
{
    ValueList fs;
    for (const Filter &f : filters)
        fs.append(Value(ValueList{Value(f.field), Value(f.op), f.value}));
    ValueList os;
    for (const Order &o : orders)
        os.append(Value(ValueList{Value(o.field), Value(o.descending)}));
    ValueMap m{{kCollection, Value(collection)}, {kFilters, Value(fs)}, {kOrderBy, Value(os)}};
    // The key is left out when there is no limit, and fromValue tests for its presence. A null
    // stored here instead would make fromValue reject the query.
    if (limit)
        m.insert(kLimit, Value(*limit));
    return Value(m);
}

std::optional<QuerySpec> QuerySpec::fromValue(const Value &v)
{
    if (!v.isMap() || !v[kCollection].isString())
        return std::nullopt;
    QuerySpec q;
    q.collection = v[kCollection].toString();
    // A missing entry reads as an empty list, so a query without filters is accepted.
    for (const Value &f : v[kFilters].list()) {
        // The size is tested before the elements are indexed. The third element, the operand, may
        // have any type.
        if (!f.isList() || f.list().size() != 3 || !f.list()[0].isString() || !f.list()[1].isString())
            return std::nullopt;
        q.filters.append({f.list()[0].toString(), f.list()[1].toString(), f.list()[2]});
    }
    for (const Value &o : v[kOrderBy].list()) {
        if (!o.isList() || o.list().size() != 2 || !o.list()[0].isString() || !o.list()[1].isBool())
            return std::nullopt;
        q.orders.append({o.list()[0].toString(), o.list()[1].toBool()});
    }
    if (v.contains(kLimit)) {
        if (!v[kLimit].isInt())
            return std::nullopt;
        q.limit = v[kLimit].toInt();
    }
    return q;
}

Value writesToValue(const QList<Write> &writes)
{
    ValueList out;
    for (const Write &w : writes)
        out.append(Value(ValueList{Value(kindNames().at(int(w.kind))), Value(w.path), Value(w.data)}));
    return Value(out);
}

std::optional<QList<Write>> writesFromValue(const Value &v)
{
    if (!v.isList())
        return std::nullopt;
    QList<Write> out;
    for (const Value &w : v.list()) {
        if (!w.isList() || w.list().size() != 3 || !w.list()[1].isString() || !w.list()[2].isMap())
            return std::nullopt;
        // An unknown name gives -1, which must be refused before the cast to the enum.
        const int kind = kindNames().indexOf(w.list()[0].toString());
        if (kind < 0)
            return std::nullopt;
        out.append({Write::Kind(kind), w.list()[1].toString(), w.list()[2].map()});
    }
    return out;
}

Value snapshotToValue(const DocumentSnapshot &s)
{
    return Value(ValueMap{{QStringLiteral("path"), Value(s.path)},
                          {QStringLiteral("exists"), Value(s.exists)},
                          {QStringLiteral("data"), Value(s.data)}});
}

DocumentSnapshot snapshotFromValue(const Value &v)
{
    DocumentSnapshot s;
    s.path = v[QStringLiteral("path")].toString();
    // The id is not part of the encoded map; it is derived from the path.
    s.id = lastSegment(s.path);
    s.exists = v[QStringLiteral("exists")].toBool();
    s.data = v[QStringLiteral("data")].map();
    return s;
}

QString lastSegment(const QString &path)
{
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    // For "users/42" the slash is at 5, so the result starts at 6 and is "42". A path without a
    // slash is returned whole.
    return i < 0 ? path : path.mid(i + 1);
}

}  // namespace cloud::wire
