/*
 * Reads typed values out of one stored map for the record converters and turns faults into a
 * RecordError that names the record and the path of the value. Lookups go through present, which
 * treats an absent key and a null alike; the optional readers add the type check, and the
 * defaulting and required readers build on those. The container readers hand each nested map to a
 * callback as a child reader that knows its place. A reader holds a reference to its map, so the
 * map must outlive it.
 */
#include "main/records/field_reader.h"

#include "main/records/keys.h"

#include <cmath>

namespace korvane::records {

namespace {
QString typeOf(const Value &v)
{
    // Asked first, so a timestamp is reported by this word however the value carries it.
    if (cloud::Timestamp::isTimestamp(v))
        return QStringLiteral("timestamp");
    if (v.isExt())
        return v.ext().name;
    return QString::fromLatin1(Value::typeName(v.type()));
}
}  // namespace

FieldReader::FieldReader(const char *record, const ValueMap &data, QString prefix)
    : record_(record),
      data_(data),
      prefix_(std::move(prefix))
{}

// listKey is kept as a pointer, so this reader is good only while the caller's key string lives;
// for forEachMapInList that is the span of one callback.
FieldReader::FieldReader(const char *record, const ValueMap &data, QString prefix, const QString *listKey,
                         qsizetype index)
    : record_(record),
      data_(data),
      prefix_(std::move(prefix)),
      listKey_(listKey),
      index_(index)
{}

// The reader refers to doc.data, so the snapshot must outlive it; a temporary one would leave the
// reference dangling.
FieldReader FieldReader::document(const char *record, const cloud::DocumentSnapshot &doc)
{
    // The field path stays empty because the fault concerns the whole document; the message names
    // the id when the snapshot has no path.
    if (!doc.exists)
        throw RecordError(QString::fromLatin1(record), {},
                          QStringLiteral("document %1 does not exist").arg(doc.path.isEmpty() ? doc.id : doc.path));
    return FieldReader(record, doc.data);
}

QString FieldReader::path(const QString &key) const
{
    // With no prefix, list key "lessons" and index 2, the key "title" gives "lessons[2].title". An
    // empty key gives "lessons[2].", which serves as the prefix of a list nested in that element.
    if (!listKey_)
        return prefix_ + key;
    return prefix_ + *listKey_ + QLatin1Char('[') + QString::number(index_) + QStringLiteral("].") + key;
}

void FieldReader::fail(const QString &key, const QString &problem) const
{
    throw RecordError(QString::fromLatin1(record_), path(key), problem);
}

void FieldReader::wrongType(const QString &key, const char *expected, const Value &found) const
{
    fail(key, QStringLiteral("must be %1, found %2").arg(QString::fromLatin1(expected), typeOf(found)));
}

// The pointer goes into data_ and holds only while that map is unchanged.
const Value *FieldReader::present(const QString &key) const
{
    const auto it = data_.constFind(key);
    if (it == data_.constEnd() || it->isNull())
        return nullptr;
    return &*it;
}

// A stored empty text is a value and comes back as it is; def stands in only for an absent key or
// a null.
QString FieldReader::text(const QString &key, const QString &def) const
{
    const auto v = optText(key);
    return v ? *v : def;
}

std::optional<QString> FieldReader::optText(const QString &key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    if (!v->isString())
        wrongType(key, "a text", *v);
    return v->toString();
}

bool FieldReader::truth(const QString &key, bool def) const
{
    const Value *v = present(key);
    if (!v)
        return def;
    if (!v->isBool())
        wrongType(key, "a truth value", *v);
    return v->toBool();
}

void FieldReader::checkTruth(const QString &key) const { (void)truth(key, false); }

qint64 FieldReader::integer(const QString &key, qint64 def) const { return optInteger(key).value_or(def); }

std::optional<qint64> FieldReader::optInteger(const QString &key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    if (!v->isInt())
        wrongType(key, "an integer", *v);
    return v->toInt();
}

void FieldReader::require(const QString &key) const
{
    if (!present(key))
        fail(key, QStringLiteral("is required"));
}

qint64 FieldReader::requiredInteger(const QString &key) const
{
    // Throws first for an absent or null key, so the 0 passed below never reaches the caller.
    require(key);
    return integer(key, 0);
}

QString FieldReader::requiredText(const QString &key) const
{
    require(key);
    return text(key, {});
}

bool FieldReader::requiredTruth(const QString &key) const
{
    require(key);
    return truth(key, false);
}

double FieldReader::real(const QString &key, double def) const
{
    const auto v = optReal(key);
    return v ? *v : def;
}

std::optional<double> FieldReader::optReal(const QString &key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    if (!v->isNumber())
        wrongType(key, "a number", *v);
    return v->toDouble();
}

QStringList FieldReader::texts(const QString &key) const
{
    QStringList out;
    const ValueList items = list(key);
    out.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A null element is not a text and fails as well; one bad element ends the whole read, so
        // no partial list comes back.
        if (!items[i].isString())
            fail(QStringLiteral("%1[%2]").arg(key).arg(i),
                 QStringLiteral("must be a text, found %1").arg(typeOf(items[i])));
        out.append(items[i].toString());
    }
    return out;
}

QMap<QString, qint64> FieldReader::truncatedIntMap(const QString &key) const
{
    QMap<QString, qint64> out;
    const ValueMap m = map(key);
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        const Value &v = it.value();
        // Integers skip the detour over double, which would lose digits above 2^53.
        if (v.isInt()) {
            out.insert(it.key(), v.toInt());
            continue;
        }
        const QString where = key + QLatin1Char('.') + it.key();
        if (!v.isDouble())
            fail(where, QStringLiteral("must be a number, found %1").arg(typeOf(v)));
        // 3.9 gives 3 and -2.7 gives -2. The bound below lies just under 2^63, about 9.22e18,
        // which keeps the cast to qint64 defined.
        const double d = std::trunc(v.toDouble());
        // Only finite values inside the integer range can be truncated.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
            fail(where, QStringLiteral("is not a finite number of integer range"));
        out.insert(it.key(), qint64(d));
    }
    return out;
}

cloud::Timestamp FieldReader::timestamp(const QString &key, const Value &v) const
{
    if (!cloud::Timestamp::isTimestamp(v))
        wrongType(key, "a timestamp", v);
    try {
        return cloud::Timestamp::fromValue(v);
    } catch (const std::invalid_argument &) {
        // fail does not return, so this branch needs no value, and callers see a RecordError with
        // the path instead of the conversion's own exception.
        fail(key, QStringLiteral("is a malformed timestamp"));
    }
}

std::optional<QDateTime> FieldReader::optLocalDateTime(const QString &key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    return timestamp(key, *v).toDateTime();
}

QDateTime FieldReader::localDateTime(const QString &key) const
{
    require(key);
    // The dereference holds because require has ruled out absent and null, the only cases in which
    // optLocalDateTime gives none.
    return *optLocalDateTime(key);
}

QDateTime FieldReader::calendarDate(const QString &key) const { return utcDate(localDateTime(key)); }

ValueList FieldReader::list(const QString &key) const
{
    const Value *v = present(key);
    if (!v)
        return {};
    if (!v->isList())
        wrongType(key, "a list", *v);
    return v->list();
}

ValueMap FieldReader::map(const QString &key) const
{
    const Value *v = present(key);
    if (!v)
        return {};
    if (!v->isMap())
        wrongType(key, "a map", *v);
    return v->map();
}

void FieldReader::forEachMapInList(const QString &key, const std::function<void(const FieldReader &)> &f) const
{
    const ValueList items = list(key);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isMap())
            fail(QStringLiteral("%1[%2]").arg(key).arg(i),
                 QStringLiteral("must be a map, found %1").arg(typeOf(items[i])));
        // An element reader passes its own spelt path on as the prefix, so "parts" inside
        // "lessons[2]." leads to "lessons[2].parts[0]."; other readers pass their prefix
        // unchanged. f must not keep the reader, which points at key and the element's map.
        f(FieldReader(record_, items[i].map(), listKey_ ? path({}) : prefix_, &key, i));
    }
}

void FieldReader::forEachMapInMap(const QString &key,
                                  const std::function<void(const QString &, const FieldReader &)> &f) const
{
    const ValueMap entries = map(key);
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QString where = key + QLatin1Char('.') + it.key();
        if (!it->isMap())
            fail(where, QStringLiteral("must be a map, found %1").arg(typeOf(*it)));
        // The entry "mon" of "days" gets the prefix "days.mon.", so a fault at its key "x" names
        // "days.mon.x".
        f(it.key(), FieldReader(record_, it->map(), path(where) + QLatin1Char('.')));
    }
}

}  // namespace korvane::records
