/*
 * Writes JSON text from members and reads it back into values. Each add() turns its value into
 * finished bytes at once, so toJson() only joins the pieces with keys, colons and commas. Reading
 * leaves the parsing to Qt, then valueFromJson() walks the result recursively. The text forms at
 * the end are for display: they leave strings unquoted, so they cannot be read back as JSON.
 */
#include "cloud/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>

#include <cmath>

namespace cloud {

using veyra::Value;

QByteArray jsonString(const QString &text)
{
    // Characters that need no escape are gathered into runs and converted to UTF-8 together, which
    // keeps both halves of a surrogate pair in one conversion. For a"b the loop writes a, then \",
    // and the last flush writes b.
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            out += QStringView(text).sliced(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        flush(i);
        runStart = i + 1;
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default: out += "\\u00" + QByteArray::number(int(c), 16).rightJustified(2, '0');
        }
    }
    // Writes the run after the last escape, or the whole text when nothing was escaped.
    flush(text.size());
    out += '"';
    return out;
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, const QString &value)
{
    members_.append({key, jsonString(value)});
    return *this;
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, qint64 value)
{
    members_.append({key, QByteArray::number(value)});
    return *this;
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, bool value)
{
    members_.append({key, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false")});
    return *this;
}

OrderedJsonObject &OrderedJsonObject::add(const QString &key, const OrderedJsonObject &value)
{
    // The nested object's text is taken now: members added to it later do not appear here.
    members_.append({key, value.toJson()});
    return *this;
}

OrderedJsonObject &OrderedJsonObject::addJson(const QString &key, const QJsonValue &value)
{
    // Qt writes only arrays and objects at the top: write [value] and unwrap it.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For null the wrapped text is "[null]", 6 bytes; the 4 from offset 1 are "null".
    members_.append({key, wrapped.mid(1, wrapped.size() - 2)});
    return *this;
}

QByteArray OrderedJsonObject::toJson() const
{
    QByteArray out;
    out += '{';
    for (qsizetype i = 0; i < members_.size(); ++i) {
        if (i > 0)
            out += ',';
        out += jsonString(members_[i].first);
        out += ':';
        out += members_[i].second;
    }
    out += '}';
    return out;
}

Value valueFromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool: return json.toBool();
    case QJsonValue::Double: {
        // Qt keeps integral numbers that fit 64 bits as integers.
        const QVariant v = json.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return v.toLongLong();
        return json.toDouble();
    }
    case QJsonValue::String: return json.toString();
    case QJsonValue::Array: {
        veyra::ValueList list;
        const QJsonArray array = json.toArray();
        list.reserve(array.size());
        for (const QJsonValue &item : array)
            list.append(valueFromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        veyra::ValueMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), valueFromJson(it.value()));
        return map;
    }
    // Both end in the default Value below, so a JSON null is a value and not an error.
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return {};
}

Value decodeJson(const QByteArray &utf8)
{
    // A failed parse is reported only through this struct. It must be tested before the document
    // is used, as a null document would pass for an empty array below.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonFormatError(error.errorString() + QStringLiteral(" at offset ") + QString::number(error.offset));
    return doc.isObject() ? valueFromJson(doc.object()) : valueFromJson(doc.array());
}

Value decodeJson(const QString &text) { return decodeJson(text.toUtf8()); }

// Integers and doubles share one name because JSON has a single number type. Bytes and extensions
// have no JSON type, so they take the value model's own name.
QString jsonTypeName(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::Bool: return QStringLiteral("a boolean");
    case Value::Type::Int:
    case Value::Type::Double: return QStringLiteral("a number");
    case Value::Type::String: return QStringLiteral("a string");
    case Value::Type::List: return QStringLiteral("an array");
    case Value::Type::Map: return QStringLiteral("an object");
    case Value::Type::Bytes:
    case Value::Type::Ext: break;
    }
    return QString::fromLatin1(Value::typeName(value.type()));
}

// With "title", "a string" and a found value of 7 the message is "title must be a string, not a
// number".
JsonTypeError JsonTypeError::expected(const QString &what, const QString &expected, const Value &found)
{
    return JsonTypeError(what + QStringLiteral(" must be ") + expected + QStringLiteral(", not ") +
                         jsonTypeName(found));
}

namespace {

QString doubleText(double d)
{
    // Whole doubles keep a ".0" so that they differ from integers in the text: 2.0 gives "2.0"
    // where the integer 2 gives "2". From 1e21 on the shortest form is used instead, "1e+21",
    // rather than a long row of digits.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e21)
        return QString::number(d, 'f', 0) + QStringLiteral(".0");
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // The shortest digits that read back as the same double: 0.1 stays "0.1".
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

// Recurses into lists and maps. Strings are not quoted at any depth, so the string "7" and the
// integer 7 look the same in the result.
QString textForm(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Int: return QString::number(value.toInt());
    case Value::Type::Double: return doubleText(value.toDouble());
    case Value::Type::String: return value.toString();
    case Value::Type::List: {
        QStringList parts;
        for (const Value &item : value.list())
            parts.append(textForm(item));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Value::Type::Map: {
        QStringList parts;
        for (auto it = value.map().begin(); it != value.map().end(); ++it)
            parts.append(it.key() + QStringLiteral(": ") + textForm(it.value()));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Value::Type::Bytes:
    case Value::Type::Ext: break;
    }
    return value.debugString();
}

// Only a null at the top becomes empty; one inside a list is still written, as in "[null]".
QString storedText(const Value &value) { return value.isNull() ? QString() : textForm(value); }

}  // namespace cloud
