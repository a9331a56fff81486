#pragma once
// Strict reading of stored maps for the record converters: an absent key or a
// null takes the default, a value of another type throws RecordError.

#include "main/records/record_error.h"

#include "cloud/types.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvane::records {

using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

// Values for the converters back.
inline Value orNull(const std::optional<QString> &v) { return v ? Value(*v) : Value(); }
inline Value orNull(const std::optional<double> &v) { return v ? Value(*v) : Value(); }
inline Value timestampValue(const QDateTime &dt) { return cloud::Timestamp::fromDateTime(dt).toValue(); }
inline Value timestampOrNull(const std::optional<QDateTime> &dt) { return dt ? timestampValue(*dt) : Value(); }

class FieldReader {
public:
    FieldReader(const char *record, const ValueMap &data, QString prefix = {});
    // Throws when the document does not exist.
    static FieldReader document(const char *record, const cloud::DocumentSnapshot &doc);

    QString text(const QString &key, const QString &def) const;
    std::optional<QString> optText(const QString &key) const;
    bool truth(const QString &key, bool def) const;
    QString requiredText(const QString &key) const;
    bool requiredTruth(const QString &key) const;
    // A stored integer; a real number fails.
    qint64 integer(const QString &key, qint64 def) const;
    std::optional<qint64> optInteger(const QString &key) const;
    // A stored integer, required.
    qint64 requiredInteger(const QString &key) const;
    // Any stored number as a real number.
    double real(const QString &key, double def) const;
    std::optional<double> optReal(const QString &key) const;
    QStringList texts(const QString &key) const;
    // A map of numbers, each truncated toward zero.
    QMap<QString, qint64> truncatedIntMap(const QString &key) const;
    // Timestamps: required ones fail when absent.
    QDateTime localDateTime(const QString &key) const;
    std::optional<QDateTime> optLocalDateTime(const QString &key) const;
    QDateTime calendarDate(const QString &key) const;
    // Nested containers; empty when absent or null.
    ValueList list(const QString &key) const;
    ValueMap map(const QString &key) const;
    // Every element of the list at key must be a map; f reads each in turn.
    void forEachMapInList(const QString &key, const std::function<void(const FieldReader &)> &f) const;
    // Every value of the map at key must be a map; f reads each with its key.
    void forEachMapInMap(const QString &key, const std::function<void(const QString &, const FieldReader &)> &f) const;

    // Keys read but not kept: only their type is checked.
    void checkText(const QString &key) const { (void)optText(key); }
    void checkTruth(const QString &key) const;
    void checkInteger(const QString &key) const { (void)integer(key, 0); }

    // Faults of nested values (elements of a list or map) name their path.
    [[noreturn]] void fail(const QString &key, const QString &problem) const;
    QString path(const QString &key) const;

private:
    const Value *present(const QString &key) const;  // null when absent or null
    void require(const QString &key) const;
    [[noreturn]] void wrongType(const QString &key, const char *expected, const Value &found) const;
    cloud::Timestamp timestamp(const QString &key, const Value &v) const;

    // An element of the list at *listKey: its path is spelt only when a fault names it.
    FieldReader(const char *record, const ValueMap &data, QString prefix, const QString *listKey, qsizetype index);

    const char *record_;
    const ValueMap &data_;
    QString prefix_;
    const QString *listKey_ = nullptr;
    qsizetype index_ = -1;
};

}  // namespace korvane::records
