#pragma once
// Date and time texts on ICU, always in the "en_US" locale whatever the
// interface language, in the system's local time zone (TZ honoured).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace korvane::dates {

// Formats with an ICU pattern ("yyyy-MM-dd", "EEEE, MMMM d") or a skeleton
// ("jm", "yMMMd", "yMd", "yMMMMEEEEd", ...), which is first turned into the
// locale's best pattern. The date-time is written in its own zone: a local
// one in the system's zone, a UTC one (such as a day key) in UTC.
QString format(const QDateTime &dateTime, const QString &pattern);
// A calendar date (its fields as they are, no zone shift).
QString format(const QDate &date, const QString &pattern);
// A time of day on a neutral date.
QString format(const QTime &time, const QString &pattern);

// The pattern a text names: a skeleton's best pattern in "en_US", else the text itself.
QString resolvePattern(const QString &pattern);

// The order tried by parseTimeOfDay(text).
inline const QStringList kTimeOfDayPatterns = {QStringLiteral("h:mm a"), QStringLiteral("hh:mm a"),
                                               QStringLiteral("H:mm"), QStringLiteral("HH:mm"), QStringLiteral("jm")};

// Lenient parsing of an hour-and-minute text: the first pattern whose fields
// can be read from the start of the text wins; a blank in the pattern matches
// any run (also empty) of blanks, U+00A0, U+202F or U+2009; AM/PM in any case;
// text after the last field is ignored.
std::optional<QTime> parseTimeOfDay(const QString &text, const QStringList &patterns = kTimeOfDayPatterns);

// The interface language's short time format ("si", "en", ...).
QString shortTime(const QTime &time, const QString &languageCode);

// A day key: the calendar date of the date-time as it reads in its own zone,
// held as the instant 00:00 UTC of that date.
QDateTime utcDateKey(const QDateTime &dateTime);
QDateTime utcDateKey(const QDate &date);
// The day key of a stored instant: its local year, month and day at 00:00 UTC.
QDateTime calendarDate(const QDateTime &instant);
// "yyyy-MM-dd" of a date (the document id of a day).
QString dayKey(const QDate &date);

// Reads the system's time zone again (after TZ changed).
void reloadTimeZone();

}  // namespace korvane::dates
