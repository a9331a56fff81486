// The own lesson plans list opened on a local project holding 200 plans, up
// to its first shown cards, against the raw read of the same 200 documents
// (a get, and the first answer of a bare live query).

#include "bench_loop.h"
#include "bench_session.h"
#include "cloud/firestore.h"
#include "planning/my_lesson_plans_page.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;
using bench::run;

constexpr int kPlans = 200;

// A signed-in teacher with 200 stored plans and a visible navigator. The commit is waited for
// before the window opens, so the benchmarks find the whole list in place.
struct Project : bench::SignedInTeacher {
    Project()
    {
        auto &db = cloud::Firestore::instance();
        auto batch = db.batch();
        const auto plans = db.collection("users/" + uid + "/my_lesson_plans");
        for (int i = 0; i < kPlans; ++i) {
            // Values vary with the index: plan 13 has unit 1 and two required periods. The update
            // times lie a minute apart, so ordering by them has no ties. The competency level is
            // present but null.
            cloud::ValueMap plan{{"title", QStringLiteral("පාඩම %1: ජල චක්රය සහ වර්ෂාව").arg(i)},
                                 {"unit", QStringLiteral("ඒකකය %1").arg(i % 12)},
                                 {"description", QStringLiteral("වර්ෂාව සහ වාෂ්පීකරණය පිළිබඳ කෙටි සාරාංශයක්")},
                                 {"requiredPeriods", qint64(1 + i % 3)},
                                 {"competencyLevelId", cloud::Value()},
                                 {"lastUpdatedAt", cloud::Timestamp(1735689600 + i * 60, 0).toValue()}};
            // Thirteen long text fields give each document a realistic weight to read and convert,
            // though a card need not show them.
            for (const char *key :
                 {"learningOutcomesCognitive", "learningOutcomesAffective", "learningOutcomesPsychomotor",
                  "teachingTechniques", "teachingMaterials", "plannedApproach", "plannedTeacherActivities",
                  "plannedStudentActivities", "plannedSummary", "plannedEvaluation", "plannedHomework",
                  "plannedAttachments", "lessonPlan"})
                plan.insert(key, QStringLiteral("සිසුන් කණ්ඩායම් වශයෙන් සාකච්ඡා කර රූප සටහනක් අඳිති. ").repeated(3));
            batch.set(plans.doc(QStringLiteral("plan%1").arg(i, 3, 10, QLatin1Char('0'))), plan);
        }
        run(batch.commit());
        // A fixed size keeps the area to lay out and paint the same from run to run.
        navigator.resize(1280, 720);
        navigator.show();
        // A plain screen at the bottom of the stack, so the benchmark can push the list over it
        // and pop it again.
        auto first = navigator.push(new toolkit::Screen);
        Q_UNUSED(first);
    }
    // Shared by the get and the live query, so both raw figures are for the same documents in the
    // same order.
    cloud::Query query() const
    {
        return cloud::Firestore::instance()
            .collection("users/" + uid + "/my_lesson_plans")
            .orderBy("lastUpdatedAt", true);
    }
    toolkit::Navigator navigator;
};

// A plain pointer and not a function's static object: a static would be destroyed after main
// returns, when the QApplication is gone, and widgets must not outlive it.
Project *sharedProject = nullptr;

Project &project()
{
    if (!sharedProject)
        sharedProject = new Project;
    return *sharedProject;
}

// Takes the flag by reference because a callback run from processEvents sets it; a copy would
// never change. There is no time limit, so call it only when something under way will set the
// flag.
void waitFor(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_RawGetOfThePlans(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        const cloud::QuerySnapshot s = run(p.query().get());
        if (s.size() != kPlans)
            state.SkipWithError("the plans did not load");
    }
}
BENCHMARK(BM_RawGetOfThePlans)->Unit(benchmark::kMillisecond);

void BM_RawLiveQueryFirstAnswer(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        bool done = false;
        qsizetype size = 0;
        cloud::ListenerRegistration r = p.query().snapshots([&](const cloud::QuerySnapshot &s) {
            size = s.size();
            done = true;
        });
        waitFor(done);
        // The callback holds references to this iteration's locals, so the listener is cancelled
        // before they go out of scope.
        r.cancel();
        if (size != kPlans)
            state.SkipWithError("the plans did not load");
    }
}
BENCHMARK(BM_RawLiveQueryFirstAnswer)->Unit(benchmark::kMillisecond);

// The screen pushed, its live query answered, 200 documents converted, the
// cards built, laid out and the visible ones painted.
void BM_OpenTheList(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        bool done = false;
        auto *page = new MyLessonPlansPage;
        // Connected before the push, so the signal is caught even if it comes while the page is
        // being pushed.
        QObject::connect(page, &MyLessonPlansPage::shown, page, [&] { done = true; });
        auto task = p.navigator.push(page);
        waitFor(done);
        // Paints at once, where update would only queue it, so the painting falls inside the
        // measured time.
        p.navigator.repaint();
        if (!page->list() || page->list()->rows().size() != kPlans)
            state.SkipWithError("the cards did not show");
        // Taking the page down is not part of opening it. Deferred deletes are sent by hand
        // because processEvents called outside a running event loop leaves them pending, and the
        // old pages would pile up over the iterations.
        state.PauseTiming();
        p.navigator.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTheList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin; the benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    toolkit::applyDarkTheme(app);  // the program styles every widget so
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete sharedProject;  // its widgets and project folder go before the application
    return 0;
}
