// The plans screen's list on a local project of 500 term plans (five years,
// twelve lessons each) and 200 schedules: the raw read of the plans against
// converting, filtering and grouping them, and the schedule map.

#include "bench_loop.h"
#include "bench_session.h"
#include "cloud/firestore.h"
#include "main/paths.h"
#include "planning/term_plan_list.h"

#include <QApplication>
#include <QDate>

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;
using cloud::ValueList;
using cloud::ValueMap;
using bench::run;

constexpr int kPlans = 500;
constexpr int kScheduled = 200;
constexpr int kYears = 5;
const QStringList kSubjects = {"Mathematics", "Science", "Sinhala", "English", "History", "Geography", "ICT"};

struct Project : bench::SignedInTeacher {
    Project()
    {
        auto &db = cloud::Firestore::instance();
        // The plans' years count back from today's, so the project always holds plans for the
        // current year, whenever the benchmark runs.
        const int thisYear = QDate::currentDate().year();
        auto batch = db.batch();
        for (int i = 0; i < kPlans; ++i) {
            ValueList lessons;
            // The id joins a fixed prefix, the plan and the lesson, so it is unique across plans:
            // plan 7, lesson 3 gives "17356896007-3".
            for (int l = 0; l < 12; ++l)
                lessons.append(UserLesson{QStringLiteral("1735689600%1-%2").arg(i).arg(l),
                                          QStringLiteral("Lesson %1").arg(l), "Competency level 1.1", 2}
                                   .toMap());
            ValueMap plan{{"name", QStringLiteral("Plan %1").arg(i)},
                          {"year", qint64(thisYear - i % kYears)},
                          {"term", qint64(i % 3 + 1)},
                          {"subjectName", kSubjects[i % kSubjects.size()]},
                          {"gradeName", QString::number(6 + i % 8)},
                          {"lessons", lessons},
                          {"lastUpdatedAt", cloud::FieldValue::serverTimestamp()}};
            // Every fourth plan, 125 in all, names timetable T1 itself; the others can be tied to
            // a timetable only through a schedule document.
            if (i % 4 == 0)
                plan.insert("timetableId", "T1");
            // The number is padded to three digits, as in "plan007". The schedules below must
            // build their plan ids the same way, or they point at no plan.
            batch.set(db.doc(paths::userTermPlan(uid, QStringLiteral("plan%1").arg(i, 3, 10, QLatin1Char('0')))), plan);
            // Commits at 400 writes and goes on with a fresh batch, so the 500 plans go in as 400
            // and, after the loop, the last 100.
            if (batch.size() >= 400) {
                run(batch.commit());
                batch = db.batch();
            }
        }
        run(batch.commit());
        auto schedules = db.batch();
        // The schedules point at the even plans from 0 to 398. Odd i gives T1 with plan002,
        // plan006 and so on: 100 plans, none of which names T1 itself. Filtering by T1 thus meets
        // both kinds of tie.
        for (int i = 0; i < kScheduled; ++i)
            schedules.set(db.collection(paths::userSchedule(uid)).doc(QStringLiteral("s%1").arg(i)),
                          {{"userTimetableId", i % 2 ? "T1" : "T2"},
                           {"termPlanId", QStringLiteral("plan%1").arg(i * 2, 3, 10, QLatin1Char('0'))}});
        run(schedules.commit());
        // The documents are read back after the commits and kept, so the conversion benchmarks
        // work from memory and their times hold no reads.
        plans = run(planQuery().get()).docs;
        scheduleDocs = run(db.collection(paths::userSchedule(uid)).get()).docs;
        scheduleMap = scheduleMapOf(scheduleDocs);
        year = thisYear;
    }
    // Shared by the constructor and the raw read, so both work on the same documents in the same
    // order.
    cloud::Query planQuery() const
    {
        return cloud::Firestore::instance().collection(paths::userTermPlans(uid)).orderBy("year", true);
    }

    QList<cloud::DocumentSnapshot> plans;
    QList<cloud::DocumentSnapshot> scheduleDocs;
    ScheduleMap scheduleMap;
    int year = 0;
};

Project &project()
{
    // Made on first use and then shared, so the 700 documents are written once for all three
    // benchmarks.
    static Project p;
    return p;
}

// The documents the live query delivers, read and nothing more.
void BM_RawReadOfThePlans(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        const cloud::QuerySnapshot s = run(p.planQuery().get());
        // A short read would make the baseline look too fast, so it is reported as an error.
        if (s.size() != kPlans)
            state.SkipWithError("not all plans read");
    }
}
BENCHMARK(BM_RawReadOfThePlans)->Unit(benchmark::kMillisecond);

// What the plans tab computes on every delivery: 500 documents converted, one
// year kept, grouped; all timetables, then one with its 100 scheduled plans.
void BM_ConvertFilterGroup(benchmark::State &state)
{
    Project &p = project();
    // Argument 0 means no timetable filter and 1 means T1; both runs keep only the current year's
    // plans.
    const std::optional<QString> timetable = state.range(0) ? std::optional<QString>("T1") : std::nullopt;
    // The plans go in as raw documents, so every iteration pays for the conversion again.
    for (auto _ : state)
        benchmark::DoNotOptimize(groupPlans(p.plans, p.year, timetable, p.scheduleMap));
}
BENCHMARK(BM_ConvertFilterGroup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The schedule map of 200 schedule documents.
void BM_ScheduleMap(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state)
        benchmark::DoNotOptimize(scheduleMapOf(p.scheduleDocs));
}
BENCHMARK(BM_ScheduleMap)->Unit(benchmark::kMicrosecond);

}  // namespace
