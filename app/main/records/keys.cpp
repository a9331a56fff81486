/*
 * Builds and splits joined text keys and reduces date-times to calendar days. The overloads share
 * one spelling: integer part numbers go through the text form, and instants are turned into local
 * time before their date is taken.
 */
#include "main/records/keys.h"

namespace korvane {

QString lessonPartKey(const QString &lessonId, int partNumber)
{
    return lessonPartKey(lessonId, QString::number(partNumber));
}

QString lessonPartKey(const QString &lessonId, const QString &partNumber)
{
    return lessonId + QLatin1Char('-') + partNumber;
}

LessonPart splitLessonPartKey(const QString &key)
{
    // "unit-3-2" gives "unit-3" and "2", so a part number must hold no "-" itself to survive the
    // round trip.
    const qsizetype dash = key.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return {key, {}};
    return {key.left(dash), key.mid(dash + 1)};
}

QString subjectGradeKey(const QString &subject, const QString &grade) { return subject + QLatin1Char('|') + grade; }

QString dayKey(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString dayKey(const QDateTime &dateTime) { return dayKey(dateTime.toLocalTime().date()); }

// Pass an instant, not an earlier result: west of UTC, 00:00 UTC is still the evening before, and
// a second pass would give the previous day.
QDateTime utcDate(const QDateTime &instant) { return utcDate(instant.toLocalTime().date()); }

QDateTime utcDate(const QDate &date) { return QDateTime(date, QTime(0, 0), Qt::UTC); }

QString slotKey(const QString &day, const QString &periodNumber) { return day + QLatin1Char('-') + periodNumber; }

QString timetableCellId(const QString &timetableId, const QString &day, const QString &periodNumber)
{
    return timetableId + QLatin1Char('-') + slotKey(day, periodNumber);
}

}  // namespace korvane
