/*
 * Turns a query specification into a checked form and answers it against one collection. prepare
 * validates the paths, filters and limit and completes the sort orders. run and count both go
 * through matchingRows, which has narrow turn filters into spans of positions, starts from the
 * smallest candidate set and tests those rows against the remaining filters. Rows are handled as
 * numbers in id order, and the collection supplies each field's sorted rows and ranks, so
 * comparing ints stands in for comparing values. The collection must not change during a call,
 * because spans and checks point into its data.
 */
#include "cloud_bridge/local/query_engine.h"

#include "cloud_bridge/local/document_writes.h"

#include <algorithm>

namespace cloud::local {
namespace {

ServiceError invalid(const QString &message) { return {QStringLiteral("invalid-argument"), message}; }

// Returns 0 for a malformed path, so "a/b/c" gives 3 while "a//b", "/a" and "a/.." give 0. Callers
// must test for 0 before looking at parity, since 0 is even and would otherwise pass as a document
// path.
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
    return op == QLatin1String("<") || op == QLatin1String("<=") || op == QLatin1String(">") ||
           op == QLatin1String(">=");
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

// Builds the query in a local and moves it into out at the very end, so out is untouched when an
// error is returned. narrow and run rely on what is checked here and do not check again.
std::optional<ServiceError> PreparedQuery::prepare(const wire::QuerySpec &spec, PreparedQuery *out)
{
    static const QHash<QString, Op> ops{
        {QStringLiteral("=="), Op::Eq}, {QStringLiteral("<"), Op::Lt},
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
        Filter pf{f.field, isId ? QStringList{} : splitFieldPath(f.field), *op, f.value};
        // An empty path is how the rest of the class recognises the document id. A field name that
        // cannot be split must therefore be refused here, or it would be filtered as if it were
        // the id.
        if (!isId && pf.path.isEmpty())
            return invalid(QStringLiteral("Invalid field path \"%1\"").arg(f.field));
        if (*op == Op::In) {
            if (!f.value.isList() || f.value.list().isEmpty())
                return invalid(QStringLiteral("A non-empty array is required for 'in' filters."));
            if (f.value.list().size() > kMaxInValues)
                return invalid(QStringLiteral("'in' filters support a maximum of %1 elements in the value array.")
                                   .arg(kMaxInValues));
        }
        if (isId) {
            if (*op == Op::ArrayContains)
                return invalid(
                    QStringLiteral("Invalid query. You can't perform 'array-contains' queries on documentId()."));
            // narrow compares ids through toString, so each operand has to be a non-empty string.
            // Rows carry the bare id within the collection, which is why a value with a slash,
            // such as "users/u1", is refused.
            const ValueList ids = *op == Op::In ? f.value.list() : ValueList{f.value};
            for (const Value &id : ids)
                if (!id.isString() || id.toString().isEmpty() || id.toString().contains(QLatin1Char('/')))
                    return invalid(
                        QStringLiteral("When querying by documentId(), you must provide a plain document ID."));
        }
        // Only range operators add an implicit order; ==, in and array-contains leave the order
        // alone. Two ranges on one field, such as a > 1 and a < 9, add it once.
        if (isInequality(f.op) && !inequalityFields.contains(f.field))
            inequalityFields.append(f.field);
        q.filters_.append(pf);
    }
    // Orders as given, then the range fields not ordered yet (by name), then the id.
    bool lastDescending = false;
    QStringList ordered;
    for (const wire::Order &o : spec.orders) {
        const bool isId = o.field == wire::kDocumentIdField;
        Order po{o.field, isId ? QStringList{} : splitFieldPath(o.field), o.descending};
        if (!isId && po.path.isEmpty())
            return invalid(QStringLiteral("Invalid field path \"%1\"").arg(o.field));
        q.orders_.append(po);
        ordered.append(o.field);
        lastDescending = o.descending;
    }
    // Sorting by name makes the implicit order independent of the order in which the filters were
    // written.
    std::sort(inequalityFields.begin(), inequalityFields.end(), Utf8Less());
    for (const QString &f : inequalityFields)
        if (!ordered.contains(f)) {
            // Implicit orders take the direction of the last explicit one, or ascending if there
            // is none. With a filter a > 1 and an order on b descending, the result is b, a, id,
            // all descending.
            q.orders_.append({f, f == wire::kDocumentIdField ? QStringList{} : splitFieldPath(f), lastDescending});
            ordered.append(f);
        }
    if (!ordered.contains(wire::kDocumentIdField))
        q.orders_.append({wire::kDocumentIdField, {}, lastDescending});
    *out = std::move(q);
    return std::nullopt;
}

bool PreparedQuery::contains(const Filter &f, const Value *v)
{
    return v && v->isList() &&
           std::any_of(v->list().begin(), v->list().end(), [&](const Value &e) { return valuesEqual(e, f.value); });
}

// Finds the matching rows by binary search and appends them to spans as half-open ranges, which
// may be empty. An 'in' filter appends a span per listed value, so values that compare equal yield
// the same span twice; matchingRows removes the repeats.
bool PreparedQuery::narrow(const Collection &c, const Filter &f, std::vector<Span> *spans) const
{
    const auto &rows = c.rows();
    const int n = int(rows.size());
    if (f.path.isEmpty()) {
        // lower is the first row whose id is not below the given one, upper the first whose id is
        // above it. Both need the rows to be in compareUtf8 order.
        const auto lower = [&](const QString &id) {
            return int(std::partition_point(rows.begin(), rows.end(),
                                            [&](const QueryRow &r) { return compareUtf8(*r.id, id) < 0; }) -
                       rows.begin());
        };
        const auto upper = [&](const QString &id) {
            return int(std::partition_point(rows.begin(), rows.end(),
                                            [&](const QueryRow &r) { return compareUtf8(*r.id, id) <= 0; }) -
                       rows.begin());
        };
        const QString id = f.value.toString();
        switch (f.op) {
        case Op::Eq:
        case Op::In:
            for (const Value &v : f.op == Op::In ? f.value.list() : ValueList{f.value}) {
                const int r = lower(v.toString());
                if (r < n && *rows[size_t(r)].id == v.toString())
                    spans->push_back({nullptr, r, r + 1});
            }
            return true;
        case Op::Lt: spans->push_back({nullptr, 0, lower(id)}); return true;
        case Op::Le: spans->push_back({nullptr, 0, upper(id)}); return true;
        case Op::Gt: spans->push_back({nullptr, upper(id), n}); return true;
        case Op::Ge: spans->push_back({nullptr, lower(id), n}); return true;
        case Op::ArrayContains: return false;
        }
        return false;
    }
    if (f.op == Op::ArrayContains)
        return false;
    // The field's rows sorted by value: equal values, and the values of a type group, lie together.
    const Collection::Field &field = c.field(f.field, f.path);
    const std::vector<int> &sorted = field.sorted;
    // Binary search over the sorted rows: before must hold for a leading run of them and for none
    // after it, so it has to agree with the compareValues order.
    const auto point = [&](auto &&before) {
        return int(std::partition_point(sorted.begin(), sorted.end(),
                                        [&](int r) { return before(*field.values[size_t(r)]); }) -
                   sorted.begin());
    };
    const auto lower = [&](const Value &x) { return point([&](const Value &v) { return compareValues(v, x) < 0; }); };
    const auto upper = [&](const Value &x) { return point([&](const Value &v) { return compareValues(v, x) <= 0; }); };
    if (f.op == Op::Eq || f.op == Op::In) {
        for (const Value &v : f.op == Op::In ? f.value.list() : ValueList{f.value})
            spans->push_back({&sorted, lower(v), upper(v)});
        return true;
    }
    // A range matches only values of the operand's own type group. With sorted values null, 3, 7,
    // "a" and the filter > 3, the number group is [1, 3) and upper(3) is 2, so the span [2, 3)
    // holds just the 7 and leaves out the string.
    const int group = typeOrder(f.value);
    const int groupBegin = point([&](const Value &v) { return typeOrder(v) < group; });
    const int groupEnd = point([&](const Value &v) { return typeOrder(v) <= group; });
    switch (f.op) {
    case Op::Lt: spans->push_back({&sorted, groupBegin, lower(f.value)}); break;
    case Op::Le: spans->push_back({&sorted, groupBegin, upper(f.value)}); break;
    case Op::Gt: spans->push_back({&sorted, upper(f.value), groupEnd}); break;
    default: spans->push_back({&sorted, lower(f.value), groupEnd}); break;
    }
    return true;
}

// Collects candidates from the most selective filter, then drops those that fail another filter or
// lack an order field. If a == 3 leaves 4 rows and b > 10 leaves 500, only the 4 are visited and b
// is tested by rank.
std::vector<int> PreparedQuery::matchingRows(const Collection &c) const
{
    // A filter on the id or on a field's value matches spans of rows, or of
    // the field's sorted rows; array-contains is checked row by row.
    struct Check {
        const Filter *filter;
        std::vector<Span> spans;
        bool narrows;
        const Collection::Field *field;             // null for the id
        std::vector<std::pair<int, int>> accepted;  // [begin, end) of row numbers, or of the field's ranks
    };
    std::vector<Check> checks;
    checks.reserve(size_t(filters_.size()));
    for (const Filter &f : filters_) {
        Check k{&f, {}, false, f.path.isEmpty() ? nullptr : &c.field(f.field, f.path), {}};
        k.narrows = narrow(c, f, &k.spans);
        // Converts each span of sorted positions into a range of ranks, so that a row can later be
        // tested by its own rank without comparing values. Empty spans are skipped because they
        // have no first or last row to read a rank from.
        for (const Span &s : k.spans)
            if (s.begin < s.end)
                k.accepted.push_back(s.sorted ? std::pair{k.field->rank[size_t((*s.sorted)[size_t(s.begin)])],
                                                          k.field->rank[size_t((*s.sorted)[size_t(s.end - 1)])] + 1}
                                              : std::pair{s.begin, s.end});
        checks.push_back(std::move(k));
    }
    // The rows of the filter that leaves the fewest are the ones to look at.
    const auto &rows = c.rows();
    // Stays null when there are no filters or only array-contains ones; every row is then a
    // candidate. It points into checks, so checks must not grow from here on.
    const Check *narrowest = nullptr;
    qsizetype fewest = qsizetype(rows.size());
    for (const Check &k : checks) {
        if (!k.narrows)
            continue;
        qsizetype size = 0;
        for (const Span &s : k.spans)
            size += std::max(0, s.end - s.begin);
        if (!narrowest || size < fewest) {
            narrowest = &k;
            fewest = size;
        }
    }
    std::vector<int> out;
    out.reserve(size_t(fewest));
    if (!narrowest) {
        for (int r = 0; r < int(rows.size()); ++r)
            out.push_back(r);
    } else {
        for (const Span &s : narrowest->spans)
            for (int i = s.begin; i < s.end; ++i)
                out.push_back(s.sorted ? (*s.sorted)[size_t(i)] : i);
        // Spans over a field yield rows in value order, while run and the header's contract need
        // id order. Removing repeats matters for 'in' lists such as [1, 1.0], whose two values
        // select the same rows.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    std::vector<const std::vector<int> *> ordered;
    // Covers implicit orders and also any order given after the id. Those later ones do not affect
    // sorting in run, but their fields must still be present.
    for (const Order &o : orders_)
        if (!o.path.isEmpty())
            ordered.push_back(&c.field(o.field, o.path).rank);
    std::erase_if(out, [&](int r) {
        for (const Check &k : checks) {
            if (&k == narrowest)
                continue;
            if (!k.narrows) {
                if (!contains(*k.filter, k.field->values[size_t(r)]))
                    return true;
                continue;
            }
            // A row without the field has a negative rank and so falls in no accepted range, which
            // drops it. For the id, the row number itself is the key.
            const int key = k.field ? k.field->rank[size_t(r)] : r;
            if (std::none_of(k.accepted.begin(), k.accepted.end(),
                             [&](auto a) { return key >= a.first && key < a.second; }))
                return true;
        }
        // A field of the order must be there.
        return std::any_of(ordered.begin(), ordered.end(), [&](const auto *rank) { return (*rank)[size_t(r)] < 0; });
    });
    return out;
}

// Sorts row numbers by precomputed integer keys and copies out the rows only after the limit has
// been applied. A limit of 0 gives an empty result, an absent one gives all matches.
std::vector<QueryRow> PreparedQuery::run(const Collection &c) const
{
    std::vector<int> rows = matchingRows(c);
    const qint64 limit = spec_.limit.value_or(-1);
    // The orders up to the id's, which decides every tie.
    std::vector<const Order *> orders;
    for (const Order &o : orders_) {
        orders.push_back(&o);
        if (o.path.isEmpty())
            break;
    }
    // Only the id decides the order, and matchingRows already returns ascending ids, so reversing
    // is enough.
    if (orders.size() == 1) {
        if (orders_.constFirst().descending)
            std::reverse(rows.begin(), rows.end());
    } else {
        // Each row's place in every order, negated where descending, side by
        // side; the rows are in id order, so a row's own place stands for its id.
        const size_t width = orders.size();
        std::vector<int> keys(rows.size() * width);
        for (size_t k = 0; k < width; ++k) {
            const Order &o = *orders[k];
            const std::vector<int> *rank = o.path.isEmpty() ? nullptr : &c.field(o.field, o.path).rank;
            for (size_t i = 0; i < rows.size(); ++i) {
                // Ranks here are not negative, since matchingRows removed rows lacking an order
                // field, so negating them simply reverses the order. Rows with equal values must
                // share a rank for the next order to decide. With ranks 5, 5, 2 and both the field
                // and the id descending, the keys are (-5, 0), (-5, -1), (-2, -2), and the rows
                // come out as 1, 0, 2.
                const int place = rank ? (*rank)[size_t(rows[i])] : int(i);
                keys[i * width + k] = o.descending ? -place : place;
            }
        }
        std::vector<int> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        auto less = [&](int a, int b) {
            const int *x = &keys[size_t(a) * width], *y = &keys[size_t(b) * width];
            return std::lexicographical_compare(x, x + width, y, y + width);
        };
        // With a limit smaller than the match count only the leading rows need sorting; the
        // unsorted tail is cut off below.
        if (limit >= 0 && limit < qint64(order.size()))
            std::partial_sort(order.begin(), order.begin() + limit, order.end(), less);
        else
            std::sort(order.begin(), order.end(), less);
        for (int &i : order)
            i = rows[size_t(i)];
        rows = std::move(order);
    }
    if (limit >= 0 && limit < qint64(rows.size()))
        rows.resize(size_t(limit));
    std::vector<QueryRow> out;
    out.reserve(rows.size());
    for (int r : rows)
        out.push_back(c.rows()[size_t(r)]);
    return out;
}

// Skips the sorting but not the order's effect on matching: documents lacking an order field are
// not counted, just as run leaves them out. Ten matches with a limit of 3 count as 3.
qint64 PreparedQuery::count(const Collection &c) const
{
    const auto n = qint64(matchingRows(c).size());
    return spec_.limit ? std::min(n, *spec_.limit) : n;
}

}  // namespace cloud::local
