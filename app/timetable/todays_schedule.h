#pragma once
// Today's lessons of the default timetable, from the teacher's schedules, her
// term plans and the shared catalogue; and today's logged period statuses.

#include "main/records/plan_records.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>

#include <optional>
#include <utility>

namespace korvane {

// Slot number to the lesson part placed there today.
using TodaysSchedule = QMap<int, ScheduledPeriodInfo>;
// Slot number as text to the logged status ("completed", "incomplete").
using LogStatuses = QMap<QString, QString>;
// Today's cells of the default timetable by `periodNumber`.
using TodaysEntries = QHash<QString, TimetableEntry>;

// Today's entries from the live query's documents; a later one replaces an earlier.
TodaysEntries todaysEntriesOf(const QList<cloud::DocumentSnapshot> &docs);

// The schedule's entries whose date falls on `today` in local time, in key order.
QList<std::pair<QString, ScheduleEntry>> entriesOn(const UserSchedule &schedule, const QDate &today);
// The lesson ids of lesson-part keys, first occurrence first.
QStringList lessonIdsOf(const QList<std::pair<QString, ScheduleEntry>> &entries);

// The lessons read so far in one run of the loader, shared by its schedules.
struct LessonLookup {
    QHash<QString, Lesson> catalogue;
    QHash<QString, UserLesson> plan;  // by term plan id, "/", lesson id
    QSet<QString> catalogueRead;      // ids whose query answered, found or not
};

// Places today's entries of one schedule into the result; a later placement
// on a slot replaces an earlier one. Entries without a lesson are skipped.
void placeEntries(const UserSchedule &schedule, const QList<std::pair<QString, ScheduleEntry>> &entries,
                  const LessonLookup &lessons, TodaysSchedule &result);

// Statuses of a daily-log document: each `periods` value that is a map with a `status`.
LogStatuses logStatusesOf(const cloud::DocumentSnapshot &dailyLog);

// The whole join for today. Failures are logged; none means the map stays empty.
QCoro::Task<std::optional<TodaysSchedule>> loadTodaysSchedule(QString uid, QString timetableId, QDate today);
// Today's daily-log statuses. Failures are logged; none means they stay empty.
QCoro::Task<std::optional<LogStatuses>> loadTodaysLogStatuses(QString uid, QDate today);

QString dailyLogPath(const QString &uid, const QDate &day);

}  // namespace korvane
