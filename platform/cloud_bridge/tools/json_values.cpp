/*
 * Turns a parsed JSON tree into a document value by recursion. Plain JSON types map directly,
 * while an object whose single key is "$double", "$timestamp" or "$bytes" stands for a typed
 * value. The first failure ends the walk: each level above returns none at once, and the message
 * set at the point of failure stays in *error, which must not be null.
 */
#include "json_values.h"

#include <QJsonArray>
#include <QJsonObject>

namespace korvane::admin {

std::optional<cloud::Value> valueFromJson(const QJsonValue &json, QString *error)
{
    using cloud::Value;
    switch (json.type()) {
    case QJsonValue::Null: return Value();
    case QJsonValue::Bool: return Value(json.toBool());
    case QJsonValue::Double:
        // QJsonValue keeps whole numbers as 64-bit integers, and its variant type shows which kind
        // it holds: 3 becomes an integer, 3.5 a double. A whole number meant as a double needs
        // {"$double": 3}.
        if (json.toVariant().typeId() == QMetaType::LongLong)
            return Value(qint64(json.toInteger()));
        return Value(json.toDouble());
    case QJsonValue::String: return Value(json.toString());
    case QJsonValue::Array: {
        cloud::ValueList l;
        for (const QJsonValue &e : json.toArray()) {
            auto v = valueFromJson(e, error);
            if (!v)
                return std::nullopt;
            l.append(*v);
        }
        return Value(l);
    }
    case QJsonValue::Object: {
        const QJsonObject o = json.toObject();
        // The size test keeps ordinary data apart: an object with "$double" and a second key is
        // read as a map. The two tests below work the same way.
        if (o.size() == 1 && o.contains(QStringLiteral("$double")))
            return Value(o.value(QStringLiteral("$double")).toDouble());
        if (o.size() == 1 && o.contains(QStringLiteral("$timestamp"))) {
            const QDateTime t =
                QDateTime::fromString(o.value(QStringLiteral("$timestamp")).toString(), Qt::ISODateWithMs);
            if (!t.isValid()) {
                *error = QStringLiteral("not a timestamp: ") + o.value(QStringLiteral("$timestamp")).toString();
                return std::nullopt;
            }
            return cloud::Timestamp::fromDateTime(t).toValue();
        }
        if (o.size() == 1 && o.contains(QStringLiteral("$bytes")))
            return Value(QByteArray::fromBase64(o.value(QStringLiteral("$bytes")).toString().toLatin1()));
        cloud::ValueMap m;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key().isEmpty()) {
                *error = QStringLiteral("a field name is empty");
                return std::nullopt;
            }
            auto v = valueFromJson(it.value(), error);
            if (!v)
                return std::nullopt;
            m.insert(it.key(), *v);
        }
        return Value(m);
    }
    // Leaves the switch for the error below; the other cases return on their own.
    case QJsonValue::Undefined: break;
    }
    *error = QStringLiteral("unsupported JSON value");
    return std::nullopt;
}

}  // namespace korvane::admin
