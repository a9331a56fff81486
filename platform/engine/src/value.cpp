/*
 * Reads, changes and prints a dynamically typed value kept in the variant v_. The const accessors
 * answer a type mismatch with a default or a shared empty object, so callers can walk nested data
 * without testing each level, while listRef and mapRef turn the value itself into the wanted
 * container. debugString calls itself for list items, map values and extension arguments.
 */
#include "veyra/value.h"

namespace veyra {

bool Extension::operator==(const Extension &o) const { return name == o.name && args == o.args; }

// Wraps each string in its own Value, so an empty QStringList gives an empty list, not null.
Value::Value(const QStringList &l)
{
    ValueList out;
    out.reserve(l.size());
    for (const QString &s : l)
        out.append(Value(s));
    v_ = out;
}

// Integers are widened, losing exactness beyond 2^53. A string such as "3.5" is not parsed and
// gives def.
double Value::toDouble(double def) const
{
    if (isDouble())
        return std::get<double>(v_);
    if (isInt())
        return double(std::get<qint64>(v_));
    return def;
}

// The static empty list outlives the call, so a reference can be returned for a non-list too.
const ValueList &Value::list() const
{
    static const ValueList empty;
    return isList() ? std::get<ValueList>(v_) : empty;
}

const ValueMap &Value::map() const
{
    static const ValueMap empty;
    return isMap() ? std::get<ValueMap>(v_) : empty;
}

const Extension &Value::ext() const
{
    static const Extension empty;
    return isExt() ? std::get<Extension>(v_) : empty;
}

// Any other content is discarded first, so the caller can append at once.
ValueList &Value::listRef()
{
    if (!isList())
        v_ = ValueList();
    return std::get<ValueList>(v_);
}

ValueMap &Value::mapRef()
{
    if (!isMap())
        v_ = ValueMap();
    return std::get<ValueMap>(v_);
}

// A non-map and a missing key both give null, so v["a"]["b"] is null when "a" is absent. Nothing
// is inserted.
const Value &Value::operator[](const QString &key) const
{
    static const Value null;
    if (!isMap())
        return null;
    const ValueMap &m = std::get<ValueMap>(v_);
    auto it = m.constFind(key);
    return it == m.constEnd() ? null : it.value();
}

const char *Value::typeName(Type t)
{
    switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Double: return "double";
    case Type::String: return "string";
    case Type::Bytes: return "bytes";
    case Type::List: return "list";
    case Type::Map: return "map";
    case Type::Ext: return "extension";
    }
    return "?";
}

QString Value::debugString() const
{
    switch (type()) {
    case Type::Null: return QStringLiteral("null");
    case Type::Bool: return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int: return QString::number(toInt());
    // 17 significant digits restore any finite double exactly; the suffix tells the double 3d from
    // the integer 3.
    case Type::Double: return QString::number(toDouble(), 'g', 17) + QStringLiteral("d");
    case Type::String: return QLatin1Char('"') + toString() + QLatin1Char('"');
    case Type::Bytes: return QStringLiteral("bytes[") + QString::number(toBytes().size()) + QLatin1Char(']');
    case Type::List: {
        QStringList parts;
        for (const Value &v : list())
            parts << v.debugString();
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Type::Map: {
        QStringList parts;
        for (auto it = map().begin(); it != map().end(); ++it)
            parts << it.key() + QStringLiteral(": ") + it.value().debugString();
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Type::Ext: {
        QStringList parts;
        for (const Value &v : ext().args)
            parts << v.debugString();
        return ext().name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    }
    return {};
}

}  // namespace veyra
