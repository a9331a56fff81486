#pragma once
// Placing one lesson part by hand: the suggestion taken from the part before
// it, the periods a day offers, and the test that a date and period are free.

#include "main/records/plan_records.h"
#include "main/records/timetable_records.h"
#include "main/working_day_rule.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// Where each placed part of a plan goes: lesson-part key -> date and period.
using PlacementMap = QMap<QString, ScheduleEntry>;
// The working days of a year, ascending.
using WorkingDayList = std::vector<DayNumber>;

// The key of the part before part `partIndex` of lesson `lessonIndex` (both from
// 0) in plan order: the lesson's previous part, else the last part of the lesson
// before; none for the plan's very first part.
std::optional<QString> previousPartKey(const QList<UserLesson> &lessons, int lessonIndex, int partIndex);

bool isBreakPeriod(const Timetable &timetable, qint64 period);
// The first period after `period`, up to the periods per day, that is no break.
std::optional<int> nextTeachingPeriod(const Timetable &timetable, qint64 period);
// 1 to the periods per day without the breaks, ascending.
QList<int> teachingPeriods(const Timetable &timetable);

struct PlacementSuggestion {
    std::optional<QDateTime> date;
    std::optional<int> period;
    bool operator==(const PlacementSuggestion &) const = default;
};
// The previous part's date and the next period after it; nothing when that part
// is not placed (only one part back is looked at).
PlacementSuggestion suggestPlacement(const QList<UserLesson> &lessons, int lessonIndex, int partIndex,
                                     const PlacementMap &placements, const Timetable &timetable);

// "Monday" .. "Sunday" of a date-time's own calendar date.
QString weekdayName(const QDateTime &date);
// The first cell of the weekday whose period number is exactly the text.
const TimetableEntry *findEntryForPeriod(const QList<TimetableEntry> &entries, const QString &weekday,
                                         const QString &periodNumber);
// "Period 3 (Maths - 06-A)" or "Period 3 (No Subject Set)" for the chosen date.
QString periodChoiceLabel(const QList<TimetableEntry> &entries, const QDateTime &date, int period);

bool isSelectableWorkingDay(const WorkingDayList &workingDays, const QDate &date);
// Where the picker opens: the chosen date, else the suggested one, when a working
// day; else the first working day; else 1 January of the year.
QDate placementPickerInitialDate(const std::optional<QDateTime> &chosen, const std::optional<QDateTime> &suggested,
                                 const WorkingDayList &workingDays, int year);
// Local midnight of a picked day.
QDateTime pickedPlacementDate(const QDate &day);

// Whether another part than `partKey` sits on the same calendar date and period.
bool slotTaken(const PlacementMap &placements, const QString &partKey, const QDateTime &date, qint64 period);

}  // namespace korvane
