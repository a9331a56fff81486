#pragma once
// Strict reading of stored maps for the record converters: an absent key or a
// null takes the default, a value of another type throws RecordError.

#include "main/records/record_error.h"

#include "cloud/types.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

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

    QString text(const char *key, const QString &def) const;
    std::optional<QString> optText(const char *key) const;
    bool truth(const char *key, bool def) const;
    QString requiredText(const char *key) const;
    bool requiredTruth(const char *key) const;
    // A stored integer; a real number fails.
    qint64 integer(const char *key, qint64 def) const;
    // A stored integer, required.
    qint64 requiredInteger(const char *key) const;
    // Any stored number as a real number.
    double real(const char *key, double def) const;
    std::optional<double> optReal(const char *key) const;
    QStringList texts(const char *key) const;
    // A map of numbers, each truncated toward zero.
    QMap<QString, qint64> truncatedIntMap(const char *key) const;
    // Timestamps: required ones fail when absent.
    QDateTime localDateTime(const char *key) const;
    std::optional<QDateTime> optLocalDateTime(const char *key) const;
    QDateTime calendarDate(const char *key) const;
    // Nested containers; empty when absent or null.
    ValueList list(const char *key) const;
    ValueMap map(const char *key) const;

    // Keys read but not kept: only their type is checked.
    void checkText(const char *key) const { (void)optText(key); }
    void checkTruth(const char *key) const;
    void checkInteger(const char *key) const { (void)integer(key, 0); }

    // Faults of nested values (elements of a list or map) name their path.
    [[noreturn]] void fail(const QString &key, const QString &problem) const;
    QString path(const QString &key) const;

private:
    const Value *present(const char *key) const;  // null when absent or null
    void require(const char *key) const;
    [[noreturn]] void wrongType(const char *key, const char *expected, const Value &found) const;
    cloud::Timestamp timestamp(const char *key, const Value &v) const;

    const char *record_;
    const ValueMap &data_;
    QString prefix_;
};

}  // namespace korvane::records
