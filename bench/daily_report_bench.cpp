// The daily report's load of a prepared day on a local project holding 40
// schedules, 300 catalogue lessons, 200 daily logs and 20 leave records,
// against a raw read of the same documents in the same order; and the
// screen up to its shown cards.

#include "bench_loop.h"
#include "bench_session.h"
#include "cloud/firestore.h"
#include "main/paths.h"
#include "reports/daily_report_page.h"
#include "reports/daily_report_state.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;
using bench::run;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// The seeding, the raw read and the checks in the benchmarks all use these counts, so a change
// here reaches each of them.
constexpr int kSchedules = 40;
constexpr int kLessons = 300;
constexpr int kLogs = 200;
constexpr int kLeaves = 20;
constexpr int kPeriods = 8;
const QDate kFirst(2025, 2, 12);  // 30 days before the prepared day
// A Friday in the middle of the logged days.
const QDate kDay(2025, 3, 14);

// Midnight in the machine's time zone, not UTC, so the stored instant depends on where the
// benchmark runs.
Value localDay(const QDate &d) { return cloud::Timestamp::fromDateTime(QDateTime(d, QTime(0, 0))).toValue(); }

// The base class is constructed first, so uid and project are ready in the body. On destruction
// the navigator goes before the base, while the project still stands.
struct Project : bench::SignedInTeacher {
    Project()
    {
        const QString user = paths::user(uid);
        // Documents are only collected here as path and data; they are written together further
        // down.
        QList<std::pair<QString, ValueMap>> docs;
        // T1 links the data: the timetable, its times, the cells and the schedules all carry this
        // id, and the raw read filters on it.
        docs.append({user, {{"preferences", ValueMap{{"defaultTimetableId", "T1"}}}}});
        docs.append({user + "/timetables/T1",
                     {{"name", "Main"},
                      {"periodsPerDay", kPeriods},
                      {"schoolDays", ValueList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}},
                      {"breakPeriods", ValueList{"5"}},
                      {"periodDuration", 40}}});
        ValueMap times;
        // A single arg() replaces both occurrences of %1, so period 1 becomes 7:00 AM - 7:40 AM.
        for (int n = 1; n <= kPeriods; ++n)
            times.insert(QString::number(n), QStringLiteral("%1:00 AM - %1:40 AM").arg(6 + n));
        docs.append({user + "/timetable_times/T1", {{"times", times}}});
        const QStringList days = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
        // Five days of eight periods give forty cells, with ids such as T1-Monday-1.
        for (const QString &day : days)
            for (int n = 1; n <= kPeriods; ++n)
                docs.append({user + "/timetable_entries/T1-" + day + "-" + QString::number(n),
                             {{"timetableId", "T1"},
                              {"day", day},
                              {"periodNumber", QString::number(n)},
                              {"subject", "Science"},
                              {"grade", QStringLiteral("%1-A").arg(6 + n)}}});
        // The title holds the lesson's number. The lesson plans below and the title queries rely
        // on exactly this text, so the wording must stay the same in all three places.
        for (int i = 0; i < kLessons; ++i)
            docs.append({QStringLiteral("lessons/L%1").arg(i),
                         {{"title", QStringLiteral("පාඩම %1: ජල චක්රය").arg(i)},
                          {"description", "වර්ෂාව සහ වාෂ්පීකරණය"},
                          {"lessonPlan", QStringLiteral("සිසුන් කණ්ඩායම් වශයෙන් සාකච්ඡා කරති. ").repeated(4)},
                          {"requiredPeriods", 2}}});
        // Each schedule places 30 parts over 30 school days, one period each;
        // on the prepared day eight schedules have a part.
        for (int s = 0; s < kSchedules; ++s) {
            ValueMap parts;
            for (int k = 0; k < 30; ++k) {
                // The lesson changes every four parts and schedules start seven lessons apart, so
                // the key made of lesson and part is unique within a schedule and no insert
                // replaces another. The highest lesson is 39 * 7 + 7 = 280, which exists in the
                // catalogue.
                const int lesson = (s * 7 + k / 4) % kLessons;
                // Parts lie two days apart in a window of 60 days. The prepared day is offset 30,
                // so s + 2k must be 30 or 90, which works once for each even s: twenty schedules
                // have a part that day. For s = 0 it is k = 15: lesson 3, part 4, period 8.
                QDate date = kFirst.addDays((s + k * 2) % 60);
                parts.insert(QStringLiteral("L%1-%2").arg(lesson).arg(k % 4 + 1),
                             ValueMap{{"date", localDay(date)}, {"period", 1 + (s + k) % kPeriods}});
            }
            docs.append({user + QStringLiteral("/user_schedule/S%1").arg(s),
                         {{"userTimetableId", "T1"},
                          {"termPlanId", QStringLiteral("P%1").arg(s)},
                          {"scheduleType", "master"},
                          {"planName", QStringLiteral("Plan %1").arg(s)},
                          {"scheduled_lessons", parts}}});
        }
        // Logs cover 100 days before the prepared day to 99 days after it; i = 100 is the day
        // itself. Periods 3 and 6 are incomplete, the others completed.
        for (int i = 0; i < kLogs; ++i) {
            ValueMap periods;
            for (int n = 1; n <= kPeriods; ++n)
                periods.insert(QString::number(n), ValueMap{{"status", n % 3 ? "completed" : "incomplete"},
                                                            {"notes", "හොඳින් කළා"},
                                                            {"lessonId", Value()},
                                                            {"lessonPartKey", Value()},
                                                            {"assignment", "Ex 2"},
                                                            {"teacherActivities", ""},
                                                            {"studentActivities", ""},
                                                            {"summary", ""},
                                                            {"observerNotes", ""}});
            const QDate date = kDay.addDays(i - kLogs / 2);
            docs.append({user + "/daily_logs/" + date.toString("yyyy-MM-dd"), {{"periods", periods}}});
        }
        for (int i = 0; i < kLeaves; ++i) {
            // Two-day leaves start every 17 days from 1 January. Five start on or before the
            // prepared day, the last of them on 10 March, so none covers the day.
            const QDate from = QDate(2025, 1, 1).addDays(i * 17);
            docs.append({user + QStringLiteral("/leave_records/R%1").arg(i),
                         {{"leaveDateFrom", localDay(from)},
                          {"leaveDateTo", localDay(from.addDays(1))},
                          {"leaveDays", 2},
                          {"leaveType", i % 2 ? "Casual" : "Medical"},
                          {"leaveReason", "අසනීප"}}});
        }
        // The plans take the titles of lessons 0, 7, 14 up to 203. Of the prepared day's lessons,
        // 168, 182 and 196 are among these, so a title query finds three plans.
        for (int i = 0; i < 30; ++i)
            docs.append({user + QStringLiteral("/my_lesson_plans/M%1").arg(i),
                         {{"title", QStringLiteral("පාඩම %1: ජල චක්රය").arg(i * 7)}, {"plannedApproach", "කතාවක්"}}});
        // Past the access policy: the catalogue is read-only for teachers.
        QList<cloud::wire::Write> writes;
        for (const auto &[path, data] : docs)
            writes.append({cloud::wire::Write::Kind::Set, path, data});
        // The 633 documents go in as one group of 400 and one of 233.
        for (qsizetype i = 0; i < writes.size(); i += 400)
            project.seed(writes.mid(i, 400));
        // The day's lesson ids and titles, as the load finds them.
        for (int s = 0; s < kSchedules; ++s)
            for (int k = 0; k < 30; ++k)
                if (kFirst.addDays((s + k * 2) % 60) == kDay) {
                    // Repeats the date and lesson formulas used for the parts above, and must
                    // change with them. It yields twenty different ids, few enough for one "in"
                    // query.
                    const QString id = QStringLiteral("L%1").arg((s * 7 + k / 4) % kLessons);
                    if (!dayLessons.contains(id))
                        dayLessons.append(id);
                }
        navigator.resize(1280, 720);
        navigator.show();
        // A base screen, so that a benchmark can push its page on top and pop back to this one.
        // The returned task is kept but not awaited.
        auto first = navigator.push(new toolkit::Screen);
        Q_UNUSED(first);
    }
    QStringList dayLessons;
    toolkit::Navigator navigator;
};

// A plain pointer instead of a function-local static, so that main can destroy the project, which
// owns a widget, while the QApplication still exists.
Project *sharedProject = nullptr;

Project &project()
{
    if (!sharedProject)
        sharedProject = new Project;
    return *sharedProject;
}

// The same documents, read one after another as the load reads them, without
// turning them into records.
QCoro::Task<qsizetype> rawRead(QString uid, QStringList dayLessons)
{
    auto &db = cloud::Firestore::instance();
    const QString user = paths::user(uid);
    // Adds 1 for each single document found and the size of each query result, so the caller can
    // tell that data came back. With the seeded data the total is 112.
    qsizetype n = 0;
    n += (co_await db.doc(user).get()).exists;
    n += (co_await db.doc(user + "/timetables/T1").get()).exists;
    n += (co_await db.doc(user + "/timetable_times/T1").get()).exists;
    n += (co_await db.collection(user + "/user_schedule").where("userTimetableId", "==", "T1").get()).size();
    n += (co_await db.collection("lessons").whereDocumentId("in", Value(dayLessons)).get()).size();
    n += (co_await db.collection(user + "/timetable_entries").where("timetableId", "==", "T1").get()).size();
    QStringList titles;
    // Drops the leading L of the id to rebuild the catalogue title: L168 gives the title numbered
    // 168. This avoids decoding the lessons just read.
    for (const QString &id : dayLessons)
        titles.append(QStringLiteral("පාඩම %1: ජල චක්රය").arg(id.mid(1)));
    n += (co_await db.collection(user + "/my_lesson_plans").where("title", "in", Value(titles)).get()).size();
    // Nothing is stored in this collection, so it adds 0 to the count, but the query's cost still
    // counts.
    n += (co_await db.collection(user + "/lesson_activities").where("lessonTitle", "in", Value(titles)).get()).size();
    n += (co_await db.doc(user + "/daily_logs/" + kDay.toString("yyyy-MM-dd")).get()).exists;
    const Value instant = cloud::Timestamp::fromDateTime(QDateTime(kDay, QTime(0, 0), Qt::UTC)).toValue();
    // Has no lower bound, so it also returns leaves that ended long before the day: five here.
    n += (co_await db.collection(user + "/leave_records").where("leaveDateFrom", "<=", instant).get()).size();
    co_return n;
}

// Turns an exception into a logged message and -1, so that a failed read reaches the benchmark as
// an ordinary value.
QCoro::Task<qsizetype> guardedRawRead(QString uid, QStringList dayLessons)
{
    try {
        co_return co_await rawRead(uid, dayLessons);
    } catch (const std::exception &e) {
        qWarning("raw read failed: %s", e.what());
    }
    co_return -1;
}

void BM_RawReadOfTheDaysDocuments(benchmark::State &state)
{
    Project &p = project();
    // The -1 of a failed read is below this bound, so it ends the benchmark with an error instead
    // of a very short time.
    for (auto _ : state)
        if (run(guardedRawRead(p.uid, p.dayLessons)) < kSchedules)
            state.SkipWithError("the documents did not load");
}
BENCHMARK(BM_RawReadOfTheDaysDocuments)->Unit(benchmark::kMillisecond);

void BM_DailyReportLoad(benchmark::State &state)
{
    Project &p = project();
    // Made once outside the loop; each iteration loads the same day again into the same object.
    DailyReportState report(p.uid, std::nullopt, kDay);
    for (auto _ : state) {
        run(report.loadDataForSelectedDate());
        // The day's log holds eight periods, so a smaller count means that the log was not read or
        // not converted.
        if (report.day().parts.isEmpty() || report.day().logs.size() != kPeriods)
            state.SkipWithError("the day did not load");
    }
}
BENCHMARK(BM_DailyReportLoad)->Unit(benchmark::kMillisecond);

// The screen pushed, the day loaded, its cards built, laid out and painted.
void BM_DailyReportScreen(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        auto *page = new DailyReportPage(std::nullopt, kDay);
        auto task = p.navigator.push(page);
        // Both conditions are needed: loading may be over before the cards are built. Processing
        // events lets the load and the layout make progress.
        while (page->state()->loading() || page->cards().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // repaint() paints before it returns, whereas update() would only post a request and leave
        // the painting out of the time.
        p.navigator.repaint();
        state.PauseTiming();
        p.navigator.pop();
        // Carries out pending deleteLater calls now, so that closed pages do not pile up over the
        // iterations. The timer is paused, so closing is not measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DailyReportScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, since that is when Qt picks its platform
    // plugin. The benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    toolkit::applyDarkTheme(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs before app leaves scope, because a widget must not outlive its QApplication. If a
    // filter selected no benchmark that uses the project, the pointer is null and delete does
    // nothing.
    delete sharedProject;
    return 0;
}
