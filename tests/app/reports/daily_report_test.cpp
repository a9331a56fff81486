// The daily report on a prepared day of a signed-in teacher's local project:
// the load's sources and rules, leave on the day, day changes, only the
// latest load applying, the print, and the screen with its cards.

#include "services/dates.h"
#include "services/preferences.h"
#include "report_screens_fixture.h"
#include "reports/daily_report_page.h"
#include "reports/period_log_page.h"

#include <QPushButton>
#include <QToolButton>

namespace korvane::test {
namespace {

// Friday 14 March 2025.
const QDate kFriday(2025, 3, 14);

// Seeds a full Friday and makes report states or pages for it. Tests of the load use a state with
// a fixed clock; tests of the page run on the real date.
class DailyReport : public ReportScreens {
protected:
    // Most records come with a decoy beside them, such as another timetable, another day or a
    // second document of the same title, so that a filter that goes missing changes a result.
    // Changing a value here affects several tests.
    void prepareDay()
    {
        // The preference names T1, although T0 would come first in the collection.
        seed(u"users/"_s + uid, {{u"preferences"_s, ValueMap{{u"defaultTimetableId"_s, u"T1"_s}}}});
        seedUser(u"timetables/T0"_s, {{u"name"_s, u"Other"_s}, {u"periodsPerDay"_s, 2}});
        seedUser(u"timetables/T1"_s, {{u"name"_s, u"Main"_s},
                                      {u"periodsPerDay"_s, 6},
                                      {u"schoolDays"_s, ValueList{u"Monday"_s, u"Friday"_s}},
                                      {u"breakPeriods"_s, ValueList{u"3"_s}},
                                      {u"periodDuration"_s, 40}});
        seedUser(u"timetable_times/T1"_s, {{u"times"_s, ValueMap{{u"1"_s, u"7:30 AM - 8:10 AM"_s}}}});
        // Three placements are on the Friday and one is a week later. L404 has no lesson document,
        // so its part in period 5 has to be dropped.
        seedUser(u"user_schedule/S1"_s,
                 {{u"userTimetableId"_s, u"T1"_s},
                  {u"termPlanId"_s, u"P1"_s},
                  {u"scheduleType"_s, u"master"_s},
                  {u"scheduled_lessons"_s,
                   ValueMap{{u"L8-1"_s, part(kFriday, 1)}, {u"L7-2"_s, part(kFriday, 4)},
                            {u"L7-3"_s, part(kFriday.addDays(7), 4)}, {u"L404-1"_s, part(kFriday, 5)}}}});
        // This schedule belongs to the teacher's own plan: its lesson id is found in the lessons
        // of own1 and not in the shared lessons collection.
        seedUser(u"user_schedule/S2"_s,
                 {{u"userTimetableId"_s, u"T1"_s},
                  {u"termPlanId"_s, u"own1"_s},
                  {u"scheduleType"_s, u"manual"_s},
                  {u"scheduled_lessons"_s, ValueMap{{u"1736150400000-1"_s, part(kFriday, 2)}}}});
        // A schedule of the other timetable on the same day. If it were taken in, period 6 would
        // show a lesson.
        seedUser(u"user_schedule/S9"_s, {{u"userTimetableId"_s, u"T0"_s},
                                         {u"termPlanId"_s, u"P1"_s},
                                         {u"scheduled_lessons"_s, ValueMap{{u"L8-1"_s, part(kFriday, 6)}}}});
        seedUser(u"user_term_plans/own1"_s,
                 {{u"name"_s, u"Poetry"_s},
                  {u"subjectName"_s, u"Sinhala"_s},
                  {u"gradeName"_s, u"8"_s},
                  {u"lessons"_s, ValueList{ValueMap{{u"id"_s, u"1736150400000"_s}, {u"title"_s, u"Poems"_s},
                                                    {u"requiredPeriods"_s, 2}}}}});
        seed(u"lessons/L7"_s, {{u"title"_s, u"Fractions"_s}, {u"lessonPlan"_s, u"Paper strips"_s}});
        seed(u"lessons/L8"_s, {{u"title"_s, u"Cells"_s}});
        seedUser(u"timetable_entries/T1-Friday-1"_s, cell(u"Friday"_s, u"1"_s, u"Science"_s, u"9-B"_s));
        seedUser(u"timetable_entries/T1-Friday-5"_s, cell(u"Friday"_s, u"5"_s, u"Maths"_s, u"10"_s));
        seedUser(u"timetable_entries/T1-Monday-5"_s, cell(u"Monday"_s, u"5"_s, u"Art"_s, u"6"_s));
        // Plans are matched by lesson title. Both a and b fit "Fractions" and b's approach is the
        // one expected; c has an empty title and must match nothing.
        seedUser(u"my_lesson_plans/a"_s, {{u"title"_s, u"Fractions"_s}, {u"plannedApproach"_s, u"Older"_s}});
        seedUser(u"my_lesson_plans/b"_s, {{u"title"_s, u"Fractions"_s}, {u"plannedApproach"_s, u"Story"_s}});
        seedUser(u"my_lesson_plans/c"_s, {{u"title"_s, u""_s}, {u"plannedApproach"_s, u"Ignored"_s}});
        seedUser(u"lesson_activities/a"_s,
                 {{u"lessonTitle"_s, u"Fractions"_s},
                  {u"activities"_s, ValueList{ValueMap{{u"title"_s, u"Fold"_s}, {u"duration"_s, 10}}}}});
        // A second document for the same lesson with no activities; the one activity of the first
        // must still be there after the load.
        seedUser(u"lesson_activities/b"_s, {{u"lessonTitle"_s, u"Fractions"_s}, {u"activities"_s, ValueList{}}});
        seedUser(u"daily_logs/2025-03-14"_s,
                 {{u"periods"_s, ValueMap{{u"1"_s, ValueMap{{u"status"_s, u"completed"_s}, {u"notes"_s, u"Good"_s}}}}}});
        // The day before is logged under period 2 and the Friday under period 1, so the key alone
        // tells which day's log was applied.
        seedUser(u"daily_logs/2025-03-13"_s,
                 {{u"periods"_s, ValueMap{{u"2"_s, ValueMap{{u"status"_s, u"incomplete"_s}}}}}});
    }
    static ValueMap part(const QDate &day, int period)
    {
        return {{u"date"_s, localDay(day.year(), day.month(), day.day())}, {u"period"_s, period}};
    }
    static ValueMap cell(const QString &day, const QString &n, const QString &subject, const QString &grade)
    {
        return {{u"timetableId"_s, u"T1"_s}, {u"day"_s, day}, {u"periodNumber"_s, n}, {u"subject"_s, subject},
                {u"grade"_s, grade}};
    }
    void seedLeave(const QString &id, QDate from, QDate to, const QString &type)
    {
        // The day count includes both ends: from the 3rd to the 5th, daysTo gives 2 and the stored
        // value is 3.
        seedUser(u"leave_records/"_s + id, {{u"leaveDateFrom"_s, localDay(from.year(), from.month(), from.day())},
                                            {u"leaveDateTo"_s, localDay(to.year(), to.month(), to.day())},
                                            {u"leaveDays"_s, from.daysTo(to) + 1},
                                            {u"leaveType"_s, type}});
    }
    // A state of its own on a fixed clock (noon of `today`).
    std::unique_ptr<DailyReportState> state(QDate initial, QDate today = QDate(2025, 6, 1))
    {
        // The time is copied into the clock function, so "today" stays the same for the whole life
        // of the state, long after this call has returned.
        const QDateTime now(today, QTime(12, 0));
        auto s = std::make_unique<DailyReportState>(uid, std::nullopt, initial, [now] { return now; });
        return s;
    }
    void load(DailyReportState &s) { runTask(s.loadDataForSelectedDate()); }
    // Waits for the first load, so the page's cards, badge and buttons are ready to be checked.
    // Without a day the page opens on the current date.
    DailyReportPage *openReport(std::optional<QDate> day, std::optional<UserProfile> profile = std::nullopt)
    {
        auto *page = open(new DailyReportPage(std::move(profile), day));
        EXPECT_TRUE(waitFor([&] { return page->state()->loadFinished(); }));
        return page;
    }
};

TEST_F(DailyReport, APreparedDay)
{
    prepareDay();
    auto s = state(kFriday);
    // The selected date is kept as midnight UTC of the calendar day, whatever the local time zone.
    EXPECT_EQ(s->selectedDate(), QDateTime(kFriday, QTime(0, 0), Qt::UTC));
    load(*s);
    const DailyReportDay &d = s->day();
    ASSERT_TRUE(d.timetable);
    EXPECT_EQ(d.timetable->id, u"T1"_s);
    EXPECT_EQ(d.periodNumbers, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(d.slotTimes.value(u"1"_s), u"7:30 AM - 8:10 AM"_s);
    // The day's parts of the timetable's schedules; a lesson not found is dropped.
    EXPECT_EQ(d.parts.keys(), (QList<int>{1, 2, 4}));
    // The title comes from own1's lesson list, which shows that lessons of the teacher's own plans
    // are resolved as well.
    EXPECT_EQ(d.parts.value(2).displayLesson.lesson.title, u"Poems"_s);
    EXPECT_EQ(d.parts.value(2).termPlanId, u"own1"_s);
    // Split from the key "L7-2": the lesson id is L7 and the part is "2".
    EXPECT_EQ(d.parts.value(4).displayLesson.partKey, u"2"_s);
    EXPECT_EQ(d.parts.value(4).originalScheduleId, u"S1"_s);
    // All three entries of T1 are kept, Monday's included; the weekday is applied later, when a
    // card is built.
    EXPECT_EQ(d.cells.size(), 3);
    EXPECT_EQ(d.lessonPlans.value(u"4"_s).value(u"plannedApproach"_s), Value(u"Story"_s));
    EXPECT_EQ(d.activities.value(u"4"_s).size(), 1);
    EXPECT_TRUE(s->isSchoolDay());

    struct Card {
        QString title, status;
    };
    // In period 1 the scheduled lesson "Cells" wins over the entry's subject "Science". Period 5
    // lost its lesson and falls back to the entry "Maths". Period 3 is a break, and period 6 has
    // neither lesson nor entry.
    const Card expected[] = {{u"Cells"_s, u"completed"_s},  {u"Poems"_s, u"unlogged"_s},
                             {u"විවේක කාලය"_s, u"break"_s}, {u"Fractions"_s, u"unlogged"_s},
                             {u"Maths"_s, u"unlogged"_s},   {u"පන්තියක් නියමිත නැත"_s, u"unlogged"_s}};
    for (int n = 1; n <= 6; ++n) {
        // The card is worked out from the loaded day, the weekday's name and the period number
        // alone, so no page is needed here.
        const DailyReportCardModel m = dailyReportCard(d, s->weekdayName(), n);
        EXPECT_EQ(m.title, expected[n - 1].title) << n;
        EXPECT_EQ(m.status, expected[n - 1].status) << n;
    }
    const DailyReportCardModel fractions = dailyReportCard(d, s->weekdayName(), 4);
    EXPECT_EQ(fractions.planRows, (QList<QPair<QString, QString>>{{u"ක්රමවේදය"_s, u"Story"_s}}));
    EXPECT_EQ(fractions.activities.value(0).heading, u"1. Fold"_s);
}

TEST_F(DailyReport, WhereTheTimetableComesFrom)
{
    seedUser(u"timetables/T0"_s, {{u"name"_s, u"First"_s}, {u"periodsPerDay"_s, 2}});
    seedUser(u"timetables/T1"_s, {{u"name"_s, u"Local"_s}, {u"periodsPerDay"_s, 3}});
    seedUser(u"timetables/T2"_s, {{u"name"_s, u"Document"_s}, {u"periodsPerDay"_s, 4}});
    struct Case {
        std::optional<QString> documentId, localId;
        QString expected;
    };
    // The id in the user document comes before the one kept locally. If the chosen id leads
    // nowhere, the first timetable is taken: T404 gives "First" and not the local T1. An id with a
    // slash, which cannot name a single document, ends the same way.
    const Case cases[] = {
        {u"T2"_s, u"T1"_s, u"Document"_s},
        {std::nullopt, u"T1"_s, u"Local"_s},
        {u"T404"_s, u"T1"_s, u"First"_s},
        {u"a/b"_s, std::nullopt, u"First"_s},
        {std::nullopt, std::nullopt, u"First"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Written anew each round, with an empty map when there is no id, so the id of the round
        // before cannot linger.
        runTask(db().doc(paths::user(uid))
                    .set({{u"preferences"_s, c.documentId ? Value(ValueMap{{u"defaultTimetableId"_s, *c.documentId}})
                                                          : Value(ValueMap{})}}));
        // The preferences are shared by all rounds, so the local id has to be removed where a case
        // has none.
        if (c.localId)
            runTask(Preferences::instance().setString(u"defaultTimetableId"_s, *c.localId));
        else
            runTask(Preferences::instance().remove(u"defaultTimetableId"_s));
        auto s = state(kFriday);
        load(*s);
        ASSERT_TRUE(s->day().timetable);
        EXPECT_EQ(s->day().timetable->name, c.expected);
    }

    // The slot times from the preference when the document has none.
    runTask(Preferences::instance().setString(u"timetable_times_T0"_s, uR"({"1":"8:00 AM - 8:40 AM"})"_s));
    // The last case left no id in either place, so this load takes T0, the timetable the stored
    // slot times are for.
    auto s = state(kFriday);
    load(*s);
    EXPECT_EQ(s->day().slotTimes.value(u"1"_s), u"8:00 AM - 8:40 AM"_s);
}

TEST_F(DailyReport, WithoutATimetableOrSchedules)
{
    DebugLog log;
    // With no timetable stored at all the load still ends normally; it only logs, and printing
    // stays off.
    auto none = state(kFriday);
    load(*none);
    EXPECT_FALSE(none->day().timetable);
    EXPECT_FALSE(none->canPrint());
    EXPECT_TRUE(log.has(u"DailyReport: No timetable found."_s));

    seedUser(u"timetables/T1"_s, {{u"periodsPerDay"_s, 2}, {u"schoolDays"_s, ValueList{u"Friday"_s}}});
    seedUser(u"timetable_entries/T1-Friday-2"_s, cell(u"Friday"_s, u"2"_s, u"Maths"_s, u"10"_s));
    seedUser(u"daily_logs/2025-03-14"_s, {{u"periods"_s, ValueMap{{u"1"_s, ValueMap{{u"notes"_s, u"x"_s}}}}}});
    // A missing schedule does not stop the load: the entries and the day's log are read all the
    // same, and a timetable is enough for printing.
    auto bare = state(kFriday);
    load(*bare);
    EXPECT_TRUE(log.has(u"DailyReport: No schedules found for this timetable."_s));
    EXPECT_TRUE(bare->canPrint());
    EXPECT_EQ(bare->day().cells.size(), 1);
    EXPECT_EQ(bare->day().logs.value(u"1"_s).notes, u"x"_s);
    // Not a school day whatever is logged.
    auto saturday = state(kFriday.addDays(1));
    load(*saturday);
    EXPECT_FALSE(saturday->isSchoolDay());
    // Printing depends on having a timetable and not on the day being a school day.
    EXPECT_TRUE(saturday->canPrint());
}

TEST_F(DailyReport, LeaveOnTheThirdToTheFifth)
{
    seedUser(u"timetables/T1"_s, {{u"periodsPerDay"_s, 1}});
    seedLeave(u"l1"_s, QDate(2025, 3, 3), QDate(2025, 3, 5), u"Medical"_s);
    // An earlier leave that covers none of the days tested, so a record merely being there is not
    // enough.
    seedLeave(u"l2"_s, QDate(2025, 2, 1), QDate(2025, 2, 2), u"Casual"_s);
    for (int day = 1; day <= 7; ++day) {
        auto s = state(QDate(2025, 3, day));
        load(*s);
        // Both ends count. Days 2 and 6 are the nearest ones outside and guard against a range
        // that is one day too wide.
        const bool covered = day >= 3 && day <= 5;
        EXPECT_EQ(s->day().leave.has_value(), covered) << day;
        if (covered) {
            EXPECT_EQ(s->day().leave->leaveType, u"Medical"_s);
        }
    }
    // A failed leave check leaves the day without leave and no message.
    faults->failWhen([this](const QString &p) { return p == userPath(u"leave_records"_s); });
    DebugLog log;
    auto s = state(QDate(2025, 3, 4));
    load(*s);
    // Day 4 is inside the stored leave, so its absence here comes from the failed read alone.
    EXPECT_FALSE(s->day().leave);
    EXPECT_TRUE(log.hasPrefix(u"Error checking leave for date: "_s));
    EXPECT_TRUE(barText().isEmpty());
}

TEST_F(DailyReport, CatalogueLessonsInChunksOfThirtyReadOnce)
{
    // Forty periods leave room for all 31 lessons and for the odd placement in period 33.
    seedUser(u"timetables/T1"_s, {{u"periodsPerDay"_s, 40}, {u"schoolDays"_s, ValueList{u"Friday"_s}}});
    ValueMap parts;
    // 31 is one more than fits in a chunk of 30, the smallest number that needs a second query.
    for (int i = 1; i <= 31; ++i) {
        seed(u"lessons/L"_s + QString::number(i), {{u"title"_s, u"Lesson "_s + QString::number(i)}});
        parts.insert(u"L"_s + QString::number(i) + u"-1"_s, part(kFriday, i));
    }
    // The lesson id would be "a/b", which holds a slash. It must be left out without failing the
    // load, so 31 parts remain and not 32.
    parts.insert(u"a/b-1"_s, part(kFriday, 33));
    // Both schedules place the same lessons. If ids were not made unique first, 62 would be asked
    // for and the chunks would be 30, 30 and 2.
    for (const QString &id : {u"S1"_s, u"S2"_s})
        seedUser(u"user_schedule/"_s + id,
                 {{u"userTimetableId"_s, u"T1"_s}, {u"termPlanId"_s, u"P1"_s}, {u"scheduled_lessons"_s, parts}});
    // Forgets the reads made so far, so only those of the load below are counted.
    faults->clearReads();
    auto s = state(kFriday);
    load(*s);
    EXPECT_EQ(s->day().parts.size(), 31);
    QList<qsizetype> sizes;
    // The first filter's value is the list of ids asked for, so its length is the size of the
    // chunk.
    for (const auto &q : faults->queries())
        if (q.collection == u"lessons"_s)
            sizes.append(q.filters.value(0).value.list().size());
    EXPECT_EQ(sizes, (QList<qsizetype>{30, 1}));
}

TEST_F(DailyReport, AFailedStepShowsTheErrorAndKeepsWhatCame)
{
    prepareDay();
    struct Case {
        QString what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {u"a failed schedules query"_s,
         [this] { faults->failWhen([this](const QString &p) { return p == userPath(u"user_schedule"_s); }); }},
        // Every placement is checked, also those of other days.
        {u"a placement of another day without its period"_s,
         [this] {
             // The placement is in May and has no period. It has nothing to do with the Friday
             // shown, yet the load fails on it. S3 stays stored, so a case added after this one
             // would meet it too.
             seedUser(u"user_schedule/S3"_s,
                      {{u"userTimetableId"_s, u"T1"_s},
                       {u"scheduled_lessons"_s, ValueMap{{u"L8-9"_s, ValueMap{{u"date"_s, localDay(2025, 5, 1)}}}}}});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        c.arrange();
        DebugLog log;
        auto s = state(kFriday);
        QStringList messages;
        // Connected before the load starts, since the message is sent while it runs.
        QObject::connect(s.get(), &DailyReportState::message, [&](const QString &m) { messages.append(m); });
        load(*s);
        EXPECT_FALSE(s->loading());
        EXPECT_TRUE(s->day().timetable);
        // The Friday does have a stored log. That it is missing shows that the load stopped at the
        // schedules, while the timetable read before them was kept.
        EXPECT_TRUE(s->day().logs.isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(u"වාර්තාව පූරණයේ දෝෂයකි: "_s));
        EXPECT_TRUE(log.hasPrefix(u"Error loading daily report: "_s));
        // Lifts the read failure, so the next case fails for its own reason.
        faults->failWhen({});
    }
}

TEST_F(DailyReport, DayChanges)
{
    seedUser(u"timetables/T1"_s, {{u"periodsPerDay"_s, 1}});
    const QDate today(2025, 6, 1);
    // Starts on the day before the fixed today, so one step forward is allowed and the second must
    // do nothing.
    auto s = state(today.addDays(-1), today);
    load(*s);
    runTask(s->nextDay());
    EXPECT_EQ(s->selectedDay(), today);
    runTask(s->nextDay());
    EXPECT_EQ(s->selectedDay(), today);
    for (int i = 0; i < 3; ++i)
        runTask(s->previousDay());
    // Three steps back from 1 June give 29 May, across the end of a month.
    EXPECT_EQ(s->selectedDay(), today.addDays(-3));
    EXPECT_EQ(s->selectedDate().timeSpec(), Qt::UTC);
    EXPECT_EQ(s->selectedDate().time(), QTime(0, 0));
    runTask(s->showDay(QDate(2021, 1, 1)));
    EXPECT_EQ(s->selectedDay(), QDate(2021, 1, 1));
    EXPECT_EQ(s->firstPickableDate(), QDate(2020, 1, 1));
    EXPECT_EQ(s->lastPickableDate(), today);
    // No lower limit for the back arrow.
    auto old = state(QDate(2020, 1, 1), today);
    // The first pickable date limits the date picker only; stepping back from 1 January 2020 goes
    // on to 31 December 2019.
    runTask(old->previousDay());
    EXPECT_EQ(old->selectedDay(), QDate(2019, 12, 31));
}

TEST_F(DailyReport, OnlyTheLatestLoadApplies)
{
    prepareDay();
    const QString dayA = userPath(u"daily_logs/2025-03-13"_s);
    // Holds back the log read of the first day, so that its load is caught halfway while a second
    // one runs.
    faults->holdWhen([dayA](const QString &p) { return p == dayA; });
    auto s = state(kFriday.addDays(-1));
    bool aDone = false;
    // A coroutine lambda uses its captures through the closure object, so the closure needs a name
    // and has to outlive the task. Calling a temporary lambda here would leave the captures
    // dangling after the first suspension.
    const auto loadA = [&]() -> QCoro::Task<> {
        co_await s->loadDataForSelectedDate();
        aDone = true;
    };
    auto a = loadA();
    // Without this wait the second load could start before the first had reached its held read,
    // and the two would not overlap as intended.
    ASSERT_TRUE(waitFor([&] { return faults->heldCount() == 1; }));
    // The Friday's load runs to its end while the older one is still waiting; only then is the
    // older one let go.
    runTask(s->showDay(kFriday));
    faults->release();
    ASSERT_TRUE(waitFor([&] { return aDone; }));
    // Some extra time for anything the older load might still apply after it has finished.
    spin(50);
    EXPECT_EQ(s->selectedDay(), kFriday);
    EXPECT_FALSE(s->loading());
    // Key "1" is from the Friday's log. A "2" would mean that the older load had overwritten the
    // newer day.
    EXPECT_EQ(s->day().logs.keys(), QStringList{u"1"_s});
    EXPECT_EQ(s->day().parts.keys(), (QList<int>{1, 2, 4}));

    runTask(s->printDailyReport(), 30000);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].name, u"Daily_Report_2025-03-14.pdf"_s);
    // PDF data starts with these characters, so this tells a real document from an empty or broken
    // one.
    EXPECT_TRUE(jobs[0].pdf.startsWith("%PDF"));
    EXPECT_FALSE(s->printing());
}

TEST_F(DailyReport, TheScreen)
{
    prepareDay();
    seedLeave(u"l1"_s, kFriday, kFriday, u"Casual"_s);
    UserProfile profile;
    profile.fullName = u"Nimali Perera"_s;
    DailyReportPage *page = openReport(kFriday, profile);
    EXPECT_EQ(page->title(), u"දින සටහන"_s);
    EXPECT_EQ(page->dateText(), u"Friday, March 14, 2025"_s);
    EXPECT_EQ(page->leaveBadge(), u"🏠 Casual නිවාඩු"_s);
    // The page runs on the real clock, for which this day is in the past, so going forward is
    // possible.
    EXPECT_TRUE(page->forwardArrow()->isEnabled());
    EXPECT_TRUE(page->printAction()->isEnabled());
    EXPECT_EQ(page->printAction()->toolTip(), u"වාර්තාව මුද්රණය කරන්න"_s);
    EXPECT_EQ(page->pickAction()->toolTip(), u"දිනය තෝරන්න"_s);
    const QList<DailyReportCard *> cards = page->cards();
    ASSERT_EQ(cards.size(), 6);
    // Cards are indexed from 0: cards[1] is period 2, which is not logged, and cards[2] is period
    // 3, the break, which has no note and cannot be tapped.
    EXPECT_TRUE(child<QLabel>(cards[1], u"unloggedNote"_s));
    EXPECT_FALSE(child<QLabel>(cards[2], u"unloggedNote"_s));
    EXPECT_FALSE(cards[2]->model().tappable());

    // A card opens the period log of that period; back, the day loads again.
    cards[3]->onTap();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<PeriodLogPage *>(navigator->top()); }));
    auto *log = qobject_cast<PeriodLogPage *>(navigator->top());
    const PeriodLogInputs &in = log->state()->inputs();
    EXPECT_EQ(in.date, QDateTime(kFriday, QTime(0, 0), Qt::UTC));
    EXPECT_EQ(in.periodNumber, u"4"_s);
    // The scheduled lesson is handed on together with its term plan. The timetable id and entry
    // stay empty for this card, as the two checks below require.
    ASSERT_TRUE(in.displayLesson);
    EXPECT_EQ(in.displayLesson->lesson.id, u"L7"_s);
    EXPECT_EQ(in.termPlanId, u"P1"_s);
    EXPECT_FALSE(in.timetableId);
    EXPECT_FALSE(in.timetableEntry);
    EXPECT_EQ(in.userProfile, profile);
    // The log page loads first; clicking and saving wait until it reports that it can save.
    ASSERT_TRUE(waitFor([&] { return log->state()->canSave(); }));
    log->statusButton(u"completed"_s)->click();
    log->saveLog();
    ASSERT_TRUE(waitFor([&] { return navigator->top() == page; }));
    // Asks the page for its cards on each poll instead of using `cards` from above, because coming
    // back loads the day again. The new status proves that the saved log was read.
    EXPECT_TRUE(waitFor([&] {
        return page->state()->loadFinished() && page->cards().size() == 6 &&
               page->cards()[3]->model().status == u"completed"_s;
    }));

    // The picker: a picked day loads it.
    toolkit::testing::answerNext(QDate(2025, 3, 13));
    page->pickAction()->click();
    // The day is checked together with the flag, since the flag alone could still be set from the
    // load before.
    ASSERT_TRUE(waitFor([&] { return page->state()->selectedDay() == QDate(2025, 3, 13) && page->state()->loadFinished(); }));
    EXPECT_EQ(page->leaveBadge(), QString());
    EXPECT_EQ(page->dateText(), u"Thursday, March 13, 2025"_s);
    // Saturday: not a school day, the print still on.
    auto saturday = page->state()->showDay(QDate(2025, 3, 15));
    Q_UNUSED(saturday);
    ASSERT_TRUE(waitFor([&] { return page->state()->loadFinished(); }));
    // The timetable has only Monday and Friday as school days, so Saturday shows this message in
    // place of cards.
    EXPECT_EQ(page->bodyMessage(), u"නියමිත පාසල් දිනයක් නොවේ."_s);
    EXPECT_TRUE(page->printAction()->isEnabled());
}

TEST_F(DailyReport, TheBadgesTintAndTheArrowsOnToday)
{
    seedUser(u"timetables/T1"_s, {{u"periodsPerDay"_s, 1}});
    // The real date is needed here: the page is opened without a day and takes the current one
    // itself.
    const QDate today = QDate::currentDate();
    struct Case {
        QString type;
        QColor tint;
    };
    const Case cases[] = {{u"Medical"_s, QColor(0xF4, 0x43, 0x36)},
                          {u"Casual"_s, QColor(0xFF, 0x98, 0x00)},
                          {u"Duty"_s, QColor(0x21, 0x96, 0xF3)}};
    for (const Case &c : cases) {
        // The same id is used each round, so the new leave replaces the last one and the day has a
        // single leave type.
        seedLeave(u"l"_s, today, today, c.type);
        DailyReportPage *page = openReport(std::nullopt);
        EXPECT_EQ(page->state()->selectedDay(), today);
        EXPECT_EQ(page->leaveBadge(), u"🏠 "_s + c.type + u" නිවාඩු"_s);
        // The tint is compared as text, in the "#rrggbb" form that QColor::name() gives: "#f44336"
        // for medical leave.
        EXPECT_EQ(child<QLabel>(page, u"leaveBadge"_s)->property("tint").toString(), c.tint.name());
        EXPECT_FALSE(page->forwardArrow()->isEnabled());
        // Closes the page, so each round starts from the same place in the navigator.
        navigator->pop();
    }
    DailyReportPage *page = openReport(std::nullopt);
    page->backArrow()->click();
    ASSERT_TRUE(waitFor([&] { return page->state()->selectedDay() == today.addDays(-1); }));
    // Yesterday allows a step forward again; back on today the arrow has to be off once more.
    EXPECT_TRUE(page->forwardArrow()->isEnabled());
    page->forwardArrow()->click();
    ASSERT_TRUE(waitFor([&] { return page->state()->selectedDay() == today; }));
    EXPECT_FALSE(page->forwardArrow()->isEnabled());
}

TEST_F(DailyReport, WithoutATimetableTheScreenSaysSo)
{
    DailyReportPage *page = openReport(kFriday);
    EXPECT_EQ(page->bodyMessage(), u"කාලසටහනක් හමු නොවිය. කරුණාකර සැකසුම් වින්යාස කරන්න."_s);
    EXPECT_FALSE(page->printAction()->isEnabled());
    // Called directly because the disabled button cannot be clicked; the method itself has to
    // refuse when there is no timetable.
    page->printDailyReport();
    // Leaves time for a print job that might come late, so that the empty list below means
    // something.
    spin(50);
    EXPECT_TRUE(jobs.isEmpty());
}

}  // namespace
}  // namespace korvane::test
