#pragma once
// Automatic scheduling: the timetable cells that teach a plan's subject and
// grade, their order, the start date offered, and the fill of every lesson part
// into those cells over the working days of a date range.

#include "scheduling/schedule_placement.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korvane {

// Whether a cell's grade serves the plan's grade: equal once normalised (any
// case), or the plan's grade has no section and the same base ("06" takes "06-A").
bool gradeMatches(const QString &cellGrade, const QString &planGrade);
// Whether a cell's subject normalises to the plan's subject key.
bool subjectMatches(const QString &cellSubject, const QString &planSubjectKey);

// Weekday of a slot for ordering: "Monday" 1 .. "Sunday" 7, any other name 99.
int slotWeekdayRank(const QString &day);
// A slot's period number; 0 when the text is no integer.
int slotPeriodNumber(const QString &periodNumber);
// By weekday, then period number; cells that tie keep their order.
void sortSlots(QList<TimetableEntry> &cells);

// The plan's cells, in slot order.
QList<TimetableEntry> matchingSlots(const QList<TimetableEntry> &entries, const QString &subjectName,
                                    const QString &gradeName);

// The cells the range dialog shows and hands on, in slot order: the manual
// choice alone once one was made; else the matches followed by the manual cells,
// each slot once where it first appears, holding the last cell of that slot.
QList<TimetableEntry> rangeDialogSlots(const QList<TimetableEntry> &matched, const QList<TimetableEntry> &manual,
                                       bool manualSelection);

// The first working day after the calendar date of the latest placement.
std::optional<QDate> suggestedAutoStart(const PlacementMap &placements, const WorkingDayList &workingDays);

struct AutoScheduleResult {
    PlacementMap placements;
    int placed = 0;
    int total = 0;
};

using ScheduleLog = std::function<void(const QString &line)>;

// Places the parts of the lessons, in plan order, one per slot per working day
// from `start` to `end` (both included), each at 00:00 UTC of its day. Slots
// must be in slot order; a period below 1 is skipped. Lines go to `log` when given.
AutoScheduleResult fillSchedule(const QList<UserLesson> &lessons, const WorkingDayList &workingDays,
                                const QDate &start, const QDate &end, const QList<TimetableEntry> &cells,
                                const ScheduleLog &log = {});

}  // namespace korvane
