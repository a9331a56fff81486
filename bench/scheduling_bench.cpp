// Automatic scheduling of a year: 40 lessons (120 parts) on a 40-cell timetable
// with the working days worked out from a three-term calendar; the screen's
// load of the same documents against their raw read; the screen opened.

#include "bench_loop.h"
#include "bench_session.h"
#include "cloud/firestore.h"
#include "scheduling/auto_schedule.h"
#include "scheduling/schedule_manual_plan_page.h"
#include "scheduling/schedule_page_data.h"
#include "toolkit/navigator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;
using bench::run;

const QStringList kDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
const QStringList kSubjects = {"Science", "English", "Sinhala", "History", "Art", "Health", "Tamil"};

Timetable timetable()
{
    Timetable t;
    t.id = "T1";
    t.name = "Week";
    t.periodsPerDay = 8;
    t.schoolDays = kDays;
    t.breakPeriods = {"4"};
    return t;
}

// Five days of eight cells; four of them teach the plan's subject and grade.
QList<TimetableEntry> cells()
{
    QList<TimetableEntry> out;
    int n = 0;
    for (const QString &day : kDays)
        for (int p = 1; p <= 8; ++p) {
            // The four cells lie on different days and outside period 4, the timetable's break.
            const bool plans = (day == "Monday" && p == 2) || (day == "Tuesday" && p == 3) ||
                               (day == "Wednesday" && p == 1) || (day == "Thursday" && p == 6);
            // The id joins timetable, day and period, as in "T1-Monday-2", and Project uses it as
            // the document id. The counter n moves on only for the other 36 cells, so the seven
            // subjects follow each other without gaps.
            out.append({"T1-" + day + "-" + QString::number(p), day, QString::number(p),
                        plans ? "Mathematics" : kSubjects[n++ % kSubjects.size()], plans ? "06-A" : "07", {}, "T1"});
        }
    return out;
}

UserTermPlan plan()
{
    UserTermPlan p;
    p.id = "P1";
    p.name = "Maths";
    p.year = 2025;
    p.subjectName = "Mathematics";
    // The plan says "Grade 6" where the cells say "06-A"; matchingSlots has to bring the two
    // together, or nothing is placed and BM_AutoScheduleYear reports an error.
    p.gradeName = "Grade 6";
    // Each lesson has 3 parts, which makes the 120 that BM_AutoScheduleYear expects. The index is
    // in both halves of the id, so ids stay unique: the last is "1736150400039-39".
    for (int i = 0; i < 40; ++i)
        p.lessons.append({QString::number(1736150400000LL + i) + "-" + QString::number(i), "Lesson", {}, 3});
    return p;
}

// Term dates are made as local midnight and vacation dates as UTC midnight. The two differ as
// moments wherever local time is not UTC, so the helpers are not interchangeable.
QDateTime local(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime); }
QDateTime utc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }

// Three terms with a break each, twenty holidays and two vacations.
SchedulePageData yearData()
{
    SchedulePageData data;
    data.timetableEntries = cells();
    SchoolCalendar c;
    c.year = 2025;
    // The arguments are the term's start and end, then the start and end of its one break.
    const auto term = [](QDateTime a, QDateTime b, QDateTime ba, QDateTime bb) {
        SchoolTerm t;
        t.startDate = a;
        t.endDate = b;
        t.midTermBreaks = {{ba, bb}};
        return t;
    };
    c.terms = {term(local(2025, 1, 2), local(2025, 4, 10), local(2025, 2, 17), local(2025, 2, 21)),
               term(local(2025, 4, 21), local(2025, 8, 1), local(2025, 6, 9), local(2025, 6, 13)),
               term(local(2025, 8, 25), local(2025, 12, 19), local(2025, 10, 20), local(2025, 10, 24))};
    data.schoolCalendar = c;
    // Both maps are keyed by day number. Not every holiday removes a school day: 13 April 2025,
    // for one, is a Sunday and also lies between two terms.
    for (int m = 1; m <= 12; ++m) {
        data.userHolidays.insert(dayNumberOf(QDate(2025, m, 13)), "Poya");
        data.publicHolidays.insert(dayNumberOf(QDate(2025, m, 27)), "Public");
    }
    VacationPeriod a;
    a.startDate = utc(2025, 3, 3);
    a.endDate = utc(2025, 3, 5);
    VacationPeriod b;
    b.startDate = utc(2025, 11, 10);
    b.endDate = utc(2025, 11, 14);
    data.vacations = {a, b};
    return data;
}

// What a run computes once the data is loaded: the working days, the matches,
// the offered start and the fill of the whole year.
void BM_AutoScheduleYear(benchmark::State &state)
{
    const SchedulePageData data = yearData();
    const UserTermPlan p = plan();
    const Timetable t = timetable();
    for (auto _ : state) {
        const WorkingDayList days = scheduleWorkingDays(2025, scheduleWeekdays(t), data);
        const QList<TimetableEntry> plannedCells = matchingSlots(data.timetableEntries, p.subjectName, p.gradeName);
        // The empty first argument stands for a start without any earlier schedule entries; the
        // result is only timed, and the fill below begins at the first working day.
        benchmark::DoNotOptimize(suggestedAutoStart({}, days));
        // front and back need at least one working day, which the calendar above provides.
        const AutoScheduleResult r =
            fillSchedule(p.lessons, days, dateOf(days.front()), dateOf(days.back()), plannedCells);
        // A fill that stops early would look fast, so anything but all 40 × 3 parts counts as an
        // error.
        if (r.placed != 120)
            state.SkipWithError("the year did not fill");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AutoScheduleYear)->Unit(benchmark::kMicrosecond);

// The fill alone, over a year of working days.
void BM_FillYear(benchmark::State &state)
{
    const SchedulePageData data = yearData();
    const UserTermPlan p = plan();
    // Working days and matching cells are prepared outside the loop; the gap between this time and
    // BM_AutoScheduleYear is what preparing them costs.
    const WorkingDayList days = scheduleWorkingDays(2025, scheduleWeekdays(timetable()), data);
    const QList<TimetableEntry> plannedCells = matchingSlots(data.timetableEntries, p.subjectName, p.gradeName);
    for (auto _ : state)
        benchmark::DoNotOptimize(fillSchedule(p.lessons, days, dateOf(days.front()), dateOf(days.back()), plannedCells));
}
BENCHMARK(BM_FillYear)->Unit(benchmark::kMicrosecond);

// The same data stored for a signed-in teacher on a local project.
struct Project : bench::SignedInTeacher {
    // The base class is built first, so uid is ready for the paths below. One batch collects 58
    // writes: 40 cells, the calendar, 3 terms, 12 holidays of the teacher and 2 vacations. The
    // public holidays of yearData() are not among them.
    Project()
    {
        auto &db = cloud::Firestore::instance();
        auto user = db.collection("users").doc(uid);
        auto batch = db.batch();
        for (const TimetableEntry &e : cells())
            batch.set(user.collection("timetable_entries").doc(e.id), {{"day", e.day},
                                                                        {"periodNumber", e.periodNumber},
                                                                        {"subject", e.subject},
                                                                        {"grade", e.grade},
                                                                        {"timetableId", e.timetableId}});
        const SchedulePageData data = yearData();
        auto calendar = user.collection("academic_calendars").doc("C1");
        batch.set(calendar, {{"name", "2025"}, {"year", 2025}});
        int n = 0;
        for (const SchoolTerm &t : data.schoolCalendar->terms) {
            const auto stamp = [](const QDateTime &d) { return cloud::Timestamp::fromDateTime(d).toValue(); };
            batch.set(calendar.collection("terms").doc(QString::number(++n)),
                      {{"termName", "Term"},
                       {"startDate", stamp(t.startDate)},
                       {"endDate", stamp(t.endDate)},
                       {"midTermBreaks", veyra::ValueList{veyra::ValueMap{
                                             {"start", stamp(t.midTermBreaks[0].start)},
                                             {"end", stamp(t.midTermBreaks[0].end)}}}}});
        }
        // The day number becomes the document id, and dayKeyOf turns it back into a date for the
        // stored field.
        for (auto it = data.userHolidays.cbegin(); it != data.userHolidays.cend(); ++it)
            batch.set(user.collection("holidays").doc(QString::number(it.key())),
                      {{"name", it.value()},
                       {"date", cloud::Timestamp::fromDateTime(dayKeyOf(it.key())).toValue()}});
        for (const VacationPeriod &v : data.vacations)
            batch.set(user.collection("vacations").doc("V" + QString::number(++n)),
                      {{"name", "Vacation"},
                       {"startDate", cloud::Timestamp::fromDateTime(v.startDate).toValue()},
                       {"endDate", cloud::Timestamp::fromDateTime(v.endDate).toValue()}});
        // Nothing is stored until the commit; it has to finish before a benchmark reads.
        run(batch.commit());
        navigator.resize(1280, 720);
        // A plain screen goes in first, so that popping the page in BM_ScheduleScreenOpened still
        // leaves one below it.
        auto first = navigator.push(new toolkit::Screen);
        Q_UNUSED(first);
    }
    toolkit::Navigator navigator;
};

Project &project()
{
    // Built on the first call and shared by the benchmarks after it, so the documents are written
    // once. Keeping it in a function also delays the navigator widget until a benchmark runs, as
    // widgets need an application object.
    static Project p;
    return p;
}

veyra::Value yearStart(int year)
{
    return cloud::Timestamp::fromDateTime(QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC)).toValue();
}

// The documents the screen reads, read one after another and nothing more.
void BM_RawReadOfTheScheduleData(benchmark::State &state)
{
    Project &p = project();
    auto &db = cloud::Firestore::instance();
    auto user = db.collection("users").doc(p.uid);
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(user.collection("timetable_entries").where("timetableId", "==", "T1").get()));
        // This read must finish before the next one, because the terms lie under the id of the
        // calendar found. docs[0] relies on the calendar stored by Project.
        const cloud::QuerySnapshot calendars =
            run(user.collection("academic_calendars").where("year", "==", 2025).limit(1).get());
        benchmark::DoNotOptimize(
            run(user.collection("academic_calendars").doc(calendars.docs[0].id).collection("terms").get()));
        // The range includes the start of 2025 and leaves out the start of 2026, so a holiday on 1
        // January counts for one year only.
        benchmark::DoNotOptimize(run(
            user.collection("holidays").where("date", ">=", yearStart(2025)).where("date", "<", yearStart(2026)).get()));
        benchmark::DoNotOptimize(run(db.collection("public_holidays/LK/years/2025/holidays").get()));
        // Two conditions find every vacation that touches the year: one from 20 December 2024 to 5
        // January 2025 starts before 2026 and ends after 2025 has begun, so it matches.
        benchmark::DoNotOptimize(run(user.collection("vacations")
                                         .where("startDate", "<", yearStart(2026))
                                         .where("endDate", ">=", yearStart(2025))
                                         .get()));
    }
}
BENCHMARK(BM_RawReadOfTheScheduleData)->Unit(benchmark::kMillisecond);

// The screen's load: the five reads at once, converted, and the working days.
void BM_ScheduleDataLoad(benchmark::State &state)
{
    Project &p = project();
    const Timetable t = timetable();
    for (auto _ : state) {
        const SchedulePageData data = run(fetchSchedulePageData(p.uid, "T1", 2025));
        const WorkingDayList days = scheduleWorkingDays(2025, scheduleWeekdays(t), data);
        // The 40 cells and a lower bound on the days catch a load that came back empty or in part,
        // which would otherwise pass as a quick one.
        if (data.timetableEntries.size() != 40 || days.size() < 150)
            state.SkipWithError("the year did not load");
    }
}
BENCHMARK(BM_ScheduleDataLoad)->Unit(benchmark::kMillisecond);

// The screen opened on the plan: load and the list of 40 lessons with 120 part rows.
void BM_ScheduleScreenOpened(benchmark::State &state)
{
    Project &p = project();
    const UserTermPlan pl = plan();
    for (auto _ : state) {
        auto *page = new ScheduleManualPlanPage(pl, timetable(), std::nullopt);
        auto task = p.navigator.push(page);
        // The load goes on only while events are handled, so the loop keeps the event queue
        // moving, about a millisecond at a time, until the page reports that it is done.
        while (page->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Asks for the third part of the last lesson, "1736150400039-39-3"; if that row exists,
        // the list was built to its end.
        if (!page->partRow(pl.lessons.last().id + "-3"))
            state.SkipWithError("the list did not show");
        p.navigator.pop();
        // Popped screens are deleted later: delete them now, or they pile up in the navigator.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ScheduleScreenOpened)->Unit(benchmark::kMillisecond);

}  // namespace
