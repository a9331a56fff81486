#pragma once
// The value model carried over message channels: null, bool, 64-bit integer,
// double, string, bytes, list, map (string keys) and named extension values.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <variant>

namespace veyra {

class Value;
using ValueList = QList<Value>;
using ValueMap = QMap<QString, Value>;

// A value of a type the codec knows by name only (for example "timestamp").
// Its payload is a list of ordinary values.
struct Extension {
    QString name;
    ValueList args;
    bool operator==(const Extension &o) const;
};

class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Bytes, List, Map, Ext };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(qint64(i)) {}
    Value(qint64 i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const char *s) : v_(QString::fromUtf8(s)) {}
    Value(const QString &s) : v_(s) {}
    Value(const QByteArray &b) : v_(b) {}
    Value(const ValueList &l) : v_(l) {}
    Value(const ValueMap &m) : v_(m) {}
    Value(const Extension &e) : v_(e) {}
    Value(const QStringList &l);

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }
    bool isExt() const { return type() == Type::Ext; }
    bool isExt(const QString &name) const { return isExt() && ext().name == name; }

    // Accessors return a default when the type differs; use the is* tests first
    // where the difference matters.
    bool toBool(bool def = false) const { return isBool() ? std::get<bool>(v_) : def; }
    qint64 toInt(qint64 def = 0) const { return isInt() ? std::get<qint64>(v_) : def; }
    double toDouble(double def = 0) const;  // ints widen
    QString toString(const QString &def = {}) const { return isString() ? std::get<QString>(v_) : def; }
    QByteArray toBytes() const { return isBytes() ? std::get<QByteArray>(v_) : QByteArray(); }
    const ValueList &list() const;
    const ValueMap &map() const;
    const Extension &ext() const;
    ValueList &listRef();  // converts to an empty list when not a list
    ValueMap &mapRef();    // converts to an empty map when not a map

    // Map lookup: null when absent or when this is not a map.
    const Value &operator[](const QString &key) const;
    bool contains(const QString &key) const { return isMap() && map().contains(key); }

    bool operator==(const Value &o) const { return v_ == o.v_; }
    bool operator!=(const Value &o) const { return !(*this == o); }

    // Short readable form for logs and test failures.
    QString debugString() const;
    static const char *typeName(Type t);

private:
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, ValueList, ValueMap, Extension> v_;
};

}  // namespace veyra
