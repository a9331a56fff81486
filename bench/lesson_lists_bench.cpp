// The year's lessons load on a local project holding a year of data (40
// schedules, 300 catalogue lessons, 200 daily logs, 40 cells) against the raw
// read of the same documents; the filters over the joined year.

#include "bench_loop.h"
#include "cloud/firestore.h"
#include "main/paths.h"
#include "main/records/keys.h"
#include "scheduling/all_lessons_state.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "bench_session.h"

namespace {

using namespace korvane;
using cloud::ValueList;
using cloud::ValueMap;
using bench::run;

constexpr int kPeriods = 8;
constexpr int kSchedules = 40;
constexpr int kLessons = 300;
constexpr int kDailyLogs = 200;
constexpr int kPlans = 4;
const QStringList kDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};

// The signed-in teacher's year, written once. Catalogue documents are gathered into one list and
// go in through the project's seed call; the teacher's own timetable, schedules and logs go
// through the Firestore client under the uid.
struct Project : bench::SignedInTeacher {
    Project()
    {
        auto &db = cloud::Firestore::instance();
        year = QDate::currentDate().year();
        const QDate start(year, 1, 1);

        QList<cloud::wire::Write> catalogue;
        const auto set = [&](const QString &path, const ValueMap &data) {
            catalogue.append({cloud::wire::Write::Kind::Set, path, data});
        };
        for (int j = 0; j < kLessons; ++j)
            set(QStringLiteral("lessons/lesson%1").arg(j), {{"title", QStringLiteral("Lesson %1").arg(j)},
                                                            {"description", "A catalogue lesson"},
                                                            {"requiredPeriods", qint64(2)}});
        // Lessons 0, 10, 20 up to 290 also get a document with the same id in this second
        // collection, 30 in all, holding only a new title.
        for (int j = 0; j < kLessons; j += 10)
            set(QStringLiteral("zidevevi_lessons/lesson%1").arg(j), {{"title", QStringLiteral("Revised %1").arg(j)}});
        // Plan, subject and grade share the index, so plan2 points at S2 and G2. The terms run 1,
        // 2, 3, 1.
        for (int s = 0; s < kPlans; ++s) {
            set(QStringLiteral("subjects/S%1").arg(s), {{"name", QStringLiteral("Subject %1").arg(s)}});
            set(QStringLiteral("grades/G%1").arg(s), {{"name", QStringLiteral("Grade %1").arg(6 + s)}});
            set(QStringLiteral("term_plans/plan%1").arg(s), {{"name", QStringLiteral("Plan %1").arg(s)},
                                                             {"year", qint64(year)},
                                                             {"term", qint64(s % 3 + 1)},
                                                             {"subjectId", QStringLiteral("S%1").arg(s)},
                                                             {"gradeId", QStringLiteral("G%1").arg(s)}});
        }
        // The catalogue is written and the administrative side closed before the client makes its
        // first write.
        project.seed(catalogue);
        project.closeAdmin();

        auto batch = db.batch();
        // Five days of eight periods make the 40 cells. The period number is text here, both in
        // the cell id and in the field, while the placements below store it as an integer.
        for (const QString &day : kDays)
            for (int n = 1; n <= kPeriods; ++n)
                batch.set(
                    db.collection(paths::timetableEntries(uid)).doc(timetableCellId("T1", day, QString::number(n))),
                    {{"day", day},
                     {"periodNumber", QString::number(n)},
                     {"subject", "Mathematics"},
                     {"grade", "10-A"},
                     {"timetableId", "T1"}});
        run(batch.commit());

        // Schedule k takes every fortieth lesson from k on: schedule 0 holds lessons 0, 40 up to
        // 280, schedule 39 holds 39 up to 279. So each lesson lies in exactly one schedule, and
        // its two parts give 600 placements in all, the number the load benchmark checks for.
        for (int k = 0; k < kSchedules; ++k) {
            ValueMap lessons;
            for (int j = k; j < kLessons; j += kSchedules)
                for (int part = 1; part <= 2; ++part) {
                    ValueMap placement;
                    // The remainder keeps the date inside the year that is loaded. Lesson 181 part
                    // 2 falls 364 days after 1 January, and lesson 182 part 1 wraps round to 1
                    // January. Without it the later lessons would land in the next year and be
                    // missing from the count.
                    placement.insert("date", cloud::Timestamp::fromDateTime(
                                                 QDateTime(start.addDays((j * 2 + part) % 365), QTime(0, 0)))
                                                 .toValue());
                    // Stays within 1 to 8: lesson 6 part 1 gives period 8, lesson 7 part 1 gives
                    // period 1.
                    placement.insert("period", qint64((j + part) % kPeriods + 1));
                    // The part belongs in the key; with the lesson number alone the second
                    // placement would replace the first.
                    lessons.insert(QStringLiteral("lesson%1-%2").arg(j).arg(part), placement);
                }
            // Ids are padded to two digits, as in schedule07, and the plans take turns, ten
            // schedules to each of the four.
            run(db.collection(paths::userSchedule(uid))
                    .doc(QStringLiteral("schedule%1").arg(k, 2, 10, QLatin1Char('0')))
                    .set({{"userTimetableId", "T1"},
                          {"termPlanId", QStringLiteral("plan%1").arg(k % kPlans)},
                          {"scheduleType", "master"},
                          {"scheduled_lessons", lessons}}));
        }
        auto logs = db.batch();
        // One log for each of the first 200 days of the year, weekends included.
        for (int d = 0; d < kDailyLogs; ++d) {
            ValueMap periods;
            // Periods 3 and 6 are incomplete and the other six completed, so a filter on status
            // has rows to keep and rows to drop.
            for (int n = 1; n <= kPeriods; ++n)
                periods.insert(QString::number(n), ValueMap{{"status", n % 3 ? "completed" : "incomplete"},
                                                            {"notes", "Taught as planned"}});
            logs.set(db.doc(paths::dailyLog(uid, dayKey(start.addDays(d)))), {{"periods", periods}});
        }
        run(logs.commit());
    }
    // Set in the constructor; the benchmarks load this same year, so seeded dates and queried
    // dates agree even if the calendar year turns during the run.
    int year = 0;
};

// Built at the first call and shared by the benchmarks below. They call it ahead of their loops,
// which keeps the seeding out of the measured time.
Project &project()
{
    static Project p;
    return p;
}

// The documents the load reads, read and nothing more.
void BM_RawReadOfTheYear(benchmark::State &state)
{
    Project &p = project();
    auto &db = cloud::Firestore::instance();
    // The bounds are compared with document ids as text. Zero-padded year, month and day make that
    // order the same as the calendar's.
    const QString first = QStringLiteral("%1-01-01").arg(p.year);
    const QString last = QStringLiteral("%1-12-31").arg(p.year);
    for (auto _ : state) {
        // The five catalogue reads are all asked for before the first is waited for; the teacher's
        // three collections then follow one at a time.
        auto plans = db.collection("term_plans").get();
        auto subjects = db.collection("subjects").get();
        auto grades = db.collection("grades").get();
        auto lessons = db.collection("lessons").get();
        auto revised = db.collection("zidevevi_lessons").get();
        benchmark::DoNotOptimize(run(std::move(plans)));
        benchmark::DoNotOptimize(run(std::move(subjects)));
        benchmark::DoNotOptimize(run(std::move(grades)));
        benchmark::DoNotOptimize(run(std::move(lessons)));
        benchmark::DoNotOptimize(run(std::move(revised)));
        benchmark::DoNotOptimize(run(db.collection(paths::timetableEntries(p.uid)).get()));
        benchmark::DoNotOptimize(run(db.collection(paths::userSchedule(p.uid)).get()));
        benchmark::DoNotOptimize(run(db.collection(paths::userCollection(p.uid, "daily_logs"))
                                         .whereDocumentId(">=", first)
                                         .whereDocumentId("<=", last)
                                         .get()));
    }
}
BENCHMARK(BM_RawReadOfTheYear)->Unit(benchmark::kMillisecond);

// The same reads, converted and joined into the year's rows, filters applied.
void BM_AllLessonsLoad(benchmark::State &state)
{
    Project &p = project();
    // One state object serves all iterations, so its construction is not timed and each pass loads
    // the year again.
    scheduling::AllLessonsState lessons(p.uid, p.year);
    for (auto _ : state) {
        run(lessons.load());
        // 300 lessons with two placements each must give 600 rows. A load that failed or lost rows
        // would otherwise pass for a fast one.
        if (lessons.shownCount() != 2 * kLessons)
            state.SkipWithError("the year did not load");
    }
}
BENCHMARK(BM_AllLessonsLoad)->Unit(benchmark::kMillisecond);

// One change of filter over the joined year.
void BM_AllLessonsFilter(benchmark::State &state)
{
    Project &p = project();
    scheduling::AllLessonsState lessons(p.uid, p.year);
    // The join is done once, untimed; the loop measures only work on rows already in memory.
    run(lessons.load());
    int i = 0;
    for (auto _ : state) {
        // Odd passes ask for completed lessons and even ones for all, so no two passes in a row
        // set the same value.
        lessons.setStatusFilter(++i % 2 ? "completed" : "All");
        benchmark::DoNotOptimize(lessons.shownCount());
    }
}
BENCHMARK(BM_AllLessonsFilter)->Unit(benchmark::kMicrosecond);

}  // namespace
