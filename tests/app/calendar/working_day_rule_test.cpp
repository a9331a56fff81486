/*
 * Checks the rules that turn a year's terms, school weekdays, holidays and vacations into working
 * days, and the counts built on them. workingDays() yields sorted day numbers, which termCounts,
 * monthlyCounts and weekdayCounts then group. yearSummary starts from the raw inputs instead and
 * has to arrive at the same figures, while isWorkingDay answers for one day. Many tests take a
 * fresh preparedYear() and alter one input, so a change to that shared 2025 data shifts expected
 * numbers in several of them.
 */
#include "calendar/working_days_summary_model.h"
#include "calendar/year_summary_model.h"
#include "prepared_year.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::day;
using test::preparedYear;
using test::span;

TEST(DayNumbers, MatchCalendarDatesAndWeekdays)
{
    // Day numbers count whole days from the Unix epoch, so 1 January 1970 is 0 and earlier dates
    // are negative.
    EXPECT_EQ(dayNumberOf(1970, 1, 1), 0);
    EXPECT_EQ(dayNumberOf(QDate(2024, 2, 29)), dayNumberOf(2024, 2, 29));
    EXPECT_EQ(dateOf(dayNumberOf(2025, 12, 31)), QDate(2025, 12, 31));
    // The key is midnight in UTC, not local midnight, so it is the same instant whatever zone the
    // suite runs in.
    EXPECT_EQ(dayKeyOf(dayNumberOf(2025, 3, 5)), QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(weekdayOf(dayNumberOf(2025, 1, 6)), 1);    // Monday
    EXPECT_EQ(weekdayOf(dayNumberOf(2025, 1, 5)), 7);    // Sunday
    // This day's number is -1. The % operator keeps the minus sign in C++, so a weekday formula
    // has to correct for it to land on Wednesday, 3.
    EXPECT_EQ(weekdayOf(dayNumberOf(1969, 12, 31)), 3);  // before the epoch
    // A local date-time counts by its local date.
    const QDateTime lateEvening(QDate(2025, 5, 11), QTime(23, 30), Qt::LocalTime);
    EXPECT_EQ(dayNumberOf(lateEvening), dayNumberOf(2025, 5, 11));
}

TEST(WorkingWeekdaysTest, FromSchoolDayNames)
{
    // Names match by exact case: "monday" and "Funday" are dropped, the second "Monday" adds
    // nothing, and the order of first mention is kept, hence 6 before 1.
    EXPECT_EQ(WorkingWeekdays::fromSchoolDays({"Saturday", "Monday", "Monday", "monday", "Funday"}).inOrder(),
              (QList<int>{6, 1}));
    EXPECT_TRUE(WorkingWeekdays::fromSchoolDays({"monday", "TUESDAY"}).isEmpty());
    EXPECT_EQ(WorkingWeekdays::mondayToFriday().toString(), "{1, 2, 3, 4, 5}");
}

TEST(WorkingDayRule, PreparedYearTotalsFirstAndLast)
{
    const auto days = workingDays(preparedYear());
    ASSERT_EQ(days.size(), 212u);
    EXPECT_EQ(dateOf(days.front()), QDate(2025, 1, 6));
    EXPECT_EQ(dateOf(days.back()), QDate(2025, 12, 5));
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
    // In a sorted list equal values are neighbours, so finding no adjacent pair proves that no day
    // was counted twice.
    EXPECT_EQ(std::adjacent_find(days.begin(), days.end()), days.end());
}

TEST(WorkingDayRule, PreparedYearPerTermMonthAndWeekday)
{
    const WorkingDayInputs in = preparedYear();
    const auto days = workingDays(in);

    const auto terms = termCounts(days, in.terms);
    ASSERT_EQ(terms.size(), 3);
    // The three terms add up to the whole list: 68 + 69 + 75 = 212. A working day always lies in
    // some term, so none is left over.
    EXPECT_EQ(terms[0], std::make_pair(QString("Term 1"), 68));
    EXPECT_EQ(terms[1], std::make_pair(QString("Term 2"), 69));
    EXPECT_EQ(terms[2], std::make_pair(QString("Term 3"), 75));

    const auto months = monthlyCounts(days);
    // Slot 0 is skipped because months are indexed 1 to 12. The twelve values also sum to 212.
    EXPECT_EQ(std::vector<int>(months.begin() + 1, months.end()),
              (std::vector<int>{20, 19, 20, 17, 21, 16, 23, 11, 22, 18, 20, 5}));

    const YearSummary s = yearSummary({in, {}});
    ASSERT_EQ(s.terms.size(), 3);
    // Columns are indexed by weekday number, 1 for Monday to 7 for Sunday, with slot 0 unused.
    // Each row sums to its term's total, for example 14 + 13 + 14 + 14 + 13 = 68.
    const std::array<std::array<int, 8>, 3> perWeekday = {{
        {0, 14, 13, 14, 14, 13, 0, 0},
        {0, 13, 14, 14, 14, 14, 0, 0},
        {0, 15, 15, 15, 15, 15, 0, 0},
    }};
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(s.terms[t].perWeekday, perWeekday[t]) << t;
        EXPECT_EQ(s.terms[t].total, terms[t].second) << t;
    }
    const auto weekdays = weekdayCounts(days);
    // Monday's column above added over the terms: 14 + 13 + 15 = 42.
    EXPECT_EQ(weekdays[1], 42);
    EXPECT_EQ(weekdays[6], 0);
}

TEST(WorkingDayRule, PreparedYearSingleDays)
{
    const WorkingDayInputs in = preparedYear();
    // The dates sit on both sides of each boundary, because terms, breaks and vacations include
    // their first and last day. An off-by-one in a span comparison shows up here as a named date,
    // where the totals would just differ by a few.
    const struct {
        QDate date;
        bool working;
        const char *why;
    } cases[] = {
        {{2025, 1, 1}, false, "before the first term"},
        {{2025, 1, 2}, false, "vacation begun in 2024, term's first day"},
        {{2025, 1, 3}, false, "vacation begun in 2024"},
        {{2025, 1, 6}, true, "first working day"},
        {{2025, 2, 4}, false, "public holiday"},
        {{2025, 3, 14}, false, "own holiday"},
        {{2025, 4, 11}, true, "a term's last day"},
        {{2025, 4, 14}, false, "between terms"},
        {{2025, 4, 21}, true, "a term's first day"},
        {{2025, 5, 12}, false, "own and public holiday"},
        {{2025, 6, 6}, true, "day before the break"},
        {{2025, 6, 9}, false, "break's first day"},
        {{2025, 6, 13}, false, "break's last day"},
        {{2025, 6, 16}, true, "day after the break"},
        {{2025, 10, 6}, false, "vacation's first day"},
        {{2025, 10, 10}, false, "vacation's last day"},
        {{2025, 10, 13}, true, "after the vacation"},
        {{2025, 12, 5}, true, "last working day"},
        {{2025, 12, 6}, false, "Saturday"},
        {{2025, 12, 25}, false, "outside terms"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWorkingDay(in, dayNumberOf(c.date)), c.working)
            << c.date.toString(Qt::ISODate).toStdString() << " " << c.why;
}

TEST(WorkingDayRule, SaturdaysAsSchoolDays)
{
    WorkingDayInputs in = preparedYear();
    in.weekdays = WorkingWeekdays::fromSchoolDays({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
    const auto days = workingDays(in);
    // The terms hold 42 Saturdays that are free of holidays and vacations: 212 + 42 = 254.
    EXPECT_EQ(days.size(), 254u);
    EXPECT_EQ(dateOf(days.front()), QDate(2025, 1, 6));  // 4 January is still in the vacation
    const YearSummary s = yearSummary({in, {}});
    EXPECT_EQ(s.workingDays, 254);
    // Just the Sundays remain as non-working weekdays.
    EXPECT_EQ(s.nonWorkingWeekdays, 52);
    EXPECT_EQ(s.holidays, 4);
    // One more than with a five-day week, since Saturday 4 January lies in the vacation and is now
    // a school day.
    EXPECT_EQ(s.vacationDays, 9);
}

TEST(WorkingDayRule, FirstOfOverlappingTermsDecides)
{
    // The weekdays are left at their default, which the expected 21 weekdays of March show to be
    // Monday to Friday.
    WorkingDayInputs in;
    in.year = 2025;
    in.terms = {
        {"A", span(day(2025, 3, 3), day(2025, 3, 14)), {span(day(2025, 3, 10), day(2025, 3, 11))}},
        {"B", span(day(2025, 3, 1), day(2025, 3, 31)), {}},
    };
    const auto days = workingDays(in);
    EXPECT_EQ(days.size(), 21u - 2u);
    // 10 March is in A's break but also in B, which has no break. A comes first in the list, so
    // its break stands and B cannot turn the day back into a working day.
    EXPECT_FALSE(isWorkingDay(in, day(2025, 3, 10)));
    EXPECT_TRUE(isWorkingDay(in, day(2025, 3, 17)));
    // A day in both terms is credited to the first: A keeps 10 weekdays less 2 break days, and B
    // gets 17 to 31 March, which is 11.
    EXPECT_EQ(termCounts(days, in.terms), (QList<std::pair<QString, int>>{{"A", 8}, {"B", 11}}));
}

TEST(WorkingDayRule, NothingWithoutTermsOrWeekdays)
{
    WorkingDayInputs in = preparedYear();
    in.weekdays = {};
    EXPECT_TRUE(workingDays(in).empty());
    in = preparedYear();
    in.terms.clear();
    EXPECT_TRUE(workingDays(in).empty());
}

TEST(WorkingDayRule, LeapYearWalksTo31December)
{
    WorkingDayInputs in;
    in.year = 2024;
    in.weekdays = {1, 2, 3, 4, 5, 6, 7};
    // The term starts a day before the year and ends a day after it, so the result shows that the
    // walk is cut to the year: 366 days, not 368.
    in.terms = {{"All", span(day(2023, 12, 31), day(2025, 1, 1)), {}}};
    const auto days = workingDays(in);
    EXPECT_EQ(days.size(), 366u);
    EXPECT_EQ(dateOf(days.back()), QDate(2024, 12, 31));
    EXPECT_NE(std::find(days.begin(), days.end(), day(2024, 2, 29)), days.end());
}

TEST(YearSummaryTest, PreparedYearCounts)
{
    YearCalendarInputs in{preparedYear(), {}};
    // Leave on a working day, on a Saturday, on a holiday and in a vacation.
    in.leaves = {{span(day(2025, 3, 3), day(2025, 3, 4)), "Medical"},
                 {span(day(2025, 3, 8), day(2025, 3, 8)), "Casual"},
                 {span(day(2025, 3, 14), day(2025, 3, 14)), "Casual"},
                 {span(day(2025, 10, 7), day(2025, 10, 7)), "Casual"}};
    const YearSummary s = yearSummary(in);
    EXPECT_EQ(s.totalDays, 365);
    // A weekday that is no school day is counted as such first, then holidays, then vacation days,
    // so no day falls into two groups.
    EXPECT_EQ(s.workingDays, 212);
    EXPECT_EQ(s.nonWorkingWeekdays, 104);
    // Four dates: 4 February, 14 March, 12 May and 25 December. 12 May is both an own and a public
    // holiday but counts once, and 25 December counts although it is outside the terms.
    EXPECT_EQ(s.holidays, 4);
    EXPECT_EQ(s.vacationDays, 8);
    EXPECT_EQ(s.nonWorkingTotal(), 116);
    // Leave counts on working days alone, so just 3 and 4 March remain of the four entries.
    EXPECT_EQ(s.leaveDays, 2);
    // Working weekdays outside terms or in the break are counted nowhere.
    EXPECT_LT(s.workingDays + s.nonWorkingTotal(), s.totalDays);
}

TEST(YearSummaryTest, WithoutCalendarOrSchoolDays)
{
    YearCalendarInputs in{preparedYear(), {{span(day(2025, 3, 3), day(2025, 3, 4)), "Medical"}}};
    in.rule.terms.clear();
    YearSummary s = yearSummary(in);
    EXPECT_EQ(s.workingDays, 0);
    // Without terms there are no working days for the leave to fall on. The three counts below do
    // not depend on terms and keep their values.
    EXPECT_EQ(s.leaveDays, 0);
    EXPECT_EQ(s.nonWorkingWeekdays, 104);
    EXPECT_EQ(s.holidays, 4);
    EXPECT_EQ(s.vacationDays, 8);
    EXPECT_TRUE(s.terms.isEmpty());

    in = {preparedYear(), {}};
    in.rule.year = 2024;
    in.rule.weekdays = {};
    s = yearSummary(in);
    EXPECT_EQ(s.totalDays, 366);
    // With no school weekdays the whole leap year falls into this one group.
    EXPECT_EQ(s.nonWorkingWeekdays, 366);
    EXPECT_EQ(s.workingDays, 0);
}

TEST(YearSummaryTest, SinhalaNames)
{
    EXPECT_EQ(weekdaySi(1), QStringLiteral("සඳුදා"));
    EXPECT_EQ(weekdaySi(7), QStringLiteral("ඉරිදා"));
    EXPECT_EQ(shortSchoolDaySi("Thursday"), QStringLiteral("බ්රහ"));
    // A name missing from the table, here because of its case, comes back unchanged.
    EXPECT_EQ(shortSchoolDaySi("monday"), "monday");
}

TEST(WorkingDaysSummaryCounts, TermCardsKeepEveryNameOnce)
{
    const QList<TermDays> terms = {
        {"First", span(day(2025, 1, 6), day(2025, 1, 10)), {}},
        {"Empty", span(day(2025, 2, 1), day(2025, 2, 2)), {}},
        {"First", span(day(2025, 1, 13), day(2025, 1, 14)), {}},
    };
    const std::vector<DayNumber> days = {day(2025, 1, 6), day(2025, 1, 7), day(2025, 1, 13)};
    const auto counts = termCounts(days, terms);
    // Terms of the same name share one entry at the place of the first: two days in January's
    // first span plus one in the second give 3. A term without working days keeps its entry with
    // 0.
    EXPECT_EQ(counts, (QList<std::pair<QString, int>>{{"First", 3}, {"Empty", 0}}));
    EXPECT_EQ(percentText(termShare(0, 3)), "0.0%");
    EXPECT_EQ(percentText(termShare(1, 3)), "33.3%");
    // A total of zero gives a share of zero instead of a division by zero.
    EXPECT_EQ(percentText(termShare(0, 0)), "0.0%");
    EXPECT_TRUE(termCounts(days, {}).isEmpty());
}

TEST(WorkingDaysSummaryCounts, MonthBarsScaleAndColour)
{
    const int months[12] = {25, 1, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0};
    const int scale = countScale(months, months + 12);
    EXPECT_EQ(scale, 25);
    EXPECT_DOUBLE_EQ(monthBarHeight(25, scale), 100.0);
    // Height is count / scale * 100 with a floor of 4, so an empty month still shows a stub. Here
    // 1 / 25 gives exactly 4, the same as a count of 0.
    EXPECT_DOUBLE_EQ(monthBarHeight(1, scale), 4.0);
    EXPECT_DOUBLE_EQ(monthBarHeight(0, scale), 4.0);
    EXPECT_DOUBLE_EQ(monthBarHeight(10, scale), 40.0);
    const int none[12] = {};
    // The scale is held between 1 and 999. The lower bound keeps the height's divisor above zero
    // when all months are empty.
    EXPECT_EQ(countScale(none, none + 12), 1);
    const int huge[1] = {5000};
    EXPECT_EQ(countScale(huge, huge + 1), 999);

    // Months without days share one colour, whatever their position.
    EXPECT_EQ(monthBarColour(2, 0), monthBarColour(5, 0));
    const QColor april = monthBarColour(3, 10);
    // Months count from 0 here and each step turns the hue by 30 degrees, so April, 3, gives 90.
    // The tolerances absorb rounding inside QColor.
    EXPECT_NEAR(april.hslHueF() * 360.0, 90.0, 0.5);
    EXPECT_NEAR(april.hslSaturationF(), 0.7, 0.01);
    EXPECT_NEAR(april.lightnessF(), 0.55, 0.01);
}

// The suite runs twice; each run must really be in the zone it names.
TEST(TestZone, EachRunIsInTheZoneItNames)
{
    const int offset = QDateTime(QDate(2025, 6, 1), QTime(12, 0)).offsetFromUtc();
    // Any value but "UTC", an unset variable included, expects the offset +05:30, which is 19800
    // seconds.
    EXPECT_EQ(offset, qgetenv("KORVANE_TEST_TZ") == "UTC" ? 0 : 5 * 3600 + 1800);
}

}  // namespace
}  // namespace korvane
