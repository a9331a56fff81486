/*
 * Works out the fields a document has after one write, without reading or writing the store
 * itself. applyWrite chooses by kind: create and set send the whole data through resolve, merge
 * walks it into a copy of the document with mergeInto, and update splits each key into a field
 * path for updateField. All of them reach transform for the sentinels, which it computes from the
 * existing field and the commit time. An error comes back as the returned value, and the output is
 * assigned only on success, so a refused write leaves it as it was.
 */
#include "cloud_bridge/local/document_writes.h"

#include "cloud_bridge/local/value_order.h"

#include <limits>

namespace cloud::local {
namespace {

const QString kDelete = QStringLiteral("delete");

ServiceError invalid(const QString &message) { return {QStringLiteral("invalid-argument"), message}; }

// Goes through lists and maps to any depth, since a sentinel can sit in a map that sits in a list.
bool containsSentinel(const Value &v)
{
    if (v.isExt(kFieldValueExt))
        return true;
    if (v.isList())
        return std::any_of(v.list().begin(), v.list().end(), containsSentinel);
    if (v.isMap())
        return std::any_of(v.map().begin(), v.map().end(), containsSentinel);
    return false;
}

// Stops at the end of the range instead of wrapping: the largest value plus 1 stays the largest.
// Overflow needs two operands of the same sign, so the sign of b alone tells which end was passed.
Value saturatingAdd(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        r = b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return Value(r);
}

bool listHas(const ValueList &l, const Value &e)
{
    return std::any_of(l.begin(), l.end(), [&](const Value &x) { return valuesEqual(x, e); });
}

// The result of a transform sentinel over the field's current value (null when absent).
std::optional<ServiceError> transform(const Value &sentinel, const Value *existing, const Timestamp &now, Value *out)
{
    const QString kind = FieldValue::kind(sentinel);
    const ValueList &args = sentinel.ext().args;
    if (kind == QLatin1String("serverTimestamp")) {
        *out = now.toValue();
        return std::nullopt;
    }
    if (kind == QLatin1String("increment")) {
        if (args.size() != 2 || !args[1].isNumber())
            return invalid(QStringLiteral("increment() needs a number"));
        const Value &by = args[1];
        // A missing or non-numeric field is replaced by the operand: an increment of 5 over a text
        // gives 5. Two integers stay an integer, 7 and 3 giving 10; with a double on either side
        // the sum is a double, 7 and 0.5 giving 7.5.
        if (!existing || !existing->isNumber())
            *out = by;
        else if (existing->isInt() && by.isInt())
            *out = saturatingAdd(existing->toInt(), by.toInt());
        else
            *out = Value(existing->toDouble() + by.toDouble());
        return std::nullopt;
    }
    if (kind == QLatin1String("arrayUnion") || kind == QLatin1String("arrayRemove")) {
        // A sentinel within the operand is refused because the elements are stored as they are,
        // and nothing would resolve it later.
        if (args.size() != 2 || !args[1].isList() || containsSentinel(args[1]))
            return invalid(QStringLiteral("%1() needs a list of plain values").arg(kind));
        // A field that is missing or not a list counts as an empty list, so a union replaces it
        // and a removal leaves an empty list there.
        ValueList result = existing && existing->isList() ? existing->list() : ValueList{};
        if (kind == QLatin1String("arrayUnion")) {
            // The test is made against the growing result, so a value repeated in the operand goes
            // in once: [1, 2] with [2, 3, 3] gives [1, 2, 3]. Duplicates the field had before
            // stay.
            for (const Value &e : args[1].list())
                if (!listHas(result, e))
                    result.append(e);
        } else {
            // Takes out every match, not just the first: [1, 2, 1] without [1] gives [2].
            result.removeIf([&](const Value &x) { return listHas(args[1].list(), x); });
        }
        *out = Value(result);
        return std::nullopt;
    }
    return invalid(QStringLiteral("Unknown field value \"%1\"").arg(kind));
}

// A written value with the sentinels inside it resolved; fields are new, so
// transforms start from nothing. Deletes are refused here.
std::optional<ServiceError> resolve(const Value &v, const Timestamp &now, Value *out)
{
    if (v.isExt(kFieldValueExt)) {
        if (FieldValue::kind(v) == kDelete)
            return invalid(QStringLiteral("FieldValue.delete() can only be used with update() and set() with merge"));
        return transform(v, nullptr, now, out);
    }
    if (v.isList()) {
        // List elements are not resolved one by one, so a sentinel at any depth inside the list
        // has to be refused here or it would be stored raw.
        if (containsSentinel(v))
            return invalid(QStringLiteral("Field values are not supported inside arrays"));
        *out = v;
        return std::nullopt;
    }
    if (v.isMap()) {
        ValueMap m;
        for (auto it = v.map().begin(); it != v.map().end(); ++it) {
            if (it.key().isEmpty())
                return invalid(QStringLiteral("Field names must not be empty"));
            Value r;
            // The first error ends the whole walk before the output is assigned.
            if (auto e = resolve(it.value(), now, &r))
                return e;
            m.insert(it.key(), r);
        }
        *out = Value(m);
        return std::nullopt;
    }
    *out = v;
    return std::nullopt;
}

// set with merge: nested maps merge key by key; an empty map replaces.
std::optional<ServiceError> mergeInto(ValueMap &target, const ValueMap &data, const Timestamp &now)
{
    // Over {a: {x: 1, y: 2}}, data {a: {x: 9}} gives {a: {x: 9, y: 2}}, while {a: {}} gives {a:
    // {}}. The target is changed as the loop goes, so an error can leave it half merged;
    // applyWrite therefore passes a copy.
    for (auto it = data.begin(); it != data.end(); ++it) {
        const QString &key = it.key();
        const Value &v = it.value();
        if (key.isEmpty())
            return invalid(QStringLiteral("Field names must not be empty"));
        if (v.isExt(kFieldValueExt)) {
            // Taken before transform, which does not know this kind and would refuse it. Removing
            // a key that is absent changes nothing.
            if (FieldValue::kind(v) == kDelete) {
                target.remove(key);
                continue;
            }
            const auto found = target.constFind(key);
            Value r;
            if (auto e = transform(v, found == target.cend() ? nullptr : &found.value(), now, &r))
                return e;
            target.insert(key, r);
        } else if (v.isMap() && !v.map().isEmpty()) {
            // The nested map is edited in place, which keeps the keys the write does not name.
            ValueMap &child = target[key].mapRef();
            if (auto e = mergeInto(child, v.map(), now))
                return e;
        } else {
            Value r;
            if (auto e = resolve(v, now, &r))
                return e;
            target.insert(key, r);
        }
    }
    return std::nullopt;
}

// Sets, transforms or deletes the one field the path names. The value 5 at a.b over an empty
// document gives {a: {b: 5}}. A map given as the value replaces the old field whole, unlike a
// merge. The path must hold at least one segment.
std::optional<ServiceError> updateField(ValueMap &target, const QStringList &path, const Value &v, const Timestamp &now)
{
    // Down the maps of the path, made where missing; a loop, however long the path.
    ValueMap *m = &target;
    const bool isDelete = FieldValue::kind(v) == kDelete;
    for (qsizetype at = 0; at + 1 < path.size(); ++at) {
        const auto found = m->find(path[at]);
        // A delete must not create parents on its way: deleting a.b from an empty document leaves
        // it empty, and a parent that is not a map keeps its value.
        if (isDelete && (found == m->end() || !found->isMap()))
            return std::nullopt;  // nothing there to delete
        m = &(found == m->end() ? (*m)[path[at]] : *found).mapRef();
    }
    const QString &key = path.last();
    if (v.isExt(kFieldValueExt)) {
        if (isDelete) {
            m->remove(key);
            return std::nullopt;
        }
        const auto found = m->constFind(key);
        Value r;
        if (auto e = transform(v, found == m->cend() ? nullptr : &found.value(), now, &r))
            return e;
        m->insert(key, r);
        return std::nullopt;
    }
    Value r;
    if (auto e = resolve(v, now, &r))
        return e;
    m->insert(key, r);
    return std::nullopt;
}

}  // namespace

// "a.b" gives two segments; "a..b", ".a" and the empty string give an empty list, which callers
// must treat as an invalid path.
QStringList splitFieldPath(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('.'));
    for (const QString &p : parts)
        if (p.isEmpty())
            return {};
    return parts;
}

// The result points into data, so it is good only while data lives unchanged. An empty path gives
// null.
const Value *lookupField(const ValueMap &data, const QStringList &path)
{
    const ValueMap *m = &data;
    const Value *v = nullptr;
    for (const QString &segment : path) {
        // The segment before this one held something other than a map, as for a.b.c over {a: {b:
        // 1}}.
        if (!m)
            return nullptr;
        // Equality tests lengths first; over a document's few fields that beats
        // the ordered comparisons of a tree search.
        auto it = m->cbegin();
        const auto end = m->cend();
        if (m->size() <= 32) {
            while (it != end && it.key() != segment)
                ++it;
        } else {
            it = m->constFind(segment);
        }
        if (it == end)
            return nullptr;
        v = &it.value();
        m = v->isMap() ? &v->map() : nullptr;
    }
    return v;
}

// An empty current means that no document is stored. Create needs it empty and update needs it
// filled; set, merge and delete accept both.
std::optional<ServiceError> applyWrite(const wire::Write &write, const std::optional<ValueMap> &current,
                                       const Timestamp &commitTime, std::optional<ValueMap> *after)
{
    using Kind = wire::Write::Kind;
    switch (write.kind) {
    case Kind::Delete: after->reset(); return std::nullopt;
    case Kind::Create:
        if (current)
            return ServiceError{QStringLiteral("already-exists"),
                                QStringLiteral("Document already exists: ") + write.path};
        [[fallthrough]];
    case Kind::Set: {
        Value r;
        // Wrapped as one value, the data takes the map branch of resolve, so a success always
        // leaves a map in r.
        if (auto e = resolve(Value(write.data), commitTime, &r))
            return e;
        *after = r.map();
        return std::nullopt;
    }
    case Kind::Merge: {
        // Merging into a missing document starts from an empty map and so creates it.
        ValueMap m = current.value_or(ValueMap{});
        if (auto e = mergeInto(m, write.data, commitTime))
            return e;
        *after = m;
        return std::nullopt;
    }
    case Kind::Update: {
        if (!current)
            return ServiceError{QStringLiteral("not-found"), QStringLiteral("No document to update: ") + write.path};
        // The keys are applied one after another to this copy, each seeing what the ones before it
        // did; an error drops the copy and with it the partial update.
        ValueMap m = *current;
        for (auto it = write.data.begin(); it != write.data.end(); ++it) {
            const QStringList path = splitFieldPath(it.key());
            if (path.isEmpty())
                return invalid(QStringLiteral("Invalid field path \"%1\"").arg(it.key()));
            if (auto e = updateField(m, path, it.value(), commitTime))
                return e;
        }
        *after = m;
        return std::nullopt;
    }
    }
    return invalid(QStringLiteral("Unknown write"));
}

}  // namespace cloud::local
