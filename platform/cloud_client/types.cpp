/*
 * Converts the database's value types to and from extension values, each a name with a list of
 * arguments. Timestamps go both ways with their parts checked on reading, while field sentinels
 * are built here and only their kind is read back.
 */
#include "cloud/types.h"

#include "veyra/codec.h"

#include <QTimeZone>

namespace cloud {

void registerCloudExtensions()
{
    // The static's initializer runs once, even with several threads calling; later calls do
    // nothing.
    static const bool once = [] {
        auto &c = veyra::Codec::standard();
        for (const QString &n : {kTimestampExt, kFieldValueExt, kDocumentRefExt, kGeoPointExt})
            c.registerExtension(n);
        return true;
    }();
    (void)once;
}

Timestamp Timestamp::fromDateTime(const QDateTime &dt) { return fromMillisecondsSinceEpoch(dt.toMSecsSinceEpoch()); }

Timestamp Timestamp::fromMillisecondsSinceEpoch(qint64 ms)
{
    // Division truncates toward zero, so times before 1970 need a borrow to keep the nanoseconds
    // from 0 to 999,999,999, as operator< relies on. For -1 ms, s is 0 and rem is -1; they become
    // -1 and 999, and -1000 + 999 gives -1 ms again.
    qint64 s = ms / 1000;
    qint64 rem = ms % 1000;
    if (rem < 0) {
        rem += 1000;
        --s;
    }
    return Timestamp(s, qint32(rem * 1000000));
}

Timestamp Timestamp::now() { return fromMillisecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch()); }

QDateTime Timestamp::toDateTime() const { return QDateTime::fromMSecsSinceEpoch(toMillisecondsSinceEpoch()); }

Value Timestamp::toValue() const
{
    return Value(veyra::Extension{kTimestampExt, ValueList{Value(seconds_), Value(qint64(nanos_))}});
}

Timestamp Timestamp::fromValue(const Value &v)
{
    // The count is tested before the arguments are indexed, so a short list throws instead of
    // reading past its end.
    if (!isTimestamp(v) || v.ext().args.size() != 2 || !v.ext().args[0].isInt() || !v.ext().args[1].isInt())
        throw std::invalid_argument("not a timestamp");
    return Timestamp(v.ext().args[0].toInt(), qint32(v.ext().args[1].toInt()));
}

namespace FieldValue {
namespace {
Value sentinel(const QString &kind, ValueList args = {})
{
    // The kind goes first, where kind() looks for it: increment(5) becomes ["increment", 5].
    args.prepend(Value(kind));
    return Value(veyra::Extension{kFieldValueExt, args});
}
}  // namespace
Value serverTimestamp() { return sentinel(QStringLiteral("serverTimestamp")); }
Value increment(qint64 n) { return sentinel(QStringLiteral("increment"), {Value(n)}); }
Value increment(double n) { return sentinel(QStringLiteral("increment"), {Value(n)}); }
// The elements travel as one list argument, so the sentinel has two arguments however many
// elements there are.
Value arrayUnion(const ValueList &e) { return sentinel(QStringLiteral("arrayUnion"), {Value(e)}); }
Value arrayRemove(const ValueList &e) { return sentinel(QStringLiteral("arrayRemove"), {Value(e)}); }
Value deleteField() { return sentinel(QStringLiteral("delete")); }
QString kind(const Value &v)
{
    if (!v.isExt(kFieldValueExt) || v.ext().args.isEmpty())
        return {};
    return v.ext().args[0].toString();
}
}  // namespace FieldValue

Value DocumentSnapshot::get(const QString &fieldPath) const
{
    // Descends one map per part: "a.b" reads b inside a. A key that itself contains a dot cannot
    // be reached, and an empty path looks up the empty key.
    const QStringList parts = fieldPath.split(QLatin1Char('.'));
    Value cur(data);
    for (const QString &p : parts) {
        if (!cur.contains(p))
            return {};
        cur = cur[p];
    }
    return cur;
}

}  // namespace cloud
