#pragma once
// JSON for the cloud project's HTTPS functions: an object writer that keeps
// the caller's key order (QJsonObject sorts its keys), a reader into the
// channel value model, and the text form of a read value.

#include "veyra/value.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <stdexcept>
#include <utility>

namespace cloud {

// A JSON object whose members are written in the order they were added.
//
//   OrderedJsonObject data;
//   data.add("title", "Fractions").add("periodDuration", 40);
//   QByteArray body = OrderedJsonObject().add("data", data).toJson();
//   // {"data":{"title":"Fractions","periodDuration":40}}
class OrderedJsonObject {
public:
    OrderedJsonObject &add(const QString &key, const QString &value);
    OrderedJsonObject &add(const QString &key, const char *value) { return add(key, QString::fromUtf8(value)); }
    OrderedJsonObject &add(const QString &key, qint64 value);
    OrderedJsonObject &add(const QString &key, int value) { return add(key, qint64(value)); }
    OrderedJsonObject &add(const QString &key, bool value);
    OrderedJsonObject &add(const QString &key, const OrderedJsonObject &value);
    // Any other JSON value (numbers, arrays, objects with sorted keys, null).
    OrderedJsonObject &addJson(const QString &key, const QJsonValue &value);

    qsizetype size() const { return members_.size(); }
    // Compact JSON text in UTF-8, no blanks between tokens.
    QByteArray toJson() const;

private:
    // Each member's value is kept already written.
    QList<std::pair<QString, QByteArray>> members_;
};

// A JSON string literal with its quotes, as UTF-8.
QByteArray jsonString(const QString &text);

// The text was not JSON: what() is the reader's own message and the offset.
class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A read value had another type than the reader expected; what() names both.
class JsonTypeError : public std::runtime_error {
public:
    explicit JsonTypeError(const QString &message) : std::runtime_error(message.toStdString()) {}
    // "<what> must be <expected>, not <the value's type>".
    static JsonTypeError expected(const QString &what, const QString &expected, const veyra::Value &found);
};

// Reads JSON text (an object or an array at the top) into values: integers
// that fit 64 bits stay integers, other numbers are doubles. Throws JsonFormatError.
veyra::Value decodeJson(const QByteArray &utf8);
veyra::Value decodeJson(const QString &text);
// The same for a value read by Qt's JSON classes.
veyra::Value valueFromJson(const QJsonValue &json);

// The JSON type name of a value ("a string", "a number", "an array", ...).
QString jsonTypeName(const veyra::Value &value);

// The text form of a value read from JSON: a string as it is, 7 as "7", 2.5 as
// "2.5", 2e0 read as a double as "2.0", true as "true", null as "null", a list
// as "[a, 7]" and a map as "{code: 7, text: x}", keys in sorted order.
QString textForm(const veyra::Value &value);

// A stored value shown as text: absent or null as empty, any other value in
// its text form (a text as it is) rather than lost.
QString storedText(const veyra::Value &value);

}  // namespace cloud
