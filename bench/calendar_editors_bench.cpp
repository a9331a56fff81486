// The calendar editors' work over a year of data: the public-holiday import
// against a year of own holidays, the grouping of a year of school events by
// month and the ordering of terms.
#include "calendar/academic_calendar_terms.h"
#include "calendar/holidays_import.h"
#include "calendar/school_events_grouping.h"

#include <benchmark/benchmark.h>

#include <QLoggingCategory>

using namespace korvane;
using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;

namespace {

// Callers pass different hours, 9 and 15, which gives the same 365 calendar days with different
// instants. The import can then match them only by day, not by equal timestamps.
QList<cloud::DocumentSnapshot> yearOfHolidays(int hour)
{
    QList<cloud::DocumentSnapshot> docs;
    const QDateTime first(QDate(2025, 1, 1), QTime(hour, 0));
    for (int d = 0; d < 365; ++d) {
        const QString id = QStringLiteral("h%1").arg(d);
        docs.append({id, QStringLiteral("public_holidays/LK/years/2025/holidays/") + id, true,
                     ValueMap{{QStringLiteral("name"), Value(QStringLiteral("Holiday %1").arg(d))},
                              {QStringLiteral("date"), Timestamp::fromDateTime(first.addDays(d)).toValue()}}});
    }
    return docs;
}

// Runs the import with batches that commit at once (no database).
HolidayImportCount runImport(const QList<cloud::DocumentSnapshot> &publicDocs, const QSet<qint64> &existing)
{
    HolidayImportCount result;
    // Holds no co_await, so it finishes without suspending and control comes straight back to the
    // import.
    const CommitHolidays commit = [](QList<ValueMap> batch) -> QCoro::Task<> {
        benchmark::DoNotOptimize(batch.size());
        co_return;
    };
    // Captures by reference, so the closure, result and the arguments must outlive the coroutine.
    // All of them live in this function's frame or its caller's.
    auto run = [&]() -> QCoro::Task<> {
        result = co_await importHolidays(publicDocs, existing, QStringLiteral("u1"), 2025, commit);
    };
    // A QCoro task starts running when it is called, not when it is awaited. With commits that
    // never suspend, result is filled by the time run() returns, which is why it can be read below
    // without an event loop. A commit that did suspend would leave the default counts here.
    auto task = run();
    Q_UNUSED(task);
    return result;
}

void BM_HolidayImportNewYear(benchmark::State &state)
{
    const auto publicDocs = yearOfHolidays(9);
    for (auto _ : state)
        benchmark::DoNotOptimize(runImport(publicDocs, {}));
}
BENCHMARK(BM_HolidayImportNewYear)->Unit(benchmark::kMicrosecond);

void BM_HolidayImportAllKnown(benchmark::State &state)
{
    const auto publicDocs = yearOfHolidays(9);
    const auto own = yearOfHolidays(15);
    for (auto _ : state) {
        // Stays inside the loop on purpose of the measurement: the time covers turning the own
        // holidays into a set of days as well as the import that looks them up.
        const QSet<qint64> existing = holidayDays(own);
        benchmark::DoNotOptimize(runImport(publicDocs, existing));
    }
}
BENCHMARK(BM_HolidayImportAllKnown)->Unit(benchmark::kMicrosecond);

void BM_GroupYearOfEventsByMonth(benchmark::State &state)
{
    QList<SchoolEvent> events;
    for (int d = 0; d < 365; ++d) {
        SchoolEvent e;
        e.eventName = QStringLiteral("Event %1").arg(d);
        // Midnight UTC keeps each event on its own date whatever the machine's time zone is.
        e.eventDate = QDateTime(QDate(2025, 1, 1).addDays(d), QTime(0, 0), Qt::UTC);
        events.append(e);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(groupEventsByMonth(events));
}
BENCHMARK(BM_GroupYearOfEventsByMonth)->Unit(benchmark::kMicrosecond);

void BM_SortAndWriteTerms(benchmark::State &state)
{
    QList<SchoolTerm> terms;
    // Counts down so that the terms start in reverse date order and the sort has work to do. For i
    // = 12 the term runs from 1 to 21 December with a break from 6 to 8 December.
    for (int i = 12; i > 0; --i) {
        SchoolTerm t;
        t.termName = QStringLiteral("Term %1").arg(i);
        t.startDate = QDateTime(QDate(2025, i, 1), QTime(0, 0), Qt::UTC);
        t.endDate = t.startDate.addDays(20);
        t.midTermBreaks = {MidTermBreak{t.startDate.addDays(5), t.startDate.addDays(7)}};
        terms.append(t);
    }
    for (auto _ : state) {
        // sortTerms works in place, so each iteration needs a fresh copy; otherwise all but the
        // first would sort a list already in order. The copy is part of the measured time.
        QList<SchoolTerm> sorted = terms;
        sortTerms(sorted);
        for (const SchoolTerm &t : sorted)
            benchmark::DoNotOptimize(termDocument(t));
    }
}
BENCHMARK(BM_SortAndWriteTerms)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    // The import's per-document debug lines are not what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("korvane.calendar.holidayImport.debug=false"));
    // Initialize takes the benchmark flags out of argv and must come before the run, or filters
    // and formats given on the command line have no effect.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
