#pragma once
// One school year of 2025 prepared by hand: Monday to Friday, three terms (the
// second with a break), two own holidays, three public holidays (one on an own
// holiday's date) and two vacations (the first starting in 2024).

#include "calendar/year_calendar_model.h"

namespace korvane::test {

inline DayNumber day(int y, int m, int d) { return dayNumberOf(y, m, d); }
inline DayRange span(DayNumber a, DayNumber b) { return {a, b}; }

inline WorkingDayInputs preparedYear()
{
    WorkingDayInputs in;
    in.year = 2025;
    in.weekdays = WorkingWeekdays::mondayToFriday();
    in.terms = {
        {QStringLiteral("Term 1"), span(day(2025, 1, 2), day(2025, 4, 11)), {}},
        {QStringLiteral("Term 2"), span(day(2025, 4, 21), day(2025, 8, 1)), {span(day(2025, 6, 9), day(2025, 6, 13))}},
        {QStringLiteral("Term 3"), span(day(2025, 8, 18), day(2025, 12, 5)), {}},
    };
    in.userHolidays = {{day(2025, 3, 14), QStringLiteral("Sports Meet")},
                       {day(2025, 5, 12), QStringLiteral("School Day")}};
    in.publicHolidays = {{day(2025, 2, 4), QStringLiteral("Independence Day")},
                         {day(2025, 5, 12), QStringLiteral("Vesak")},
                         {day(2025, 12, 25), QStringLiteral("Christmas")}};
    in.vacations = {{span(day(2024, 12, 20), day(2025, 1, 5)), QStringLiteral("Year End")},
                    {span(day(2025, 10, 6), day(2025, 10, 10)), QStringLiteral("Exams")}};
    return in;
}

}  // namespace korvane::test
