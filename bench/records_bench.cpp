// Converting a year's worth of stored daily logs and a full set of timetable cells.
#include "main/records/plan_records.h"
#include "main/records/timetable_records.h"

#include <benchmark/benchmark.h>

using namespace korvane;
using veyra::Value;
using veyra::ValueMap;

namespace {

// A day's log document with eight logged periods.
QList<cloud::DocumentSnapshot> dailyLogs(int count)
{
    QList<cloud::DocumentSnapshot> docs;
    for (int d = 0; d < count; ++d) {
        // Periods 3 and 6 are incomplete and the other six completed, so every document holds both
        // states. The null observerNotes gives the conversion a field that is present without a
        // value.
        ValueMap periods;
        for (int p = 1; p <= 8; ++p)
            periods.insert(QString::number(p), ValueMap{{"status", p % 3 ? "completed" : "incomplete"},
                                                        {"notes", "Covered the lesson with group work"},
                                                        {"lessonId", QStringLiteral("1717300123456-%1").arg(p)},
                                                        {"lessonPartKey", QStringLiteral("1717300123456-%1-1").arg(p)},
                                                        {"assignment", "Exercise 4"},
                                                        {"teacherActivities", "Explained"},
                                                        {"studentActivities", "Discussed"},
                                                        {"summary", "Done"},
                                                        {"observerNotes", Value()}});
        // The ISO date serves as the document's id. A count of 1000 runs past the year: the last
        // document, d = 999, is 2027-09-27.
        const QString id = QDate(2025, 1, 1).addDays(d).toString(Qt::ISODate);
        docs.append({id, "users/u1/daily_logs/" + id, true, ValueMap{{"periods", periods}}});
    }
    return docs;
}

QList<cloud::DocumentSnapshot> cells(int count)
{
    static const char *days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    QList<cloud::DocumentSnapshot> docs;
    for (int i = 0; i < count; ++i) {
        const QString day = QString::fromLatin1(days[i % 5]);
        // Division and remainder go left to right, so the days turn fastest, then the eight
        // periods, then the timetable after 40 cells. Cell 47 is Wednesday (47 % 5 = 2), period 2
        // (47 / 5 = 9, 9 % 8 + 1) of tt-1. No id repeats, and 1000 cells make 25 full timetables.
        const QString period = QString::number(i / 5 % 8 + 1);
        const QString id = QStringLiteral("tt-%1-%2-%3").arg(i / 40).arg(day, period);
        docs.append({id, "users/u1/timetable_entries/" + id, true,
                     ValueMap{{"day", day},
                              {"periodNumber", period},
                              {"subject", "Science"},
                              {"grade", "06-A"},
                              {"timetableId", QStringLiteral("tt-%1").arg(i / 40)},
                              {"timetableName", "Main"}}});
    }
    return docs;
}

void BM_DailyLogDocuments(benchmark::State &state)
{
    const auto docs = dailyLogs(int(state.range(0)));
    for (auto _ : state) {
        qsizetype completed = 0;
        for (const auto &d : docs) {
            // The map is kept in a local so that both iterators of the loop below belong to the
            // same living container.
            const ValueMap periods = d.data.value("periods").map();
            for (auto it = periods.constBegin(); it != periods.constEnd(); ++it)
                completed += DailyLogEntry::fromFirestore(it->map()).status == QLatin1String("completed");
        }
        // The count depends on every converted entry, so keeping it alive keeps the conversions
        // from being optimised away.
        benchmark::DoNotOptimize(completed);
    }
    // An item is one document, so the rate has to be multiplied by eight to get converted periods.
    state.SetItemsProcessed(state.iterations() * docs.size());
}
BENCHMARK(BM_DailyLogDocuments)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TimetableCells(benchmark::State &state)
{
    const auto docs = cells(1000);
    for (auto _ : state) {
        QList<TimetableEntry> out;
        // The list is made and reserved afresh in every iteration, so its single allocation is
        // part of the measured time.
        out.reserve(docs.size());
        for (const auto &d : docs)
            out.append(TimetableEntry::fromFirestore(d));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * docs.size());
}
BENCHMARK(BM_TimetableCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
