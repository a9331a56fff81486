#pragma once
// What the scheduling screen reads (the timetable's cells and the calendar data
// of the plan's year), the working days it gives, and the schedule document it
// writes.

#include "main/records/calendar_records.h"
#include "main/records/plan_records.h"
#include "main/records/timetable_records.h"
#include "scheduling/schedule_placement.h"

#include "veyra/value.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <optional>

namespace korvane {

struct SchedulePageData {
    QList<TimetableEntry> timetableEntries;
    std::optional<SchoolCalendar> schoolCalendar;
    // Holiday dates: the teacher's, then the public ones.
    QHash<DayNumber, QString> userHolidays;
    QHash<DayNumber, QString> publicHolidays;
    QList<VacationPeriod> vacations;
};

// The timetable's school days as weekdays; Monday to Friday when none is known.
WorkingWeekdays scheduleWeekdays(const Timetable &timetable);

// The working days of the year from the loaded data.
WorkingDayList scheduleWorkingDays(int year, const WorkingWeekdays &weekdays, const SchedulePageData &data);

// The five reads, started together. A failure of the cells' read is thrown;
// each of the others gives its fallback and writes its own log line.
QCoro::Task<SchedulePageData> fetchSchedulePageData(QString uid, QString timetableId, int year);

// The user_schedule document of a save; `createdAt` only for a new one.
veyra::ValueMap scheduleDocument(const UserTermPlan &plan, const Timetable &timetable, const PlacementMap &placements,
                                 bool isNew);

// Adds a new schedule (no id) or updates the given one; `scheduled_lessons` is
// replaced whole either way.
QCoro::Task<> writeSchedule(QString uid, std::optional<QString> existingId, veyra::ValueMap document);

}  // namespace korvane
