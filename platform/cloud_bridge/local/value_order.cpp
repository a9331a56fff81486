/*
 * Defines one ordering over values of every type, for sorting and for equality. compareValues
 * first compares the type groups from typeOrder and, within a group, hands over to a comparison
 * for that type; arrays and maps call back into it for their elements. SortKey and compareKeys
 * give the same order from fields unpacked once, which spares repeated conversions. The
 * comparisons return -1, 0 or 1, and a change to one path must be kept in step with the other.
 */
#include "cloud_bridge/local/value_order.h"

#include <cmath>
#include <vector>

namespace cloud::local {
namespace {

// The numeric values are the sort order between types: any number sorts before any string, and any
// array before any map. Moving an entry reorders mixed-type results.
enum Group { Null, Bool, Number, Time, String = 5, Bytes, Reference, GeoPoint, Array, Map, Other };

template <typename T>
int sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN sorts below every other number and equals itself. Plain < would make it tie with everything,
// which breaks the consistent ordering that sorting and binary search need.
int compareDoubles(double a, double b)
{
    if (std::isnan(a))
        return std::isnan(b) ? 0 : -1;
    if (std::isnan(b))
        return 1;
    return sign(a, b);
}

// Exact comparison of an integer with a double (no rounding of the integer).
int compareIntDouble(qint64 i, double d)
{
    if (std::isnan(d))
        return 1;
    // These two bounds also keep the cast below defined. The lower one is strict because -2^63
    // itself fits in a qint64.
    if (d >= 9223372036854775808.0)
        return -1;
    if (d < -9223372036854775808.0)
        return 1;
    const auto t = qint64(d);  // exact: |d| < 2^63
    // Comparing as integers keeps large values apart: 9007199254740993 against 9007199254740992.0
    // gives 1, though converting the integer to double would round it to a tie.
    if (i != t)
        return i < t ? -1 : 1;
    // The whole parts are equal, so the fraction decides: 3 against 3.5 leaves 0.5 and gives -1,
    // and -3 against -3.5 leaves -0.5 and gives 1.
    const double frac = d - double(t);
    return frac > 0 ? -1 : (frac < 0 ? 1 : 0);
}

int compareNumbers(bool aIsInt, qint64 ai, double ad, bool bIsInt, qint64 bi, double bd)
{
    if (aIsInt && bIsInt)
        return sign(ai, bi);
    if (!aIsInt && !bIsInt)
        return compareDoubles(ad, bd);
    if (aIsInt)
        return compareIntDouble(ai, bd);
    return -compareIntDouble(bi, ad);
}

int compareNumbers(const Value &a, const Value &b)
{
    return compareNumbers(a.isInt(), a.toInt(), a.toDouble(), b.isInt(), b.toInt(), b.toDouble());
}

const ValueList &extArgs(const Value &v) { return v.ext().args; }

int compareTimestamps(const Value &a, const Value &b)
{
    const ValueList &x = extArgs(a), &y = extArgs(b);
    const qint64 xs = x.value(0).toInt(), ys = y.value(0).toInt();
    if (xs != ys)
        return sign(xs, ys);
    return sign(x.value(1).toInt(), y.value(1).toInt());
}

// Compares segment by segment, so that a shorter segment sorts before one it begins. "a/x" comes
// before "a-b/x" here, whereas comparing whole strings would reverse them, because '-' sorts below
// '/'.
int compareReferences(const Value &a, const Value &b)
{
    const QStringList x = extArgs(a).value(0).toString().split(QLatin1Char('/'));
    const QStringList y = extArgs(b).value(0).toString().split(QLatin1Char('/'));
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i)
        if (int c = compareUtf8(x[i], y[i]))
            return c;
    return sign(x.size(), y.size());
}

int compareGeoPoints(const Value &a, const Value &b)
{
    const ValueList &x = extArgs(a), &y = extArgs(b);
    if (int c = compareDoubles(x.value(0).toDouble(), y.value(0).toDouble()))
        return c;
    return compareDoubles(x.value(1).toDouble(), y.value(1).toDouble());
}

int compareArrays(const ValueList &a, const ValueList &b)
{
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
        if (int c = compareValues(a[i], b[i]))
            return c;
    return sign(a.size(), b.size());
}

std::vector<ValueMap::const_iterator> keysInUtf8Order(const ValueMap &m)
{
    std::vector<ValueMap::const_iterator> out;
    out.reserve(size_t(m.size()));
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out.push_back(it);
    std::sort(out.begin(), out.end(), [](auto x, auto y) { return compareUtf8(x.key(), y.key()) < 0; });
    return out;
}

// Walks both maps in key order, comparing key and then value at each step; size matters only when
// one is a prefix of the other. {a: 2} sorts after {a: 1, b: 0} because 2 > 1 decides first.
int compareMaps(const ValueMap &a, const ValueMap &b)
{
    const auto x = keysInUtf8Order(a), y = keysInUtf8Order(b);
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (int c = compareUtf8(x[i].key(), y[i].key()))
            return c;
        if (int c = compareValues(x[i].value(), y[i].value()))
            return c;
    }
    return sign(x.size(), y.size());
}

}  // namespace

int compareUtf8(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // Code point order: surrogates (beyond the basic plane) sort after U+E000..U+FFFF.
        if (x >= 0xD800 && y >= 0xD800) {
            // Moves surrogates to F800..FFFF and E000..FFFF down to D800..F7FF. U+FFFD becomes
            // F7FD and the lead unit D83D becomes F83D, so U+FFFD sorts first, as its UTF-8 bytes
            // do.
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return sign(a.size(), b.size());
}

int typeOrder(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return Null;
    case Value::Type::Bool: return Bool;
    // Integers and doubles share a group, so 1 and 1.0 compare equal and a range on a number finds
    // both.
    case Value::Type::Int:
    case Value::Type::Double: return Number;
    case Value::Type::String: return String;
    case Value::Type::Bytes: return Bytes;
    case Value::Type::List: return Array;
    case Value::Type::Map: return Map;
    case Value::Type::Ext:
        if (v.ext().name == kTimestampExt)
            return Time;
        if (v.ext().name == kDocumentRefExt)
            return Reference;
        if (v.ext().name == kGeoPointExt)
            return GeoPoint;
        return Other;
    }
    return Other;
}

int compareValues(const Value &a, const Value &b)
{
    const int ta = typeOrder(a), tb = typeOrder(b);
    if (ta != tb)
        return sign(ta, tb);
    switch (ta) {
    case Null: return 0;
    case Bool: return sign(a.toBool(), b.toBool());
    case Number: return compareNumbers(a, b);
    case Time: return compareTimestamps(a, b);
    case String: return compareUtf8(a.toString(), b.toString());
    case Bytes: {
        const QByteArray x = a.toBytes(), y = b.toBytes();
        // Bytes compare as unsigned, and when one array begins the other the shorter sorts first.
        const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        return c ? (c < 0 ? -1 : 1) : sign(x.size(), y.size());
    }
    case Reference: return compareReferences(a, b);
    case GeoPoint: return compareGeoPoints(a, b);
    case Array: return compareArrays(a.list(), b.list());
    case Map: return compareMaps(a.map(), b.map());
    default: return 0;
    }
}

// Keeps a pointer to v, not a copy, so v must outlive the key. A bool goes into i without setting
// isInt; the group tells the two apart.
SortKey::SortKey(const Value &v) : value(&v), group(typeOrder(v))
{
    if (v.isInt()) {
        isInt = true;
        i = v.toInt();
    } else if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isBool()) {
        i = v.toBool();
    } else if (v.isString()) {
        s = v.toString();
    }
}

int compareKeys(const SortKey &a, const SortKey &b)
{
    if (a.group != b.group)
        return sign(a.group, b.group);
    switch (a.group) {
    case Null: return 0;
    case Bool: return sign(a.i, b.i);
    case Number: return compareNumbers(a.isInt, a.i, a.d, b.isInt, b.i, b.d);
    case String: return compareUtf8(a.s, b.s);
    // The remaining groups have nothing unpacked and go back to the original values.
    default: return compareValues(*a.value, *b.value);
    }
}

bool valuesEqual(const Value &a, const Value &b) { return typeOrder(a) == typeOrder(b) && compareValues(a, b) == 0; }

}  // namespace cloud::local
