// Date texts and day keys over a year, as the calendar, the working-day list
// and the analytics build them.
#include "services/dates.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace korvane;

namespace {

QList<QDateTime> yearOfDays()
{
    QList<QDateTime> days;
    // Stops at the first day of the next year, which gives 365 values, each at 7:30 local time.
    for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1))
        days.append(QDateTime(d, QTime(7, 30)));
    return days;
}

void BM_FormatYear(benchmark::State &state, const char *pattern)
{
    const QList<QDateTime> days = yearOfDays();
    // Converted once before the loop, so the timing covers only the formatting.
    const QString p = QString::fromLatin1(pattern);
    for (auto _ : state) {
        for (const QDateTime &d : days)
            benchmark::DoNotOptimize(dates::format(d, p));
    }
    state.SetItemsProcessed(state.iterations() * days.size());
}
// The second argument is the name shown in the results, the third the pattern passed to
// BM_FormatYear.
BENCHMARK_CAPTURE(BM_FormatYear, dayKey, "yyyy-MM-dd");
BENCHMARK_CAPTURE(BM_FormatYear, weekday, "EEEE");
BENCHMARK_CAPTURE(BM_FormatYear, yMMMMEEEEd, "yMMMMEEEEd");
BENCHMARK_CAPTURE(BM_FormatYear, jm, "jm");

void BM_DayKeysOfAYear(benchmark::State &state)
{
    const QList<QDateTime> days = yearOfDays();
    for (auto _ : state) {
        for (const QDateTime &d : days) {
            benchmark::DoNotOptimize(dates::calendarDate(d));
            benchmark::DoNotOptimize(dates::dayKey(d.date()));
        }
    }
    // One item is a day with both calls, so the rate is for the pair.
    state.SetItemsProcessed(state.iterations() * days.size());
}
BENCHMARK(BM_DayKeysOfAYear);

void BM_ParseSlotTimes(benchmark::State &state)
{
    // A day of twelve slot texts as stored in the slot-time map.
    QStringList texts;
    // Each slot lasts 40 minutes and starts where the last one ended. Slot 0 runs from 7:30 to
    // 8:10 and slot 11 from 14:50 to 15:30, so the texts cover morning and afternoon.
    for (int i = 0; i < 12; ++i)
        texts.append(dates::format(QTime(7, 30).addSecs(i * 40 * 60), QStringLiteral("jm")) + QStringLiteral(" - ") +
                     dates::format(QTime(8, 10).addSecs(i * 40 * 60), QStringLiteral("jm")));
    for (auto _ : state) {
        // The parser is given the whole slot text, with both times and the dash.
        for (const QString &t : texts)
            benchmark::DoNotOptimize(dates::parseTimeOfDay(t));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_ParseSlotTimes);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
