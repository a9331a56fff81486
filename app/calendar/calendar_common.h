#pragma once
// Small pieces the calendar editors share: the bounds of a year and the date
// texts; the signed-in user comes from the timetable store.

#include "cloud/types.h"
#include "timetable/timetable_store.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace korvane {

// 1 January of the year at 00:00 UTC.
QDateTime yearStartUtc(int year);
cloud::Value yearStartTimestamp(int year);

// The calendar date at 00:00 UTC as a stored value.
cloud::Value utcDateTimestamp(const QDate &date);

// A date with an ICU pattern or skeleton in en_US ("yMMMd", "yMd", ...).
QString formatDate(const QDateTime &dateTime, const QString &pattern);

}  // namespace korvane
