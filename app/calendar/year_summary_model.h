#pragma once
// The year summary's counts: days of the year, working days in total and per
// term and weekday, the non-working days by reason and the leave on working days.

#include "calendar/year_calendar_model.h"

#include <array>

namespace korvane {

struct TermSummary {
    QString name;
    int total = 0;
    // Index 1 .. 7 by weekday number.
    std::array<int, 8> perWeekday{};
};

struct YearSummary {
    int totalDays = 0;
    int nonWorkingWeekdays = 0;  // P
    int holidays = 0;            // H
    int vacationDays = 0;        // V
    int workingDays = 0;         // W
    int leaveDays = 0;           // L
    QList<TermSummary> terms;    // in list order
    int nonWorkingTotal() const { return nonWorkingWeekdays + holidays + vacationDays; }
};

YearSummary yearSummary(const YearCalendarInputs &inputs);

// Full Sinhala weekday name of 1 .. 7.
QString weekdaySi(int weekday);
// The short Sinhala name of an English school-day name; others unchanged.
QString shortSchoolDaySi(const QString &schoolDay);

}  // namespace korvane
