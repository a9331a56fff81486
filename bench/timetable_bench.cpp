// Slot times and grid status of a 12-slot, 6-day timetable; the grid's whole
// load (documents read and view built) for a full week against the raw read.

#include "bench_loop.h"
#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud/firestore.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "services/preferences.h"
#include "main/paths.h"
#include "timetable/full_timetable_view_page.h"
#include "timetable/grid_model.h"
#include "timetable/slot_times.h"
#include "timetable/timetable_store.h"
#include "toolkit/navigator.h"
#include "veyra/engine.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_session.h"

namespace {

using namespace korvane;

// The order here is the order in which fullWeek emits the days, and each name becomes part of a
// cell's document id. Six names with twelve slots each give the 72 cells that BM_GridLoad checks
// for.
const QStringList kDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Three slots depart from the 40-minute length: 1 takes 20 minutes, 2 takes 10 and the break at 7
// takes 15. With the nine others the settings add up to 20 + 10 + 15 + 9 x 40 = 405 minutes.
// Changing the days, the slot count or the special slots can invalidate the 72 and 54 checked
// further down.
Timetable week()
{
    Timetable t;
    t.id = QStringLiteral("T1");
    t.name = QStringLiteral("Week");
    t.startTime = QStringLiteral("07:30");
    t.periodsPerDay = 12;
    t.periodDuration = 40;
    t.schoolDays = kDays;
    t.assemblyPeriods = {"1"};
    t.attendancePeriods = {"2"};
    t.breakPeriods = {"7"};
    t.slotDurations = {{"1", 20}, {"2", 10}, {"7", 15}};
    t.breakDurations = {{"7", 15}};
    return t;
}

// Fills the special slots too, so the count is simply days times slots. Timetable id, day and slot
// number make each id distinct, such as T1-Monday-1, and no cell overwrites another when the ids
// become document names.
QList<TimetableEntry> fullWeek(const Timetable &t)
{
    QList<TimetableEntry> cells;
    for (const QString &day : t.schoolDays)
        for (int n = 1; n <= t.periodsPerDay; ++n) {
            TimetableEntry e;
            e.day = day;
            e.periodNumber = QString::number(n);
            e.id = t.id + "-" + day + "-" + e.periodNumber;
            e.subject = QStringLiteral("Mathematics");
            e.grade = QStringLiteral("10-A");
            e.timetableId = t.id;
            cells.append(e);
        }
    return cells;
}

using bench::run;

void BM_SlotTimeMap(benchmark::State &state)
{
    const Timetable t = week();
    for (auto _ : state)
        benchmark::DoNotOptimize(liveSlotTimes(t));
}
BENCHMARK(BM_SlotTimeMap)->Unit(benchmark::kMicrosecond);

void BM_GridStatus(benchmark::State &state)
{
    const Timetable t = week();
    // Built before the loop, so the timing covers the statistics and not the conversion of the
    // cells.
    const GridEntries entries = gridEntries(fullWeek(t));
    for (auto _ : state)
        benchmark::DoNotOptimize(calculateTimetableStats(&t, entries));
}
BENCHMARK(BM_GridStatus)->Unit(benchmark::kMicrosecond);

// A signed-in teacher with the week's 72 cells and its slot times stored locally.
struct Project : bench::SignedInTeacher {
    // The member timetable is initialised before this body runs, so its cells can be written
    // straight away under the base's uid.
    Project()
    {
        auto &db = cloud::Firestore::instance();
        auto batch = db.batch();
        for (const TimetableEntry &e : fullWeek(timetable))
            batch.set(db.collection(paths::timetableEntries(uid)).doc(e.id), {{"day", e.day},
                                                                              {"periodNumber", e.periodNumber},
                                                                              {"subject", e.subject},
                                                                              {"grade", e.grade},
                                                                              {"timetableId", e.timetableId},
                                                                              {"timetableName", timetable.name}});
        // Both writes go through run here, so the stored week is in place before a benchmark gets
        // the project.
        run(batch.commit());
        run(saveSlotTimesDocument(uid, timetable.id, liveSlotTimes(timetable)));
        navigator.resize(1280, 720);
        // A plain screen at the bottom of the stack, so that popping the measured page leaves the
        // navigator with something to show.
        auto first = navigator.push(new toolkit::Screen);
        Q_UNUSED(first);
    }

    Timetable timetable = week();
    toolkit::Navigator navigator;
};

// Built on the first call and shared by the three benchmarks below. Being a local static, it is
// made inside a benchmark body, after main has its QApplication, which the navigator needs.
// Callers fetch it before their loop, which keeps the set-up out of the timing.
Project &project()
{
    static Project p;
    return p;
}

// The documents the grid reads, read and nothing more.
void BM_RawReadOfTheWeek(benchmark::State &state)
{
    Project &p = project();
    auto &db = cloud::Firestore::instance();
    for (auto _ : state) {
        // One document for the slot times, then a query for the cells of this timetable; the
        // figure is the base line for BM_GridLoad.
        benchmark::DoNotOptimize(run(db.collection(paths::timetableTimes(p.uid)).doc(p.timetable.id).get()));
        benchmark::DoNotOptimize(
            run(db.collection(paths::timetableEntries(p.uid)).where("timetableId", "==", p.timetable.id).get()));
    }
}
BENCHMARK(BM_RawReadOfTheWeek)->Unit(benchmark::kMillisecond);

// The grid's load: the same documents read, converted and merged into its maps.
void BM_GridLoad(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        const GridData data = run(loadGrid(p.uid, p.timetable));
        // Guards the figure: a load that yields no cells, or not all 6 x 12 of them, must not pass
        // as a fast one.
        if (!data.entries || data.entries->size() != 72)
            state.SkipWithError("the week did not load");
    }
}
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond);

// The screen opened on the week: load, status card and the 6 x 12 grid built.
void BM_GridScreenOpened(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        auto *page = new FullTimetableViewPage(p.timetable, {p.timetable});
        auto task = p.navigator.push(page);
        // The load finishes through the event loop, so events are pumped in turns of about a
        // millisecond until the page reports that it is done.
        while (page->loading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // The slots 1, 2 and 7 are not counted as filled: 6 days x (12 - 3) slots = 54, although
        // 72 cells are stored.
        if (page->stats().filled != 54)
            state.SkipWithError("the week did not show");
        // Each iteration takes its page off again, so pages do not pile up; the pop and the event
        // pass after it are part of the measured time.
        p.navigator.pop();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GridScreenOpened)->Unit(benchmark::kMillisecond);

}  // namespace
