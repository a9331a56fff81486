#pragma once
// Value types of the cloud document database, as the application sees them.
// They travel over the channels as codec extension values.

#include "veyra/value.h"

#include <QDateTime>
#include <stdexcept>

namespace cloud {

using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

// Extension names on the wire.
inline const QString kTimestampExt = QStringLiteral("cloud.timestamp");      // [seconds, nanos]
inline const QString kFieldValueExt = QStringLiteral("cloud.fieldValue");    // [kind, args...]
inline const QString kDocumentRefExt = QStringLiteral("cloud.documentRef");  // [path]
inline const QString kGeoPointExt = QStringLiteral("cloud.geoPoint");        // [lat, lng]

// Registers the extension names above with the standard codec (idempotent).
void registerCloudExtensions();

// A point in time with nanosecond precision, as the service stores it.
class Timestamp {
public:
    Timestamp() = default;
    Timestamp(qint64 seconds, qint32 nanoseconds) : seconds_(seconds), nanos_(nanoseconds) {}
    static Timestamp fromDateTime(const QDateTime &dt);
    static Timestamp fromMillisecondsSinceEpoch(qint64 ms);
    static Timestamp now();

    qint64 seconds() const { return seconds_; }
    qint32 nanoseconds() const { return nanos_; }
    qint64 toMillisecondsSinceEpoch() const { return seconds_ * 1000 + nanos_ / 1000000; }
    // Local date-time of this instant.
    QDateTime toDateTime() const;

    Value toValue() const;
    static bool isTimestamp(const Value &v) { return v.isExt(kTimestampExt); }
    // Throws std::invalid_argument when v is not a timestamp.
    static Timestamp fromValue(const Value &v);

    bool operator==(const Timestamp &o) const { return seconds_ == o.seconds_ && nanos_ == o.nanos_; }
    bool operator<(const Timestamp &o) const
    {
        return seconds_ < o.seconds_ || (seconds_ == o.seconds_ && nanos_ < o.nanos_);
    }

private:
    qint64 seconds_ = 0;
    qint32 nanos_ = 0;
};

// Sentinels that the server resolves when a write is committed.
namespace FieldValue {
Value serverTimestamp();
Value increment(qint64 n);
Value increment(double n);
Value arrayUnion(const ValueList &elements);
Value arrayRemove(const ValueList &elements);
Value deleteField();
// The kind of a sentinel ("serverTimestamp", "increment", "arrayUnion",
// "arrayRemove", "delete"), or empty when v is none.
QString kind(const Value &v);
}  // namespace FieldValue

// One document as read: its id, full path, whether it exists and its fields.
struct DocumentSnapshot {
    QString id;
    QString path;
    bool exists = false;
    ValueMap data;
    // A field by dotted path; null when absent.
    Value get(const QString &fieldPath) const;
};

}  // namespace cloud
