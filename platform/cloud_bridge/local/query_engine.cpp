#include "query_engine.h"

#include "document_writes.h"

#include <algorithm>

namespace cloud::local {
namespace {

ServiceError invalid(const QString &message) { return {QStringLiteral("invalid-argument"), message}; }

int segmentCount(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return 0;
    return int(parts.size());
}

bool isInequality(const QString &op)
{
    return op == QLatin1String("<") || op == QLatin1String("<=") || op == QLatin1String(">") || op == QLatin1String(">=");
}

}  // namespace

bool isCollectionPath(const QString &path)
{
    const int n = segmentCount(path);
    return n > 0 && n % 2 == 1;
}

bool isDocumentPath(const QString &path)
{
    const int n = segmentCount(path);
    return n > 0 && n % 2 == 0;
}

std::optional<ServiceError> PreparedQuery::prepare(const wire::QuerySpec &spec, PreparedQuery *out)
{
    static const QHash<QString, Op> ops{{QStringLiteral("=="), Op::Eq}, {QStringLiteral("<"), Op::Lt},
                                        {QStringLiteral("<="), Op::Le}, {QStringLiteral(">"), Op::Gt},
                                        {QStringLiteral(">="), Op::Ge}, {QStringLiteral("array-contains"), Op::ArrayContains},
                                        {QStringLiteral("in"), Op::In}};
    if (!isCollectionPath(spec.collection))
        return invalid(QStringLiteral("Invalid collection path \"%1\"").arg(spec.collection));
    if (spec.limit && *spec.limit < 0)
        return invalid(QStringLiteral("limit() must be at least 0"));
    PreparedQuery q;
    q.spec_ = spec;
    QStringList inequalityFields;
    for (const wire::Filter &f : spec.filters) {
        const auto op = ops.constFind(f.op);
        if (op == ops.cend())
            return invalid(QStringLiteral("Invalid query operator \"%1\"").arg(f.op));
        const bool isId = f.field == wire::kDocumentIdField;
        Filter pf{isId ? QStringList{} : splitFieldPath(f.field), *op, f.value};
        if (!isId && pf.path.isEmpty())
            return invalid(QStringLiteral("Invalid field path \"%1\"").arg(f.field));
        if (*op == Op::In) {
            if (!f.value.isList() || f.value.list().isEmpty())
                return invalid(QStringLiteral("A non-empty array is required for 'in' filters."));
            if (f.value.list().size() > kMaxInValues)
                return invalid(QStringLiteral("'in' filters support a maximum of %1 elements in the value array.").arg(kMaxInValues));
        }
        if (isId) {
            if (*op == Op::ArrayContains)
                return invalid(QStringLiteral("Invalid query. You can't perform 'array-contains' queries on documentId()."));
            const ValueList ids = *op == Op::In ? f.value.list() : ValueList{f.value};
            for (const Value &id : ids)
                if (!id.isString() || id.toString().isEmpty() || id.toString().contains(QLatin1Char('/')))
                    return invalid(QStringLiteral("When querying by documentId(), you must provide a plain document ID."));
        }
        if (isInequality(f.op) && !inequalityFields.contains(f.field))
            inequalityFields.append(f.field);
        q.filters_.append(pf);
    }
    // Orders as given, then the range fields not ordered yet (by name), then the id.
    bool lastDescending = false;
    QStringList ordered;
    for (const wire::Order &o : spec.orders) {
        const bool isId = o.field == wire::kDocumentIdField;
        Order po{isId ? QStringList{} : splitFieldPath(o.field), o.descending};
        if (!isId && po.path.isEmpty())
            return invalid(QStringLiteral("Invalid field path \"%1\"").arg(o.field));
        q.orders_.append(po);
        ordered.append(o.field);
        lastDescending = o.descending;
    }
    std::sort(inequalityFields.begin(), inequalityFields.end(), Utf8Less());
    for (const QString &f : inequalityFields)
        if (!ordered.contains(f)) {
            q.orders_.append({f == wire::kDocumentIdField ? QStringList{} : splitFieldPath(f), lastDescending});
            ordered.append(f);
        }
    if (!ordered.contains(wire::kDocumentIdField))
        q.orders_.append({{}, lastDescending});
    *out = std::move(q);
    return std::nullopt;
}

bool PreparedQuery::matches(const QString &id, const ValueMap &data) const
{
    for (const Filter &f : filters_) {
        if (f.path.isEmpty()) {
            if (f.op == Op::In) {
                const ValueList &ids = f.value.list();
                if (std::none_of(ids.begin(), ids.end(), [&](const Value &v) { return v.toString() == id; }))
                    return false;
                continue;
            }
            const int c = compareUtf8(id, f.value.toString());
            const bool ok = f.op == Op::Eq ? c == 0 : f.op == Op::Lt ? c < 0 : f.op == Op::Le ? c <= 0
                          : f.op == Op::Gt ? c > 0 : c >= 0;
            if (!ok)
                return false;
            continue;
        }
        const Value *v = lookupField(data, f.path);
        if (!v)
            return false;
        switch (f.op) {
        case Op::ArrayContains:
            if (!v->isList() || std::none_of(v->list().begin(), v->list().end(),
                                             [&](const Value &e) { return valuesEqual(e, f.value); }))
                return false;
            break;
        case Op::In:
            if (std::none_of(f.value.list().begin(), f.value.list().end(),
                             [&](const Value &e) { return valuesEqual(*v, e); }))
                return false;
            break;
        default: {
            if (typeOrder(*v) != typeOrder(f.value))
                return false;
            const int c = compareValues(*v, f.value);
            const bool ok = f.op == Op::Eq ? c == 0 : f.op == Op::Lt ? c < 0 : f.op == Op::Le ? c <= 0
                          : f.op == Op::Gt ? c > 0 : c >= 0;
            if (!ok)
                return false;
        }
        }
    }
    // A field of the order must be there.
    for (const Order &o : orders_)
        if (!o.path.isEmpty() && !lookupField(data, o.path))
            return false;
    return true;
}

template <typename F>
void PreparedQuery::scan(const Collection &c, F &&visit) const
{
    // Id filters narrow the scan: an id list looks each id up, a range walks part of the map.
    for (const Filter &f : filters_) {
        if (!f.path.isEmpty())
            continue;
        if (f.op == Op::Eq || f.op == Op::In) {
            const ValueList ids = f.op == Op::In ? f.value.list() : ValueList{f.value};
            std::vector<Collection::const_iterator> found;
            for (const Value &v : ids) {
                const auto it = c.find(v.toString());
                if (it != c.end() && matches(it->first, it->second->data))
                    found.push_back(it);
            }
            // Visited in id order, like a scan.
            std::sort(found.begin(), found.end(), [](auto a, auto b) { return Utf8Less()(a->first, b->first); });
            found.erase(std::unique(found.begin(), found.end()), found.end());
            for (auto it : found)
                visit(it);
            return;
        }
    }
    // Matching still checks every filter; the bounds only skip what cannot match.
    auto begin = c.begin();
    auto stop = c.end();
    for (const Filter &f : filters_) {
        if (!f.path.isEmpty())
            continue;
        const QString id = f.value.toString();
        if (f.op == Op::Gt || f.op == Op::Ge) {
            const auto b = f.op == Op::Gt ? c.upper_bound(id) : c.lower_bound(id);
            if (b == c.end() || (begin != c.end() && Utf8Less()(begin->first, b->first)))
                begin = b;
        } else if (f.op == Op::Lt || f.op == Op::Le) {
            const auto e = f.op == Op::Lt ? c.lower_bound(id) : c.upper_bound(id);
            if (stop == c.end() || (e != c.end() && Utf8Less()(e->first, stop->first)))
                stop = e;
        }
    }
    if (begin == c.end() || (stop != c.end() && !Utf8Less()(begin->first, stop->first)))
        return;
    for (auto it = begin; it != stop; ++it)
        if (matches(it->first, it->second->data))
            visit(it);
}

std::vector<QueryRow> PreparedQuery::run(const Collection &c) const
{
    // The scan visits documents in id order, so a row's position stands for its id;
    // the order's field values are looked up once per row.
    std::vector<QueryRow> rows;
    std::vector<const Value *> keys;
    const auto fields = std::count_if(orders_.begin(), orders_.end(), [](const Order &o) { return !o.path.isEmpty(); });
    scan(c, [&](Collection::const_iterator it) {
        rows.push_back({&it->first, it->second.get()});
        for (const Order &o : orders_)
            if (!o.path.isEmpty())
                keys.push_back(lookupField(it->second->data, o.path));
    });
    if (fields == 0) {
        if (orders_.constFirst().descending)
            std::reverse(rows.begin(), rows.end());
        if (spec_.limit && *spec_.limit < qint64(rows.size()))
            rows.resize(size_t(*spec_.limit));
        return rows;
    }
    std::vector<qsizetype> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    auto less = [&](qsizetype a, qsizetype b) {
        qsizetype k = 0;
        for (const Order &o : orders_) {
            int cmp;
            if (o.path.isEmpty()) {
                cmp = a < b ? -1 : (a > b ? 1 : 0);
            } else {
                cmp = compareValues(*keys[size_t(a * fields + k)], *keys[size_t(b * fields + k)]);
                ++k;
            }
            if (cmp != 0)
                return o.descending ? cmp > 0 : cmp < 0;
        }
        return false;
    };
    const qint64 limit = spec_.limit.value_or(-1);
    if (limit >= 0 && limit < qint64(order.size())) {
        std::partial_sort(order.begin(), order.begin() + limit, order.end(), less);
        order.resize(size_t(limit));
    } else {
        std::sort(order.begin(), order.end(), less);
    }
    std::vector<QueryRow> sorted;
    sorted.reserve(order.size());
    for (qsizetype i : order)
        sorted.push_back(rows[size_t(i)]);
    return sorted;
}

qint64 PreparedQuery::count(const Collection &c) const
{
    qint64 n = 0;
    scan(c, [&](Collection::const_iterator) { ++n; });
    return spec_.limit ? std::min(n, *spec_.limit) : n;
}

}  // namespace cloud::local
