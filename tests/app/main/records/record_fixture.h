/*
 * Turns plain maps and local dates into the snapshots and values that the record tests feed to
 * their readers, and offers small checks on what the writers return. Tests that depend on the zone
 * loop over kZones and hold a ZoneGuard while they build their dates.
 */
#pragma once
// Small builders for stored documents and a guard that switches the local time zone.

#include "cloud/types.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>

// Readable QString and QDateTime in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// Milliseconds are printed so that two times differing only there do not look equal in a failure.
inline void PrintTo(const QDateTime &d, std::ostream *os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }

namespace korvane::test {

using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

inline cloud::DocumentSnapshot doc(const ValueMap &data, const QString &id = QStringLiteral("doc-1"))
{
    return {id, QStringLiteral("users/u1/things/") + id, true, data};
}

// Has an id and a path like doc(), but carries no data and is flagged as not existing.
inline cloud::DocumentSnapshot missingDoc(const QString &id = QStringLiteral("doc-1"))
{
    return {id, QStringLiteral("users/u1/things/") + id, false, {}};
}

inline Value ts(const QDateTime &dt) { return cloud::Timestamp::fromDateTime(dt).toValue(); }

// A local date-time of the zone in force.
inline QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

inline QDateTime utcMidnight(int y, int mo, int d) { return QDateTime(QDate(y, mo, d), QTime(0, 0), Qt::UTC); }

// Takes the map by value, so the caller's map stays unchanged; an existing key is overwritten.
inline ValueMap with(ValueMap base, const QString &key, const Value &v)
{
    base.insert(key, v);
    return base;
}

inline ValueMap without(ValueMap base, const QString &key)
{
    base.remove(key);
    return base;
}

inline QSet<QString> keysOf(const ValueMap &m)
{
    // Both iterators must come from one list; two calls of keys() would give iterators into
    // different lists.
    const QStringList keys = m.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

inline bool isServerTime(const Value &v) { return cloud::FieldValue::kind(v) == QLatin1String("serverTimestamp"); }

// Sets TZ for the scope and restores it afterwards.
class ZoneGuard {
public:
    // had_ tells an unset TZ from one set to empty text, so the destructor can unset it again.
    explicit ZoneGuard(const char *zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone may leave the earlier
        // zone in use.
        tzset();
    }
    ~ZoneGuard()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

// One zone ahead of UTC, UTC itself and one behind, so a day shift in either direction shows up.
inline const char *const kZones[] = {"Asia/Colombo", "UTC", "Pacific/Honolulu"};

}  // namespace korvane::test
