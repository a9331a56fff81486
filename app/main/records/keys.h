#pragma once
// The keys by which lesson parts, subject-and-grade pairs, days, timetable
// slots and timetable cells are named, in memory and in documents.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvane {

// Lesson part: lesson id, "-", part number.
QString lessonPartKey(const QString &lessonId, int partNumber);
QString lessonPartKey(const QString &lessonId, const QString &partNumber);

// A lesson-part key split at its last "-", so lesson ids holding "-" stay whole.
// A key without "-" is all lesson id with an empty part.
struct LessonPart {
    QString lessonId;
    QString partNumber;
    bool operator==(const LessonPart &) const = default;
};
LessonPart splitLessonPartKey(const QString &key);

// Subject and grade pair: subject, "|", grade.
QString subjectGradeKey(const QString &subject, const QString &grade);

// A day as yyyy-MM-dd (for example the id of a daily log document).
QString dayKey(const QDate &date);
// The day of a local date-time, as yyyy-MM-dd.
QString dayKey(const QDateTime &dateTime);

// UTC date: the calendar date of an instant in local time, held as 00:00 UTC.
QDateTime utcDate(const QDateTime &instant);
// The given calendar date at 00:00 UTC.
QDateTime utcDate(const QDate &date);

// Timetable slot in memory: weekday name, "-", period number.
QString slotKey(const QString &day, const QString &periodNumber);

// Document id of a timetable cell: timetable id, "-", weekday name, "-", period number.
QString timetableCellId(const QString &timetableId, const QString &day, const QString &periodNumber);

}  // namespace korvane
