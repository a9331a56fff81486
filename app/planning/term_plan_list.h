#pragma once
// What the plans screen computes from what it reads: the schedule map, the
// selections made when the filters arrive, and the plans of the chosen year
// and timetable grouped by year, subject and grade.

#include "main/records/calendar_records.h"
#include "main/records/plan_records.h"
#include "main/records/timetable_records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace korvane {

// Timetable id -> ids of the plans that have a schedule on that timetable.
using ScheduleMap = QHash<QString, QSet<QString>>;

// From the teacher's user_schedule documents; a document without a text
// `userTimetableId` and a text `termPlanId` adds nothing.
ScheduleMap scheduleMapOf(const QList<cloud::DocumentSnapshot> &schedules);

// The calendar selected once the filters load (calendars highest year first):
// the first of the current year, else the first; none without calendars.
std::optional<qsizetype> initialCalendarIndex(const QList<SchoolCalendar> &calendars, int currentYear);

// The timetable filter once the filters load: the default id when a loaded
// timetable has it, else none (all timetables).
std::optional<QString> initialTimetableFilter(const std::optional<QString> &defaultId,
                                              const QList<Timetable> &timetables);

// Year, " - ", subject, " - ", grade.
QString planGroupKey(const UserTermPlan &plan);

struct PlanGroup {
    QString key;
    QList<UserTermPlan> plans;  // by term, ascending
    bool operator==(const PlanGroup &) const = default;
};

// Every document converted (a document that does not convert throws its
// RecordError), the plans of the year kept and, with a timetable chosen, of
// these the ones scheduled on it or imported for it; grouped, groups in text
// order of their keys.
QList<PlanGroup> groupPlans(const QList<cloud::DocumentSnapshot> &docs, qint64 year,
                            const std::optional<QString> &timetableId, const ScheduleMap &scheduleMap);

// "වාර ", the count, "ක් ආනයනය කර ඇත".
QString groupSubtitle(qsizetype planCount);

}  // namespace korvane
