// The working-day rule and the year calendar's cells over one whole year.
#include "calendar/working_days_summary_model.h"
#include "calendar/year_calendar_model.h"
#include "calendar/year_summary_model.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;

// Builds the one input shared by the four benchmarks here, so their times refer to the same year.
YearCalendarInputs busyYear()
{
    YearCalendarInputs in;
    WorkingDayInputs &r = in.rule;
    r.year = 2025;
    // The year is fixed here as well as in r.year; the two must change together.
    const auto d = [](int m, int day) { return dayNumberOf(2025, m, day); };
    r.terms = {
        {"Term 1", {d(1, 2), d(4, 11)}, {{d(2, 24), d(2, 28)}}},
        {"Term 2", {d(4, 21), d(8, 1)}, {{d(6, 9), d(6, 13)}}},
        {"Term 3", {d(8, 18), d(12, 5)}, {{d(10, 20), d(10, 24)}}},
    };
    // Holidays run from 10 January in steps of 17 days, the last (i = 19) on 29 November. Each
    // step moves three weekdays on, so weekends are hit too. Even i go to the public map and odd i
    // to the user's, ten each.
    for (int i = 0; i < 20; ++i) {
        const DayNumber h = d(1, 10) + i * 17;
        if (i % 2)
            r.userHolidays.insert(h, QStringLiteral("Holiday %1").arg(i));
        else
            r.publicHolidays.insert(h, QStringLiteral("Public %1").arg(i));
    }
    // The step of 70 days is ten whole weeks, so each vacation starts on a Monday and ends six
    // days later on Sunday. The third, from 9 June, overlaps Term 2's break.
    for (int i = 0; i < 5; ++i)
        r.vacations.append({{d(1, 20) + i * 70, d(1, 20) + i * 70 + 6}, QStringLiteral("Vacation %1").arg(i)});
    in.leaves = {{{d(3, 3), d(3, 5)}, "Medical"}, {{d(9, 1), d(9, 1)}, "Casual"}};
    return in;
}

void BM_WorkingDayRule(benchmark::State &state)
{
    const YearCalendarInputs in = busyYear();
    for (auto _ : state)
        benchmark::DoNotOptimize(workingDays(in.rule));
}
BENCHMARK(BM_WorkingDayRule)->Unit(benchmark::kMicrosecond);

void BM_YearCalendarCells(benchmark::State &state)
{
    const YearCalendarInputs in = busyYear();
    for (auto _ : state)
        benchmark::DoNotOptimize(yearCells(in));
}
BENCHMARK(BM_YearCalendarCells)->Unit(benchmark::kMicrosecond);

void BM_YearSummary(benchmark::State &state)
{
    const YearCalendarInputs in = busyYear();
    for (auto _ : state)
        benchmark::DoNotOptimize(yearSummary(in));
}
BENCHMARK(BM_YearSummary)->Unit(benchmark::kMicrosecond);

void BM_WorkingDaysSummaryCounts(benchmark::State &state)
{
    const YearCalendarInputs in = busyYear();
    // The rule is applied once, outside the loop, so only the three counts are timed.
    const auto days = workingDays(in.rule);
    for (auto _ : state) {
        benchmark::DoNotOptimize(weekdayCounts(days));
        benchmark::DoNotOptimize(monthlyCounts(days));
        benchmark::DoNotOptimize(termCounts(days, in.rule.terms));
    }
}
BENCHMARK(BM_WorkingDaysSummaryCounts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
