// The saved activity sets: 200 stored sets from the live query's first result
// to the cards on screen, against the raw read of the same 200 documents and
// against the same screen opened on no sets.

#include "bench_loop.h"
#include "bench_session.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "main/paths.h"
#include "scheduling/create_custom_activity_page.h"
#include "toolkit/navigator.h"

#include <QApplication>
#include <QPixmap>
#include <QLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

constexpr int kSets = 200;

struct Project : bench::SignedInTeacher {
    Project()
    {
        auto &db = cloud::Firestore::instance();
        const cloud::CollectionReference sets = db.collection(paths::customActivities(uid));
        const QDateTime first(QDate(2025, 1, 6), QTime(8, 0), Qt::UTC);
        auto batch = db.batch();
        for (int i = 0; i < kSets; ++i) {
            ValueList activities;
            for (int a = 0; a < 4; ++a)
                activities.append(CustomActivity{QStringLiteral("ක්රියාකාරකම %1").arg(a + 1),
                                                 QStringLiteral("සිසුන් කණ්ඩායම් වශයෙන් සාකච්ඡා කර පිළිතුරු ලියයි."),
                                                 scheduling::activityTypes()[a].key, 10 + a, QStringLiteral("කාඩ්පත්")}
                                      .toMap());
            batch.set(sets.doc(QStringLiteral("set%1").arg(i, 3, 10, QLatin1Char('0'))),
                      {{"title", QStringLiteral("භාග සමඟ ක්රීඩා %1").arg(i)},
                       {"subject", QStringLiteral("ගණිතය")},
                       {"grade", QStringLiteral("Grade %1").arg(1 + i % 13)},
                       {"numberOfStudents", 30 + i % 10},
                       {"defaultActivityType", "group"},
                       {"activities", activities},
                       {"createdAt", cloud::Timestamp::fromDateTime(first.addSecs(i * 3600)).toValue()}});
        }
        bench::run(batch.commit());
        // Laid out as on screen, painted only where a benchmark says so.
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        navigator.resize(1280, 720);
        navigator.show();
        auto base = navigator.push(new toolkit::Screen);
        Q_UNUSED(base);
    }
    toolkit::Navigator navigator;
    QPixmap frame{1280, 720};  // stands for the window's backing store
};

Project &project()
{
    static Project p;
    return p;
}

// The documents the list shows, read in its order and nothing more.
void BM_RawReadOf200Sets(benchmark::State &state)
{
    Project &p = project();
    const cloud::Query query = cloud::Firestore::instance()
                                   .collection(paths::customActivities(p.uid))
                                   .orderBy(QStringLiteral("createdAt"), true);
    for (auto _ : state) {
        const cloud::QuerySnapshot snapshot = bench::run(query.get());
        if (snapshot.size() != kSets)
            state.SkipWithError("the sets were not read");
    }
}
BENCHMARK(BM_RawReadOf200Sets)->Unit(benchmark::kMillisecond);

// The same documents as the first result of a live query.
void BM_RawFirstSnapshotOf200Sets(benchmark::State &state)
{
    Project &p = project();
    const cloud::Query query = cloud::Firestore::instance()
                                   .collection(paths::customActivities(p.uid))
                                   .orderBy(QStringLiteral("createdAt"), true);
    for (auto _ : state) {
        qsizetype size = -1;
        cloud::ListenerRegistration registration =
            query.snapshots([&size](const cloud::QuerySnapshot &snapshot) { size = snapshot.size(); });
        while (size < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        registration.cancel();
        if (size != kSets)
            state.SkipWithError("the sets were not read");
    }
}
BENCHMARK(BM_RawFirstSnapshotOf200Sets)->Unit(benchmark::kMillisecond);

// Opens the list and waits until its first result is shown: laid out at the
// window's width and painted where it is in view.
void openList(benchmark::State &state, Project &p, qsizetype expected)
{
    auto *page = new scheduling::SavedCustomActivitiesPage;
    auto task = p.navigator.push(page);
    while (page->waiting())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (page->sets().size() != expected)
        state.SkipWithError("the sets did not show");
    QWidget *body = page->body();
    body->layout()->activate();
    body->render(&p.frame, QPoint(), QRegion(QRect(QPoint(0, 0), body->size())));
    state.PauseTiming();
    p.navigator.pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// The list opened: subscribed, first result, 200 cards built, laid out and painted.
void BM_SavedListFirstSnapshot(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state)
        openList(state, p, kSets);
}
BENCHMARK(BM_SavedListFirstSnapshot)->Unit(benchmark::kMillisecond);

// The same for a teacher without sets: what opening the screen costs by itself.
void BM_SavedListFirstSnapshotOfNone(benchmark::State &state)
{
    Project &p = project();
    auto &auth = cloud::Auth::instance();
    // Another teacher, made on the first run and signed in again on later ones.
    static bool made = false;
    bench::run(auth.signOut());
    const QString email = QStringLiteral("new@school.lk"), password = QStringLiteral("Galle-Fort-3917");
    bench::run(made ? auth.signInWithEmailAndPassword(email, password)
                    : auth.createUserWithEmailAndPassword(email, password));
    made = true;
    for (auto _ : state)
        openList(state, p, 0);
    bench::run(auth.signOut());
    bench::run(auth.signInWithEmailAndPassword(QStringLiteral("bench@school.lk"), QStringLiteral("Kandy-Lake-4821")));
}
BENCHMARK(BM_SavedListFirstSnapshotOfNone)->Unit(benchmark::kMillisecond);

}  // namespace
