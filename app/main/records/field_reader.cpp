#include "main/records/field_reader.h"

#include "main/records/keys.h"

#include <cmath>

namespace korvane::records {

namespace {
QString typeOf(const Value &v)
{
    if (cloud::Timestamp::isTimestamp(v))
        return QStringLiteral("timestamp");
    if (v.isExt())
        return v.ext().name;
    return QString::fromLatin1(Value::typeName(v.type()));
}
}  // namespace

FieldReader::FieldReader(const char *record, const ValueMap &data, QString prefix)
    : record_(record), data_(data), prefix_(std::move(prefix))
{
}

FieldReader FieldReader::document(const char *record, const cloud::DocumentSnapshot &doc)
{
    if (!doc.exists)
        throw RecordError(QString::fromLatin1(record), {},
                          QStringLiteral("document %1 does not exist").arg(doc.path.isEmpty() ? doc.id : doc.path));
    return FieldReader(record, doc.data);
}

QString FieldReader::path(const QString &key) const { return prefix_ + key; }

void FieldReader::fail(const QString &key, const QString &problem) const
{
    throw RecordError(QString::fromLatin1(record_), path(key), problem);
}

void FieldReader::wrongType(const char *key, const char *expected, const Value &found) const
{
    fail(QString::fromLatin1(key),
         QStringLiteral("must be %1, found %2").arg(QString::fromLatin1(expected), typeOf(found)));
}

const Value *FieldReader::present(const char *key) const
{
    const auto it = data_.constFind(QString::fromLatin1(key));
    if (it == data_.constEnd() || it->isNull())
        return nullptr;
    return &*it;
}

QString FieldReader::text(const char *key, const QString &def) const
{
    const auto v = optText(key);
    return v ? *v : def;
}

std::optional<QString> FieldReader::optText(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    if (!v->isString())
        wrongType(key, "a text", *v);
    return v->toString();
}

bool FieldReader::truth(const char *key, bool def) const
{
    const Value *v = present(key);
    if (!v)
        return def;
    if (!v->isBool())
        wrongType(key, "a truth value", *v);
    return v->toBool();
}

void FieldReader::checkTruth(const char *key) const { (void)truth(key, false); }

qint64 FieldReader::integer(const char *key, qint64 def) const
{
    const Value *v = present(key);
    if (!v)
        return def;
    if (!v->isInt())
        wrongType(key, "an integer", *v);
    return v->toInt();
}

void FieldReader::require(const char *key) const
{
    if (!present(key))
        fail(QString::fromLatin1(key), QStringLiteral("is required"));
}

qint64 FieldReader::requiredInteger(const char *key) const
{
    require(key);
    return integer(key, 0);
}

QString FieldReader::requiredText(const char *key) const
{
    require(key);
    return text(key, {});
}

bool FieldReader::requiredTruth(const char *key) const
{
    require(key);
    return truth(key, false);
}

double FieldReader::real(const char *key, double def) const
{
    const auto v = optReal(key);
    return v ? *v : def;
}

std::optional<double> FieldReader::optReal(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    if (!v->isNumber())
        wrongType(key, "a number", *v);
    return v->toDouble();
}

QStringList FieldReader::texts(const char *key) const
{
    QStringList out;
    const ValueList items = list(key);
    out.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isString())
            fail(QStringLiteral("%1[%2]").arg(QString::fromLatin1(key)).arg(i),
                 QStringLiteral("must be a text, found %1").arg(typeOf(items[i])));
        out.append(items[i].toString());
    }
    return out;
}

QMap<QString, qint64> FieldReader::truncatedIntMap(const char *key) const
{
    QMap<QString, qint64> out;
    const ValueMap m = map(key);
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        const QString where = QString::fromLatin1(key) + QLatin1Char('.') + it.key();
        const Value &v = it.value();
        if (v.isInt()) {
            out.insert(it.key(), v.toInt());
            continue;
        }
        if (!v.isDouble())
            fail(where, QStringLiteral("must be a number, found %1").arg(typeOf(v)));
        const double d = std::trunc(v.toDouble());
        // Only finite values inside the integer range can be truncated.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
            fail(where, QStringLiteral("is not a finite number of integer range"));
        out.insert(it.key(), qint64(d));
    }
    return out;
}

cloud::Timestamp FieldReader::timestamp(const char *key, const Value &v) const
{
    if (!cloud::Timestamp::isTimestamp(v))
        wrongType(key, "a timestamp", v);
    try {
        return cloud::Timestamp::fromValue(v);
    } catch (const std::invalid_argument &) {
        fail(QString::fromLatin1(key), QStringLiteral("is a malformed timestamp"));
    }
}

std::optional<QDateTime> FieldReader::optLocalDateTime(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return std::nullopt;
    return timestamp(key, *v).toDateTime();
}

QDateTime FieldReader::localDateTime(const char *key) const
{
    require(key);
    return *optLocalDateTime(key);
}

QDateTime FieldReader::calendarDate(const char *key) const
{
    return utcDate(localDateTime(key));
}

ValueList FieldReader::list(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return {};
    if (!v->isList())
        wrongType(key, "a list", *v);
    return v->list();
}

ValueMap FieldReader::map(const char *key) const
{
    const Value *v = present(key);
    if (!v)
        return {};
    if (!v->isMap())
        wrongType(key, "a map", *v);
    return v->map();
}

}  // namespace korvane::records
