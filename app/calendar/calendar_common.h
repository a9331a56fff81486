#pragma once
// Small pieces the calendar editors share: the signed-in user, the bounds of a
// year and the date texts.

#include "cloud/types.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace korvane {

// The signed-in user's id; none when nobody is signed in.
std::optional<QString> signedInUid();

// 1 January of the year at 00:00 UTC.
QDateTime yearStartUtc(int year);
cloud::Value yearStartTimestamp(int year);

// The calendar date at 00:00 UTC as a stored value.
cloud::Value utcDateTimestamp(const QDate &date);

// A date with an ICU pattern or skeleton in en_US ("yMMMd", "yMd", ...).
QString formatDate(const QDateTime &dateTime, const QString &pattern);

}  // namespace korvane
