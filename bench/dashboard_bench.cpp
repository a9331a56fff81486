// The dashboard's whole load on a local project holding a year of data (one
// timetable of 40 cells, 40 schedules, 300 catalogue lessons, 200 daily logs)
// against the raw read of the same documents; the running-slot computation.

#include "bench_loop.h"
#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud/firestore.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "main/records/keys.h"
#include "services/preferences.h"
#include "main/paths.h"
#include "timetable/home_clock.h"
#include "timetable/home_page.h"
#include "timetable/running_slot.h"
#include "timetable/timetable_store.h"
#include "timetable/todays_schedule.h"
#include "toolkit/navigator.h"
#include "veyra/engine.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_session.h"

namespace {

using namespace korvane;
using cloud::ValueList;
using cloud::ValueMap;

// Also the number of schedules that get a part for today, so the checks below expect this many
// entries.
constexpr int kPeriods = 8;
constexpr int kSchedules = 40;
constexpr int kLessons = 300;
constexpr int kDailyLogs = 200;
const QStringList kDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};

using bench::run;

// Twelve slots of 40 minutes without gaps, the first from 7:30. Slot n starts 40 * (n - 1) minutes
// later, so the twelfth runs from 14:50 to 15:30.
SlotTimeMap schoolTimes()
{
    SlotTimeMap times;
    QTime t(7, 30);
    for (int n = 1; n <= 12; ++n) {
        const QTime end = t.addSecs(40 * 60);
        // The character before AM is U+202F, a narrow no-break space, so code that splits on a
        // plain space does not find one there.
        times.insert(QString::number(n), t.toString("h:mm") + QStringLiteral("\u202FAM - ") + end.toString("h:mm") +
                                             QStringLiteral("\u202FAM"));
        t = end;
    }
    return times;
}

ValueMap placement(const QDateTime &date, qint64 period)
{
    ValueMap m;
    m.insert("date", cloud::Timestamp::fromDateTime(date).toValue());
    m.insert("period", period);
    return m;
}

// A teacher's year: every lesson in two parts placed on school days across the
// year, and today one lesson part in each of the eight slots.
struct Project : bench::SignedInTeacher {
    Project()
    {
        auto &db = cloud::Firestore::instance();
        const QString user = "users/" + uid;
        // Read once, so that the placements and logs below agree on the date even if midnight
        // passes during the set-up.
        const QDateTime now = QDateTime::currentDateTime();
        const QDate today = now.date();

        QList<cloud::wire::Write> catalogue;
        for (int j = 0; j < kLessons; ++j)
            catalogue.append({cloud::wire::Write::Kind::Set,
                              QStringLiteral("lessons/lesson%1").arg(j),
                              {{"title", QStringLiteral("Lesson %1").arg(j)},
                               {"description", "A catalogue lesson"},
                               {"requiredPeriods", qint64(2)}}});
        // The catalogue goes in through seed(); from here on the constructor writes only through
        // db, as the signed-in teacher.
        project.seed(catalogue);
        project.closeAdmin();

        // One batch carries the user, the timetable, its forty cells and its times: 43 documents
        // in a single commit.
        auto batch = db.batch();
        batch.set(db.doc(user), {{"fullName", "Bench Teacher"}, {"userName", "bench"}, {"onboardingCompleted", true}});
        ValueList days;
        for (const QString &d : kDays)
            days.append(d);
        batch.set(db.collection(paths::timetables(uid)).doc("T1"), {{"name", "Main"},
                                                                    {"periodsPerDay", qint64(kPeriods)},
                                                                    {"schoolDays", days},
                                                                    {"breakPeriods", ValueList{QStringLiteral("4")}},
                                                                    {"periodDuration", qint64(40)},
                                                                    {"startTime", "07:30"}});
        for (const QString &day : kDays)
            for (int n = 1; n <= kPeriods; ++n)
                batch.set(
                    db.collection(paths::timetableEntries(uid)).doc(timetableCellId("T1", day, QString::number(n))),
                    {{"day", day},
                     {"periodNumber", QString::number(n)},
                     {"subject", "Mathematics"},
                     {"grade", "10-A"},
                     {"timetableId", "T1"}});
        ValueMap times;
        const SlotTimeMap slotTimes = schoolTimes();
        for (auto it = slotTimes.begin(); it != slotTimes.end(); ++it)
            times.insert(it.key(), it.value());
        batch.set(db.collection(paths::timetableTimes(uid)).doc("T1"), {{"times", times}});
        run(batch.commit());

        const QDate start(today.year(), 1, 1);
        for (int k = 0; k < kSchedules; ++k) {
            ValueMap lessons;
            // Steps by the number of schedules, so each lesson belongs to exactly one schedule.
            // Schedule 0 takes lessons 0, 40, 80 up to 280. The first twenty schedules get eight
            // lessons and the others seven.
            for (int j = k; j < kLessons; j += kSchedules)
                for (int part = 1; part <= 2; ++part)
                    lessons.insert(QStringLiteral("lesson%1-%2").arg(j).arg(part),
                                   placement(QDateTime(start.addDays((j * 2 + part) % 365), QTime(9, 0)),
                                             (j + part) % kPeriods + 1));
            // The first eight schedules also get a part dated now, schedule k in period k + 1, so
            // periods 1 to 8 are all filled. Part number 3 keeps its key apart from parts 1 and 2
            // of the same lesson.
            if (k < kPeriods) {
                lessons.insert(QStringLiteral("lesson%1-3").arg(k), placement(now, k + 1));
                todaysLessonIds.append(QStringLiteral("lesson%1").arg(k));
            }
            // One write for each schedule, waited for in turn.
            run(db.collection(user + "/user_schedule")
                    .doc(QStringLiteral("schedule%1").arg(k, 2, 10, QLatin1Char('0')))
                    .set({{"userTimetableId", "T1"},
                          {"termPlanId", "plan"},
                          {"scheduleType", "master"},
                          {"scheduled_lessons", lessons}}));
        }
        auto logs = db.batch();
        // Goes back from today to 199 days ago. The log for today is the one the dashboard and the
        // raw read look up.
        for (int d = 0; d < kDailyLogs; ++d) {
            const QDate day = today.addDays(-d);
            ValueMap periods;
            for (int n = 1; n <= kPeriods; ++n)
                periods.insert(QString::number(n), ValueMap{{"status", n % 3 ? "completed" : "incomplete"},
                                                            {"notes", "Taught as planned"}});
            logs.set(db.doc(dailyLogPath(uid, day)), {{"periods", periods}});
        }
        run(logs.commit());
        navigator.resize(1280, 720);
        auto first = navigator.push(new toolkit::Screen);
        Q_UNUSED(first);
        HomeTimings t;
        // One hour in milliseconds. It is set before the page is constructed below, so that page
        // is made with this delay.
        t.remindersDelayMs = 3600 * 1000;
        HomePage::setTimings(t);
        home = new HomePage;
        auto shown = navigator.push(home);
        Q_UNUSED(shown);
        // Waits for the page's own first load, so that the benchmarks start from a page already
        // filled and that load does not overlap with theirs.
        while (home->loading() || home->todaysSchedule().size() != kPeriods)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    // Filled with lesson0 to lesson7, the ids that the raw read asks the catalogue for.
    QStringList todaysLessonIds;
    toolkit::Navigator navigator;
    HomePage *home = nullptr;
};

Project &project()
{
    // Built on first use and shared, so the set-up cost falls outside the timed loops as long as
    // project() is called before them.
    static Project p;
    return p;
}

// The documents the load reads, read and nothing more.
void BM_RawReadOfTheLoad(benchmark::State &state)
{
    Project &p = project();
    auto &db = cloud::Firestore::instance();
    const QString user = "users/" + p.uid;
    // The id list is built once before the loop, so that only reads are timed.
    ValueList ids;
    for (const QString &id : p.todaysLessonIds)
        ids.append(id);
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(db.doc(user).get()));
        benchmark::DoNotOptimize(run(db.collection(paths::timetables(p.uid)).get()));
        // The user document is fetched a second time, which makes seven reads in each iteration.
        // The timetable's cells are stored but not read here.
        benchmark::DoNotOptimize(run(db.doc(user).get()));
        benchmark::DoNotOptimize(run(db.collection(paths::timetableTimes(p.uid)).doc("T1").get()));
        benchmark::DoNotOptimize(
            run(db.collection(user + "/user_schedule").where("userTimetableId", "==", "T1").get()));
        benchmark::DoNotOptimize(run(db.collection("lessons").whereDocumentId("in", ids).get()));
        benchmark::DoNotOptimize(run(db.doc(dailyLogPath(p.uid, QDate::currentDate())).get()));
    }
}
BENCHMARK(BM_RawReadOfTheLoad)->Unit(benchmark::kMillisecond);

// The dashboard's start-up sequence: the same reads, converted, joined and shown.
void BM_DashboardLoad(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        // Runs the whole sequence again on the same page, so creating the widget is not part of
        // the time.
        run(p.home->initializePage());
        // The schedule comes from the eight parts dated today and the statuses from today's log,
        // so the two sizes check separate reads. Both depend on the date on which the project was
        // built.
        if (p.home->todaysSchedule().size() != kPeriods || p.home->logStatuses().size() != kPeriods)
            state.SkipWithError("today did not load");
    }
}
BENCHMARK(BM_DashboardLoad)->Unit(benchmark::kMillisecond);

// Today's schedule alone: 40 schedules of a year read and joined with the catalogue.
void BM_TodaysScheduleJoin(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        const auto schedule = run(loadTodaysSchedule(p.uid, "T1", QDate::currentDate()));
        // An empty optional is tested first, so size() is read only from a schedule that was
        // returned.
        if (!schedule || schedule->size() != kPeriods)
            state.SkipWithError("today's schedule did not load");
    }
}
BENCHMARK(BM_TodaysScheduleJoin)->Unit(benchmark::kMillisecond);

// One call of the current-slot computation over twelve slots, late in the day.
void BM_RunningSlot(benchmark::State &state)
{
    const SlotTimeMap times = schoolTimes();
    // A fixed date and time keep the work the same on every run. 14:55 is five minutes after the
    // start of the twelfth slot, at the far end of the list.
    const QDateTime at(QDate(2025, 3, 10), QTime(14, 55));
    for (auto _ : state)
        benchmark::DoNotOptimize(findRunningSlot(times, 12, at));
}
BENCHMARK(BM_RunningSlot)->Unit(benchmark::kMicrosecond);

}  // namespace
