/*
 * Checks what the year calendar shows for a day: its event texts, colour, term flag and marker
 * from dayCell, and the longer text from dayDescription. All tests start from calendarYear(),
 * which adds clashes of leave, vacations and holidays to the prepared 2025 data. The tests pin
 * which entry wins in each clash, and that colour, marker and text follow separate rules.
 */
#include "calendar/year_calendar_model.h"
#include "prepared_year.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace year_calendar_colours;
using test::day;
using test::span;

YearCalendarInputs calendarYear()
{
    YearCalendarInputs in{test::preparedYear(), {}};
    // Both leaves collide with something: 8 and 9 October lie in the Exams vacation, and 4
    // February is a public holiday.
    in.leaves = {{span(day(2025, 10, 8), day(2025, 10, 9)), "Medical"},
                 {span(day(2025, 2, 4), day(2025, 2, 4)), "Casual"}};
    // Two overlapping vacations, one reaching a weekend.
    in.rule.vacations.append({span(day(2025, 10, 10), day(2025, 10, 12)), "Sports"});
    in.rule.userHolidays.insert(day(2025, 7, 5), "Prize Giving");  // a Saturday
    return in;
}

TEST(YearCalendarCells, LeaveWinsOverVacation)
{
    const DayCell cell = dayCell(calendarYear(), day(2025, 10, 8));
    // Leave replaces the other events rather than joining them, so the vacation running on this
    // day is not listed.
    EXPECT_EQ(cell.events, QStringList{"Leave: Medical"});
    EXPECT_EQ(cell.marker, DayMarker::Leave);
}

TEST(YearCalendarCells, OwnHolidayNameOverPublicInOrange)
{
    const DayCell cell = dayCell(calendarYear(), day(2025, 5, 12));
    EXPECT_EQ(cell.events, QStringList{"School Day"});
    EXPECT_EQ(cell.colour, kHoliday);
    // A holiday shows through this flag and the colour. The marker stays free for leave and
    // vacation.
    EXPECT_TRUE(cell.holiday);
    EXPECT_TRUE(cell.inTerm);
    EXPECT_EQ(cell.marker, DayMarker::None);
}

TEST(YearCalendarCells, EventsOfSingleDays)
{
    const YearCalendarInputs in = calendarYear();
    // Together the rows give the order: leave hides the rest, a vacation or holiday hides
    // "Non-Working Day", and a plain school day has no event. Overlapping vacations are all
    // listed, in the order they were added.
    const struct {
        QDate date;
        QStringList events;
    } cases[] = {
        {{2025, 7, 5}, {"Prize Giving"}},                           // holiday on a Saturday
        {{2025, 1, 4}, {"Vacation: Year End"}},                     // vacation on a Saturday
        {{2025, 10, 10}, {"Vacation: Exams", "Vacation: Sports"}},  // overlapping vacations
        {{2025, 10, 11}, {"Vacation: Sports"}},
        {{2025, 12, 25}, {"Christmas"}},
        {{2025, 3, 8}, {"Non-Working Day"}},
        {{2025, 3, 10}, {}},
        {{2025, 2, 4}, {"Leave: Casual"}},  // leave on a public holiday
    };
    for (const auto &c : cases)
        EXPECT_EQ(eventsForDay(in, dayNumberOf(c.date)), c.events) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(YearCalendarCells, ColoursDotsAndMarkers)
{
    const YearCalendarInputs in = calendarYear();
    // The colour looks at holiday, weekday and term, in that order of weight, and ignores breaks,
    // vacations and leave. Blue therefore does not mean a working day: 10 June is blue though the
    // break takes it out of the working days.
    const struct {
        QDate date;
        QRgb colour;
        bool inTerm;
        DayMarker marker;
    } cases[] = {
        {{2025, 6, 10}, kWorking, true, DayMarker::None},      // in the break: still blue with the dot
        {{2025, 4, 11}, kWorking, true, DayMarker::None},      // a term's last day
        {{2025, 4, 15}, kNonWorking, false, DayMarker::None},  // between terms
        {{2025, 3, 8}, kNonWorking, true, DayMarker::None},    // Saturday in a term
        {{2025, 1, 2}, kWorking, true, DayMarker::Vacation},   // vacation does not change the colour
        {{2025, 2, 4}, kHoliday, true, DayMarker::Leave},     {{2025, 10, 11}, kNonWorking, true, DayMarker::Vacation},
    };
    for (const auto &c : cases) {
        const DayCell cell = dayCell(in, dayNumberOf(c.date));
        const std::string name = c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(cell.colour, c.colour) << name;
        EXPECT_EQ(cell.inTerm, c.inTerm) << name;
        EXPECT_EQ(cell.marker, c.marker) << name;
    }
}

TEST(YearCalendarCells, NoSchoolDaysMakesNoDayBlue)
{
    YearCalendarInputs in = calendarYear();
    in.rule.weekdays = {};
    const auto cells = yearCells(in);
    ASSERT_EQ(cells.size(), 365u);
    for (const DayCell &c : cells) {
        EXPECT_NE(c.colour, kWorking);
        // Days with a holiday, leave or vacation carry those texts instead, so they are left out
        // of this check.
        if (c.marker == DayMarker::None && !c.holiday) {
            EXPECT_EQ(c.events, QStringList{"Non-Working Day"});
        }
    }
    // Cells run in date order, one for each day of the year.
    EXPECT_EQ(cells.front().day, day(2025, 1, 1));
    EXPECT_EQ(cells.back().day, day(2025, 12, 31));
}

TEST(DaySheet, Descriptions)
{
    YearCalendarInputs in = calendarYear();
    // Appended last, so it overlaps Term 1 without coming before it. 12 March must still name Term
    // 1.
    in.rule.terms.append({"Overlap", span(day(2025, 3, 1), day(2025, 3, 31)), {}});
    // The first line follows the same precedence as the events, but names just one vacation: 10
    // October gives Exams and not Sports. An own holiday reads "Holiday", a purely public one
    // "Public Holiday". Terms do not affect the first line, so 15 April reads "Working Day"
    // although its cell has the non-working colour.
    const struct {
        QDate date;
        const char *text;
    } cases[] = {
        {{2025, 6, 10}, "Working Day\nTerm: Term 2\n(Mid-Term Break)"},
        {{2025, 2, 4}, "Leave: Casual\nTerm: Term 1"},  // leave on a public holiday
        {{2025, 10, 10}, "Vacation: Exams\nTerm: Term 3"},
        {{2025, 5, 12}, "Holiday: School Day\nTerm: Term 2"},  // own and public holiday
        {{2025, 12, 25}, "Public Holiday: Christmas"},
        {{2025, 4, 15}, "Working Day"},                   // outside every term
        {{2025, 3, 8}, "Non-Working Day\nTerm: Term 1"},  // Saturday inside a term
        {{2025, 3, 12}, "Working Day\nTerm: Term 1"},     // the first of two terms
    };
    for (const auto &c : cases)
        EXPECT_EQ(dayDescription(in, dayNumberOf(c.date)), QString::fromUtf8(c.text))
            << c.date.toString(Qt::ISODate).toStdString();
}

}  // namespace
}  // namespace korvane
