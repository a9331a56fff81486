// Matching a plan's cells, slot order, the offered start and the fill.

#include "scheduling/auto_schedule.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;

// Exercises the scheduling logic without any screen: which timetable cells belong to a plan, how
// slots are ordered and merged, which start date is offered, and how lesson parts are laid onto
// working days. Cells are built with defaults that match a maths plan for grade 6, so a test
// spells out just what it varies. The fill walks the days of a range and gives the next part of
// the plan to each usable slot, reporting its progress through an optional log callback.
TimetableEntry cell(const QString &day, const QString &period, const QString &subject = u"Maths"_s,
                    const QString &grade = u"06"_s)
{
    return {day + u"-"_s + period, day, period, subject, grade, {}, u"tt"_s};
}

// Reduces cells to day-period texts, so a comparison covers membership and order and ignores
// subject and grade.
QStringList slotKeys(const QList<TimetableEntry> &cells)
{
    QStringList out;
    for (const TimetableEntry &e : cells)
        out << e.day + u"-"_s + e.periodNumber;
    return out;
}

WorkingDayList days(std::initializer_list<QDate> dates)
{
    WorkingDayList out;
    for (const QDate &d : dates)
        out.push_back(dayNumberOf(d));
    return out;
}

TEST(AutoScheduleMatching, Grades)
{
    // A plan grade without a class letter accepts any class of that grade, and leading zeros do
    // not count: "Grade 6" takes "06-A" and "6b" but not "16". A plan with a letter needs the same
    // letter, in either case, so "6-A" refuses both "06-B" and a bare "06". Names without a number
    // follow the same pattern.
    const struct {
        QString plan;
        QString cell;
        bool matches;
    } cases[] = {
        {u"Grade 6"_s, u"06"_s, true},         {u"Grade 6"_s, u"06-A"_s, true},
        {u"Grade 6"_s, u"6b"_s, true},         {u"Grade 6"_s, u"07"_s, false},
        {u"Grade 6"_s, u"16"_s, false},        {u"6-A"_s, u"06-A"_s, true},
        {u"6-A"_s, u"06-a"_s, true},           {u"6-A"_s, u"06-B"_s, false},
        {u"6-A"_s, u"06"_s, false},            {u"Prarmba"_s, u"prarmba a"_s, true},
        {u"Prarmba"_s, u"Prarmba"_s, true},    {u"Prarmba-A"_s, u"Prarmba-B"_s, false},
        {u"A/L Science"_s, u"a/l science"_s, true},
    };
    // The function takes the cell's grade first and the plan's second, the reverse of the table's
    // columns; the rule is not symmetric, so swapping them would change results.
    for (const auto &c : cases)
        EXPECT_EQ(gradeMatches(c.cell, c.plan), c.matches)
            << c.plan.toStdString() << " / " << c.cell.toStdString();
}

TEST(AutoScheduleMatching, SubjectsAndTheMatchedSlots)
{
    // Case, outer spaces and repeated spaces are ignored, and " & " equals a bare hyphen. Brackets
    // still count, and a longer word is not a match.
    const struct {
        QString plan;
        QString cell;
        bool matches;
    } cases[] = {
        {u"Science & Technology"_s, u" science-technology "_s, true},
        {u"Science  and Maths"_s, u"science and   maths"_s, true},
        {u"MATHS"_s, u"maths"_s, true},
        {u"Science"_s, u"(Science)"_s, false},
        {u"Science"_s, u"Sciences"_s, false},
    };
    // The list holds one cell whose grade fits, so an empty result can come from the subject
    // alone.
    for (const auto &c : cases)
        EXPECT_EQ(!matchingSlots({cell(u"Monday"_s, u"1"_s, c.cell)}, c.plan, u"06"_s).isEmpty(), c.matches)
            << c.plan.toStdString() << " / " << c.cell.toStdString();

    // Given out of order on purpose: the result must come back sorted as well as filtered, without
    // the Art cell and the grade 07 cell.
    const QList<TimetableEntry> entries = {
        cell(u"Wednesday"_s, u"1"_s),           cell(u"Monday"_s, u"5"_s),
        cell(u"Monday"_s, u"2"_s, u"maths"_s, u"6-A"_s), cell(u"Monday"_s, u"3"_s, u"Art"_s),
        cell(u"Tuesday"_s, u"4"_s, u"Maths"_s, u"07"_s),
    };
    EXPECT_EQ(slotKeys(matchingSlots(entries, u"Maths"_s, u"Grade 6"_s)),
              (QStringList{u"Monday-2"_s, u"Monday-5"_s, u"Wednesday-1"_s}));
    EXPECT_TRUE(matchingSlots(entries, u"History"_s, u"Grade 6"_s).isEmpty());
}

TEST(AutoScheduleSlots, OrderByWeekdayThenNumber)
{
    // Periods compare as numbers, so 2 comes before 10, and the unreadable "x" sorts ahead of
    // both. Day names are case-sensitive: "Funday" and "monday" are unknown and go after Sunday,
    // here in the order they came.
    QList<TimetableEntry> cells = {cell(u"Sunday"_s, u"1"_s), cell(u"Funday"_s, u"1"_s), cell(u"Monday"_s, u"10"_s),
                                   cell(u"Monday"_s, u"2"_s), cell(u"Monday"_s, u"x"_s), cell(u"monday"_s, u"1"_s)};
    sortSlots(cells);
    EXPECT_EQ(slotKeys(cells), (QStringList{u"Monday-x"_s, u"Monday-2"_s, u"Monday-10"_s, u"Sunday-1"_s,
                                            u"Funday-1"_s, u"monday-1"_s}));
}

TEST(AutoScheduleSlots, DialogListMergesMatchesAndManualCells)
{
    const QList<TimetableEntry> matched = {cell(u"Monday"_s, u"2"_s), cell(u"Wednesday"_s, u"1"_s)};
    const QList<TimetableEntry> manual = {cell(u"Tuesday"_s, u"3"_s, u"Art"_s), cell(u"Monday"_s, u"2"_s, u"Art"_s)};
    const QList<TimetableEntry> merged = rangeDialogSlots(matched, manual, false);
    EXPECT_EQ(slotKeys(merged), (QStringList{u"Monday-2"_s, u"Tuesday-3"_s, u"Wednesday-1"_s}));
    // A slot named twice holds its last cell.
    EXPECT_EQ(merged[0].subject, u"Art"_s);
    // With the flag set the matched cells are dropped and the manual ones stand alone, still
    // sorted. An empty manual list then stays empty and does not fall back to the matches.
    EXPECT_EQ(slotKeys(rangeDialogSlots(matched, manual, true)), (QStringList{u"Monday-2"_s, u"Tuesday-3"_s}));
    EXPECT_TRUE(rangeDialogSlots(matched, {}, true).isEmpty());
}

TEST(AutoScheduleStart, FirstWorkingDayAfterTheLatestPlacement)
{
    // January 8 is left out, so the day after January 7 is not the next working day.
    const WorkingDayList year = days({{2025, 1, 6}, {2025, 1, 7}, {2025, 1, 9}});
    // Placements may hold local or UTC midnight, and the calendar date must be read as written.
    // Converted to UTC in a zone ahead of it, this value would fall on January 5 and the offer
    // would wrongly be January 6.
    const QDateTime jan6Local(QDate(2025, 1, 6), QTime(0, 0), Qt::LocalTime);
    const QDateTime jan7Utc(QDate(2025, 1, 7), QTime(0, 0), Qt::UTC);
    const QDateTime jan9Utc(QDate(2025, 1, 9), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(suggestedAutoStart({}, year), std::nullopt);
    EXPECT_EQ(suggestedAutoStart({{u"A-1"_s, {jan6Local, 1}}}, year), QDate(2025, 1, 7));
    // The latest date counts, not the last key or the highest period: January 7 wins over January
    // 6, which gives January 9.
    EXPECT_EQ(suggestedAutoStart({{u"A-1"_s, {jan7Utc, 1}}, {u"A-2"_s, {jan6Local, 3}}}, year), QDate(2025, 1, 9));
    // Nothing is offered when no working day follows the latest placement.
    EXPECT_EQ(suggestedAutoStart({{u"A-1"_s, {jan9Utc, 1}}}, year), std::nullopt);
    EXPECT_EQ(suggestedAutoStart({{u"A-1"_s, {jan6Local, 1}}}, {}), std::nullopt);
}

class AutoScheduleFill : public ::testing::Test {
protected:
    // The last number is the count of parts, so this plan has five: L1-1, L1-2, L2-1, L2-2 and
    // L2-3.
    const QList<UserLesson> plan = {{u"L1"_s, u"One"_s, {}, 2}, {u"L2"_s, u"Two"_s, {}, 3}};
    const QList<TimetableEntry> cells = {cell(u"Monday"_s, u"2"_s), cell(u"Monday"_s, u"5"_s),
                                         cell(u"Wednesday"_s, u"1"_s)};
    // February 10 lies outside the short ranges used below and must not be counted in them.
    const WorkingDayList week = days({{2025, 1, 6}, {2025, 1, 7}, {2025, 1, 8}, {2025, 2, 10}});
    const QDate monday{2025, 1, 6};
    const QDate wednesday{2025, 1, 8};

    // Expected placements are at UTC midnight, the form in which the fill creates them.
    static ScheduleEntry at(int m, int d, int period)
    {
        return {QDateTime(QDate(2025, m, d), QTime(0, 0), Qt::UTC), period};
    }
};

TEST_F(AutoScheduleFill, OnePartPerSlotPerWorkingDayInPlanOrder)
{
    QStringList lines;
    // Monday's two slots take L1-1 and L1-2, Tuesday has no cell, and Wednesday's slot takes L2-1.
    // The range ends there with two parts left over.
    const AutoScheduleResult r =
        fillSchedule(plan, week, monday, wednesday, cells, [&](const QString &l) { lines << l; });
    EXPECT_EQ(r.placements, (PlacementMap{{u"L1-1"_s, at(1, 6, 2)}, {u"L1-2"_s, at(1, 6, 5)}, {u"L2-1"_s, at(1, 8, 1)}}));
    EXPECT_EQ(r.placed, 3);
    EXPECT_EQ(r.total, 5);
    EXPECT_EQ(lines, (QStringList{
                         u"Running auto-scheduler from 2025-01-06 to 2025-01-08..."_s,
                         u"Found 3 working days in the selected range."_s,
                         u"Scheduled 'L1-1' for 2025-01-06 (Period 2)"_s,
                         u"Scheduled 'L1-2' for 2025-01-06 (Period 5)"_s,
                         u"Scheduled 'L2-1' for 2025-01-08 (Period 1)"_s,
                         u"Warning: Finished selected date range but only scheduled 3 out of 5 lessons."_s,
                     }));
}

TEST_F(AutoScheduleFill, EdgesOfSlotsDaysAndPlans)
{
    // Each case starts on Monday, January 6. A slot whose period is not a positive number is
    // passed over without using up a part, so L1-1 still lands in period 2. Part counts of 0 and
    // -2 add nothing to the total. In the last case the fill is done on January 8, although the
    // range runs on to February 10.
    const struct {
        const char *name;
        QList<UserLesson> lessons;
        WorkingDayList workingDays;
        QDate end;
        QList<TimetableEntry> cells;
        PlacementMap expected;
        int total;
    } cases[] = {
        {"no cells", plan, week, wednesday, {}, {}, 5},
        {"a holiday inside the range", plan, days({{2025, 1, 7}, {2025, 1, 8}}), wednesday, cells,
         {{u"L1-1"_s, at(1, 8, 1)}}, 5},
        {"no working day in the range", plan, days({{2025, 2, 10}}), wednesday, cells, {}, 5},
        {"invalid period numbers", plan, week, monday,
         {cell(u"Monday"_s, u"x"_s), cell(u"Monday"_s, u"0"_s), cell(u"Monday"_s, u"-1"_s), cell(u"Monday"_s, u"2"_s)},
         {{u"L1-1"_s, at(1, 6, 2)}}, 5},
        {"no lessons", {}, week, wednesday, cells, {}, 0},
        {"lessons without parts", {{u"L0"_s, {}, {}, 0}, {u"L9"_s, {}, {}, -2}}, week, wednesday, cells, {}, 0},
        {"a weekday name outside the table", plan, week, wednesday, {cell(u"monday"_s, u"1"_s)}, {}, 5},
        {"the whole plan fits", {{u"A"_s, {}, {}, 1}, {u"B"_s, {}, {}, 2}}, week, QDate(2025, 2, 10), cells,
         {{u"A-1"_s, at(1, 6, 2)}, {u"B-1"_s, at(1, 6, 5)}, {u"B-2"_s, at(1, 8, 1)}}, 3},
    };
    for (const auto &c : cases) {
        // Runs without a log callback, which is optional.
        const AutoScheduleResult r = fillSchedule(c.lessons, c.workingDays, monday, c.end, c.cells);
        EXPECT_EQ(r.placements, c.expected) << c.name;
        EXPECT_EQ(r.placed, int(c.expected.size())) << c.name;
        // The total counts the plan's parts even when none could be placed.
        EXPECT_EQ(r.total, c.total) << c.name;
    }
}

TEST_F(AutoScheduleFill, InvalidPeriodsAreLoggedEachDayWhilePartsRemain)
{
    QStringList skipped;
    const auto log = [&](const QString &l) {
        if (l.startsWith(u"Skipping"_s))
            skipped << l;
    };
    // The valid slot comes before the bad one. Each of the three Mondays places one part and then
    // meets "x" with parts still waiting, hence three log lines; the one-part plan below is
    // finished before "x" is reached.
    const QList<TimetableEntry> withBad = {cell(u"Monday"_s, u"2"_s), cell(u"Monday"_s, u"x"_s)};
    const WorkingDayList mondays = days({{2025, 1, 6}, {2025, 1, 13}, {2025, 1, 20}});
    fillSchedule(plan, mondays, monday, QDate(2025, 1, 20), withBad, log);
    EXPECT_EQ(skipped, QStringList(3, u"Skipping slot with invalid period number: x"_s));
    skipped.clear();
    // Once every part is placed the remaining cells are not looked at.
    fillSchedule({{u"A"_s, {}, {}, 1}}, mondays, monday, QDate(2025, 1, 20), withBad, log);
    EXPECT_TRUE(skipped.isEmpty());
}

}  // namespace
}  // namespace korvane
