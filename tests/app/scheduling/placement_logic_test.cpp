// Working days, the suggestion, the period choices and the clash test of hand placement.

#include "scheduling/schedule_page_data.h"
#include "scheduling/schedule_placement.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;

// local and utc give midnight of the same calendar date in different time specs. Tests mix them to
// check that dates are compared as written, without conversion between zones.
QDateTime local(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime); }
QDateTime utc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }

Timetable eightPeriods()
{
    Timetable t;
    t.id = u"tt"_s;
    t.periodsPerDay = 8;
    // The two breaks are adjacent, so finding the period after 3 has to skip more than one and
    // land on 6.
    t.breakPeriods = {u"4"_s, u"5"_s};
    return t;
}

QList<UserLesson> lessons()
{
    // The last field is the number of parts. The third id ends in "-2" by itself, so its first
    // part has the key "1736150400000-2-1".
    return {{u"L1"_s, u"One"_s, {}, 3}, {u"L2"_s, u"Two"_s, {}, 2}, {u"1736150400000-2"_s, u"Copied"_s, {}, 2}};
}

// One term with a break, a holiday and a one-day vacation.
SchedulePageData termOf2025()
{
    SchoolCalendar calendar;
    calendar.year = 2025;
    SchoolTerm term;
    term.startDate = local(2025, 1, 2);
    term.endDate = local(2025, 4, 10);
    term.midTermBreaks = {{local(2025, 2, 17), local(2025, 2, 21)}};
    calendar.terms = {term};
    SchedulePageData data;
    data.schoolCalendar = calendar;
    // Holidays are keyed by day number, the same form in which the working days are listed.
    data.userHolidays.insert(dayNumberOf(QDate(2025, 2, 4)), u"Holiday"_s);
    VacationPeriod vacation;
    // Start and end are the same day, so the vacation covers 3 March only if both bounds are
    // inclusive. The dates are in UTC, unlike those of the term.
    vacation.startDate = utc(2025, 3, 3);
    vacation.endDate = utc(2025, 3, 3);
    data.vacations = {vacation};
    return data;
}

TEST(ScheduleWorkingDays, TermBreakHolidayAndVacationBoundsAreExact)
{
    const WorkingDayList days = scheduleWorkingDays(2025, WorkingWeekdays::mondayToFriday(), termOf2025());
    // 2 January to 10 April holds 71 weekdays. Taking off 5 for the break, 1 for the holiday and 1
    // for the vacation leaves 64.
    ASSERT_EQ(days.size(), 64u);
    EXPECT_EQ(dateOf(days.front()), QDate(2025, 1, 2));
    EXPECT_EQ(dateOf(days.back()), QDate(2025, 4, 10));
    const struct {
        QDate date;
        bool working;
    } cases[] = {
        {{2025, 2, 3}, true},   {{2025, 2, 4}, false},  {{2025, 2, 14}, true}, {{2025, 2, 17}, false},
        {{2025, 2, 21}, false}, {{2025, 2, 24}, true},  {{2025, 3, 3}, false}, {{2025, 3, 4}, true},
        {{2025, 4, 10}, true},  {{2025, 4, 11}, false}, {{2025, 1, 4}, false},
    };
    // The dates sit on both sides of each bound. 11 April is a Friday, so only the end of the term
    // rules it out, while 4 January is in term but a Saturday.
    for (const auto &c : cases)
        EXPECT_EQ(isSelectableWorkingDay(days, c.date), c.working) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(ScheduleWorkingDays, OnlyTheFirstEnclosingTermCounts)
{
    SchedulePageData data = termOf2025();
    SchoolTerm overlapping;
    overlapping.startDate = local(2025, 2, 1);
    overlapping.endDate = local(2025, 5, 30);
    // The second term starts inside the first and has no breaks. 18 February lies in both, so the
    // first decides; 11 April lies only in the second and is judged by that one.
    data.schoolCalendar->terms.append(overlapping);
    const WorkingDayList days = scheduleWorkingDays(2025, WorkingWeekdays::mondayToFriday(), data);
    // The first term's break holds even though the second term has none there.
    EXPECT_FALSE(isSelectableWorkingDay(days, QDate(2025, 2, 18)));
    EXPECT_TRUE(isSelectableWorkingDay(days, QDate(2025, 4, 11)));
}

TEST(ScheduleWorkingDays, NoCalendarOrNoTermsGiveNone)
{
    SchedulePageData data = termOf2025();
    // A calendar without terms and a missing calendar are separate cases, and both give an empty
    // list instead of treating the whole year as open.
    data.schoolCalendar->terms.clear();
    EXPECT_TRUE(scheduleWorkingDays(2025, WorkingWeekdays::mondayToFriday(), data).empty());
    data.schoolCalendar.reset();
    EXPECT_TRUE(scheduleWorkingDays(2025, WorkingWeekdays::mondayToFriday(), data).empty());
}

TEST(ScheduleWorkingDays, SchoolDaysOfTheTimetable)
{
    const struct {
        QStringList schoolDays;
        WorkingWeekdays expected;
    } cases[] = {
        {{}, WorkingWeekdays::mondayToFriday()},
        {{u"Funday"_s, u"saturday"_s}, WorkingWeekdays::mondayToFriday()},
        {{u"Saturday"_s, u"Monday"_s}, {6, 1}},
    };
    // Day names must match exactly, so "saturday" is as unknown as "Funday". When no name is
    // recognised the result falls back to Monday to Friday, as for an empty list. Weekdays count
    // from Monday as 1 to Saturday as 6.
    for (const auto &c : cases) {
        Timetable t;
        t.schoolDays = c.schoolDays;
        EXPECT_EQ(scheduleWeekdays(t), c.expected) << c.schoolDays.join(u',').toStdString();
    }
    const WorkingDayList saturdays = scheduleWorkingDays(2025, {6}, termOf2025());
    EXPECT_TRUE(isSelectableWorkingDay(saturdays, QDate(2025, 1, 4)));
    EXPECT_FALSE(isSelectableWorkingDay(saturdays, QDate(2025, 1, 6)));
}

TEST(PlacementSuggestion, FollowsThePartBefore)
{
    const Timetable tt = eightPeriods();
    const QDateTime march10 = local(2025, 3, 10);
    // lesson and part are zero-based positions, while the keys count parts from 1: lesson 0 with
    // part 1 means "L1-2", whose previous part is "L1-1".
    const struct {
        const char *name;
        PlacementMap placed;
        int lesson;
        int part;
        PlacementSuggestion expected;
    } cases[] = {
        {"next period after the breaks", {{u"L1-1"_s, {march10, 3}}}, 0, 1, {march10, 6}},
        {"next period without a break", {{u"L1-1"_s, {march10, 6}}}, 0, 1, {march10, 7}},
        {"last period gives the date alone", {{u"L1-1"_s, {march10, 8}}}, 0, 1, {march10, std::nullopt}},
        {"first part follows the lesson before", {{u"L1-3"_s, {march10, 1}}}, 1, 0, {march10, 2}},
        {"first part of the plan has none", {{u"L1-1"_s, {march10, 1}}}, 0, 0, {}},
        {"one part back only", {{u"L1-1"_s, {march10, 1}}}, 0, 2, {}},
        {"a placed part keeps its own", {{u"L1-1"_s, {march10, 1}}, {u"L1-2"_s, {march10, 7}}}, 0, 1, {}},
        {"lesson id with a dash", {{u"1736150400000-2-1"_s, {march10, 2}}}, 2, 1, {march10, 3}},
        {"copied lesson follows the one before", {{u"L2-2"_s, {march10, 2}}}, 2, 0, {march10, 3}},
    };
    // With "L1-1" in period 3, part "L1-2" is offered period 6, past breaks 4 and 5. After period
    // 8 only the date remains, with no move to the next day. "L2-1" looks at "L1-3", the last part
    // of the lesson before. "L1-3" looks only at "L1-2", so a placed "L1-1" does not help it.
    for (const auto &c : cases)
        EXPECT_EQ(suggestPlacement(lessons(), c.lesson, c.part, c.placed, tt), c.expected) << c.name;

    Timetable five = tt;
    five.periodsPerDay = 5;
    // Periods 4 and 5 are both breaks and the day ends at 5, so nothing follows period 3.
    EXPECT_EQ(nextTeachingPeriod(five, 3), std::nullopt);
    EXPECT_EQ(teachingPeriods(tt), (QList<int>{1, 2, 3, 6, 7, 8}));
}

TEST(PlacementSuggestion, PreviousPartOfALessonWithoutParts)
{
    const QList<UserLesson> plan = {{u"A"_s, {}, {}, 0}, {u"B"_s, {}, {}, 1}};
    // The part count of the lesson before is used directly as its last part number. A count of 0
    // gives "A-0", and that lesson is not skipped in favour of an earlier one.
    EXPECT_EQ(previousPartKey(plan, 1, 0), u"A-0"_s);
    EXPECT_EQ(previousPartKey(plan, 0, 0), std::nullopt);
}

TEST(PlacementClash, ComparesOtherPartsByCalendarDateAndPeriod)
{
    const PlacementMap placed = {
        {u"L1-1"_s, {local(2025, 3, 10), 3}},
        // An automatic placement, at 00:00 UTC of its day.
        {u"L2-1"_s, {utc(2025, 3, 11), 2}},
    };
    const struct {
        QString part;
        QDateTime date;
        int period;
        bool taken;
    } cases[] = {
        {u"L1-2"_s, local(2025, 3, 10), 3, true},  {u"L1-1"_s, local(2025, 3, 10), 3, false},
        {u"L1-2"_s, local(2025, 3, 11), 3, false}, {u"L1-2"_s, local(2025, 3, 10), 2, false},
        {u"L1-2"_s, local(2025, 3, 11), 2, true},  {u"L1-2"_s, utc(2025, 3, 10), 3, true},
    };
    // A part never clashes with its own placement, so "L1-1" may be saved again in the slot it
    // holds. The local and UTC midnights of 10 March count as the same day.
    for (const auto &c : cases)
        EXPECT_EQ(slotTaken(placed, c.part, c.date, c.period), c.taken)
            << c.part.toStdString() << " " << c.date.toString(Qt::ISODate).toStdString() << " P" << c.period;
}

TEST(PlacementChoices, LabelsFromTheCellsOfTheWeekday)
{
    const QList<TimetableEntry> cells = {
        {u"a"_s, u"Monday"_s, u"3"_s, u"Maths"_s, u"06-A"_s, {}, u"tt"_s},
        {u"b"_s, u"Monday"_s, u"2"_s, {}, u"06-A"_s, {}, u"tt"_s},
        {u"c"_s, u"Monday"_s, u"06"_s, u"Art"_s, u"06-A"_s, {}, u"tt"_s},
        {u"d"_s, u"Tuesday"_s, u"1"_s, u"Science"_s, u"07"_s, {}, u"tt"_s},
    };
    const QDateTime monday = local(2025, 3, 10);
    EXPECT_EQ(weekdayName(monday), u"Monday"_s);
    EXPECT_EQ(weekdayName(utc(2025, 3, 11)), u"Tuesday"_s);
    EXPECT_EQ(periodChoiceLabel(cells, monday, 3), u"Period 3 (Maths - 06-A)"_s);
    EXPECT_EQ(periodChoiceLabel(cells, monday, 2), u"Period 2 (No Subject Set)"_s);
    // The cell's period is compared as text: "06" is not "6", so the Art cell is not found and the
    // label is the same as for a period without a cell.
    EXPECT_EQ(periodChoiceLabel(cells, monday, 6), u"Period 6 (No Subject Set)"_s);
    EXPECT_EQ(periodChoiceLabel(cells, monday, 1), u"Period 1 (No Subject Set)"_s);
    EXPECT_EQ(periodChoiceLabel(cells, utc(2025, 3, 11), 1), u"Period 1 (Science - 07)"_s);
}

TEST(PlacementPicker, InitialDateOrder)
{
    const WorkingDayList days = {dayNumberOf(QDate(2025, 1, 6)), dayNumberOf(QDate(2025, 1, 7))};
    const struct {
        std::optional<QDateTime> chosen;
        std::optional<QDateTime> suggested;
        WorkingDayList days;
        QDate expected;
    } cases[] = {
        {local(2025, 1, 7), local(2025, 1, 6), days, {2025, 1, 7}},
        {local(2025, 1, 8), utc(2025, 1, 6), days, {2025, 1, 6}},
        {local(2025, 1, 8), local(2025, 1, 9), days, {2025, 1, 6}},
        {std::nullopt, std::nullopt, days, {2025, 1, 6}},
        {local(2025, 5, 5), std::nullopt, {}, {2025, 1, 1}},
    };
    // The chosen date wins if it is a working day, then the suggested one, then the first working
    // day. 8 January is not in the list, so the second row falls to the suggested 6 January. With
    // no working days at all the picker opens on 1 January of the year.
    for (const auto &c : cases)
        EXPECT_EQ(placementPickerInitialDate(c.chosen, c.suggested, c.days, 2025), c.expected);
    EXPECT_EQ(pickedPlacementDate(QDate(2025, 1, 6)), local(2025, 1, 6));
}

}  // namespace
}  // namespace korvane
