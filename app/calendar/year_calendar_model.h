#pragma once
// What the year calendar shows for each day: the events of the day, the cell's
// colour, the term dot and the leave or vacation marker, and the day sheet's text.

#include "main/working_day_rule.h"

#include <QRgb>

namespace korvane {

// The year calendar's loaded state, reduced to days.
struct YearCalendarInputs {
    WorkingDayInputs rule;
    // Leave records in list order, each with its leave type.
    QList<NamedSpan> leaves;
};

namespace year_calendar_colours {
inline constexpr QRgb kWorking = 0xFFBBDEFB;
inline constexpr QRgb kNonWorking = 0xFFE0E0E0;
inline constexpr QRgb kVacation = 0xFF81C784;
inline constexpr QRgb kHoliday = 0xFFFFB74D;
inline constexpr QRgb kLeave = 0xFFE57373;
inline constexpr QRgb kTerm = 0xFFCE93D8;
}  // namespace year_calendar_colours

enum class DayMarker { None, Leave, Vacation };

struct DayCell {
    DayNumber day = 0;
    QRgb colour = year_calendar_colours::kNonWorking;
    bool holiday = false;
    bool inTerm = false;
    DayMarker marker = DayMarker::None;
    QStringList events;
};

// The event texts of a day: a leave alone, else its vacations and one holiday
// name (the teacher's own before a public one), else "Non-Working Day" on a
// weekday without school.
QStringList eventsForDay(const YearCalendarInputs &inputs, DayNumber day);

DayCell dayCell(const YearCalendarInputs &inputs, DayNumber day);
// The cells of 1 January to 31 December.
std::vector<DayCell> yearCells(const YearCalendarInputs &inputs);

// The day sheet's description: the kind of day, then the term and break lines.
QString dayDescription(const YearCalendarInputs &inputs, DayNumber day);

}  // namespace korvane
