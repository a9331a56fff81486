// The joins and filters behind the lesson lists, over a prepared year.

#include "lesson_lists_fixture.h"
#include "main/records/record_error.h"
#include "scheduling/all_lessons_state.h"
#include "scheduling/future_lessons_state.h"
#include "scheduling/my_schedules_list_state.h"
#include "scheduling/schedule_page_data.h"
#include "scheduling/schedule_detail_state.h"

using namespace korvane;
using namespace korvane::scheduling;
using korvane::test::runTask;
using cloud::Value;
using cloud::ValueMap;

namespace {

// An entry without scheduledInfo yields "-" instead of being skipped, so the result has one title
// per entry and a comparison also checks count and order.
QStringList titles(const QList<CombinedLessonEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out.append(e.scheduledInfo ? e.scheduledInfo->displayLesson.lesson.title : QStringLiteral("-"));
    return out;
}

// Two timetables' worth of schedules of 2026: catalogue and own plans, last
// year's plan, missing plans and lessons, and logs with and without status.
class PreparedYear : public test::LessonListsFixture {
protected:
    void SetUp() override
    {
        // The fixture's own SetUp runs before the seeding, which works through the inherited
        // documents and uid.
        LessonListsFixture::SetUp();
        documents->seed("subjects/S1", {{"name", "Mathematics"}, {"syllabusId", "SY"}});
        documents->seed("subjects/S2", {{"name", "Science"}, {"syllabusId", "SY"}});
        documents->seed("grades/G1", {{"name", "Grade 10"}, {"syllabusId", "SY"}});
        documents->seed("grades/G2", {{"name", "Grade 11"}, {"syllabusId", "SY"}});
        // After the id come year, term, subject and grade. M1 and M3 differ in term, subject and
        // grade, so each of those filters can tell their lessons apart.
        storeMasterPlan("M1", 2026, 2, "S1", "G1");
        storeMasterPlan("M0", 2025, 1, "S1", "G1");
        storeMasterPlan("M3", 2026, 1, "S2", "G2");
        documents->seed("lessons/L1", {{"title", "Fractions"}});
        documents->seed("lessons/L2", {{"title", "Algebra"}});
        // L2 exists in both collections with different titles. The tests expect "Algebra
        // (revised)", so this document takes precedence over lessons/L2.
        documents->seed("zidevevi_lessons/L2", {{"title", "Algebra (revised)"}});
        // The lesson id itself holds a dash. A placement key such as "1700000000000-0-2" therefore
        // has to split at its last dash, into lesson "1700000000000-0" and part "2"; splitting at
        // the first would lose the lesson.
        storeOwnPlan("P1", 2026, "Sinhala", "Grade 9", {{"1700000000000-0", "Poems"}});
        // This cell matches sA's first part, which falls on a Monday in period 1. sC's placement
        // is on a Monday too, but in period 4 and under timetable T2, so it finds no cell.
        documents->seed(paths::timetableEntries(uid) + "/T1-Monday-1",
                        {{"day", "Monday"}, {"periodNumber", "1"}, {"subject", "Maths"}, {"grade", "10-A"},
                         {"timetableId", "T1"}});
        // 2026-03-02 is a Monday.
        storeSchedule("sA", "master", "M1",
                      {{"L1-1", day(2026, 3, 2), 1}, {"L2-1", day(2026, 3, 3), 2}, {"Lx-1", day(2026, 3, 4), 3}});
        // The placement is dated 2026 but its plan belongs to 2025. It must not be listed, because
        // the plan's year decides and not the date of the placement.
        storeSchedule("sB", "master", "M0", {{"L1-1", day(2026, 1, 5), 1}});
        storeSchedule("sC", "manual", "P1", {{"1700000000000-0-2", day(2026, 2, 2), 4}},
                      {{"userTimetableId", "T2"}});
        storeSchedule("sD", "master", "M3", {{"L1-2", day(2026, 5, 1), 1}});
        // sE and sF name plans that do not exist, one of each schedule type. Both have to drop out
        // without failing the load.
        storeSchedule("sE", "manual", "gone", {{"L1-1", day(2026, 4, 1), 1}});
        storeSchedule("sF", "master", "nowhere", {{"L1-1", day(2026, 4, 2), 1}});
        storeLog("2026-03-02", "1", {{"status", "completed"}});
        // A log without a status must read as "incomplete", which differs from having no log at
        // all ("unlogged").
        storeLog("2026-03-03", "2", {{"notes", "half done"}});
        // Same month, day and period as sA's part Lx-1, but a year earlier. It would wrongly mark
        // that part completed if logs were matched without their year.
        storeLog("2025-03-04", "3", {{"status", "completed"}});
    }
};

// The five expected entries are sD's part of 1 May, sA's three parts from 4 March back to 2 March,
// and sC's part of 2 February. sB, sE and sF add none.
TEST_F(PreparedYear, JoinsTheYearsPartsWithTheirLogs)
{
    AllLessonsState state(uid, 2026);
    runTask(state.load());
    const auto &shown = state.shownEntries();
    // Last year's plan and the schedules without a plan give nothing; newest first.
    EXPECT_EQ(titles(shown),
              QStringList({"Fractions", "Lesson Not Found", "Algebra (revised)", "Fractions", "Poems"}));
    ASSERT_EQ(shown.size(), 5);
    const CombinedLessonEntry &missing = shown[1];
    EXPECT_EQ(missing.scheduledInfo->displayLesson.lesson.description, "Missing ID: Lx");
    EXPECT_EQ(missing.scheduledInfo->displayLesson.lesson.requiredPeriods, 1);
    EXPECT_EQ(missing.status, "unlogged");  // last year's log of that day does not count
    EXPECT_EQ(shown[2].status, "incomplete");
    const CombinedLessonEntry &logged = shown[3];
    EXPECT_EQ(logged.status, "completed");
    ASSERT_TRUE(logged.timetableEntry);
    EXPECT_EQ(logged.timetableEntry->subject, "Maths");
    EXPECT_EQ(logged.period, "1");
    // The key "L1-1" comes apart into lesson "L1" and part "1"; the entry also keeps its plan and
    // schedule ids, so it can be traced back to its source.
    EXPECT_EQ(logged.scheduledInfo->displayLesson.partKey, "1");
    EXPECT_EQ(logged.scheduledInfo->termPlanId, "M1");
    EXPECT_EQ(logged.scheduledInfo->originalScheduleId, "sA");
    EXPECT_EQ(logged.subject->name, "Mathematics");
    EXPECT_EQ(logged.masterPlan->term, 2);
    const CombinedLessonEntry &own = shown[4];
    EXPECT_EQ(own.scheduledInfo->displayLesson.partKey, "2");
    EXPECT_EQ(own.scheduledInfo->displayLesson.lesson.id, "1700000000000-0");
    // An own plan holds its subject as plain text, so the same word serves as id and name. That is
    // why the filter option below pairs "Sinhala" with itself.
    EXPECT_EQ(own.subject, (ZideveviSubject{"Sinhala", "Sinhala", ""}));
    EXPECT_FALSE(own.masterPlan);
    EXPECT_FALSE(own.timetableEntry);
    // After "All" the options follow the schedules sA, sC and sD, neither sorted by name nor
    // ordered by lesson date. Each subject appears once although S1 has three entries.
    EXPECT_EQ(state.subjectOptions(),
              (FilterOptions{{"All", "සියල්ල"}, {"S1", "Mathematics"}, {"Sinhala", "Sinhala"}, {"S2", "Science"}}));
    // The logs were read for the year only, by document id.
    bool ranged = false;
    // The size test comes first so that the two filters are indexed only when they exist. The flag
    // starts false, so a load that never queries the logs fails too; with several log queries the
    // last one decides.
    for (const auto &q : recorder->queries())
        if (q.collection.endsWith("/daily_logs"))
            ranged = q.filters.size() == 2 && q.filters[0].value == Value("2026-01-01") &&
                     q.filters[1].value == Value("2026-12-31");
    EXPECT_TRUE(ranged);
}

TEST_F(PreparedYear, FiltersAloneAndTogether)
{
    AllLessonsState state(uid, 2026);
    runTask(state.load());
    // Each row gives the four filter values and the titles that remain, newest first. An empty
    // list is a valid outcome: S2 has only an unlogged lesson, so "completed" with S2 matches
    // nothing.
    const struct {
        QString status, subject, grade, term;
        QStringList titles;
    } cases[] = {
        {"completed", "All", "All", "All", {"Fractions"}},
        {"incomplete", "All", "All", "All", {"Algebra (revised)"}},
        {"unlogged", "All", "All", "All", {"Fractions", "Lesson Not Found", "Poems"}},
        {"All", "S1", "All", "All", {"Lesson Not Found", "Algebra (revised)", "Fractions"}},
        {"All", "Sinhala", "All", "All", {"Poems"}},
        {"All", "All", "G2", "All", {"Fractions"}},
        // A chosen term leaves out the teacher's own plans.
        {"All", "All", "All", "2", {"Lesson Not Found", "Algebra (revised)", "Fractions"}},
        {"All", "All", "All", "1", {"Fractions"}},
        {"unlogged", "S1", "G1", "2", {"Lesson Not Found"}},
        {"completed", "S2", "All", "All", {}},
    };
    // All four filters are set for every row, so no choice carries over from the row before. In
    // the row "unlogged", S1, G1, term 2, sA's three parts pass the last three filters, and the
    // status then removes the completed and the incomplete one.
    for (const auto &c : cases) {
        state.setStatusFilter(c.status);
        state.setSubjectFilter(c.subject);
        state.setGradeFilter(c.grade);
        state.setTermFilter(c.term);
        EXPECT_EQ(titles(state.shownEntries()), c.titles)
            << c.status.toStdString() << " " << c.subject.toStdString() << " " << c.term.toStdString();
    }
    // A reload keeps the filters unless their subject is gone.
    state.setSubjectFilter("S2");
    state.setTermFilter("1");
    // sD was the only schedule under S2. Pointing it at M1 takes S2 out of the options, so the
    // subject falls back to "All", while term "1" stays chosen although no remaining entry has it.
    // Hence the empty list.
    documents->seed(paths::userSchedule(uid) + "/sD", {{"scheduleType", "master"}, {"termPlanId", "M1"}});
    runTask(state.load());
    EXPECT_EQ(state.subjectFilter(), "All");
    EXPECT_EQ(state.termFilter(), "1");
    EXPECT_TRUE(state.shownEntries().isEmpty());
}

// The first load succeeds, so the state holds entries when the second one fails. Finding it empty
// afterwards shows that old results are cleared and not left standing beside an error.
TEST_F(PreparedYear, AFailedReadLeavesNothing)
{
    AllLessonsState state(uid, 2026);
    runTask(state.load());
    recorder->failQueriesOf("/daily_logs");
    EXPECT_THROW(runTask(state.load()), cloud::FirestoreException);
    EXPECT_TRUE(state.allEntries().isEmpty());
    // The one option left is "All", which is offered even when there are no entries.
    EXPECT_EQ(state.subjectOptions().size(), 1);
    // Nobody signed in: nothing read, nothing listed.
    AllLessonsState nobody(std::nullopt, 2026);
    // Without a user id the load finishes normally instead of throwing.
    runTask(nobody.load());
    EXPECT_TRUE(nobody.shownEntries().isEmpty());
}

TEST_F(PreparedYear, FutureLessonsFromTodayOn)
{
    // Today is 2026-06-10, 14:00.
    storeSchedule("sG", "master", "M3",
                  {{"L1-1", day(2026, 6, 10), 2}, {"L1-2", day(2026, 6, 9), 3}, {"L1-3", day(2027, 1, 5), 1},
                   {"L2-1", day(2026, 6, 20), 5}});
    // The title differs from that of lessons/L1 ("Fractions"), so the expected "Cells" proves that
    // this list reads the lessons stored under the plan.
    documents->seed("term_plans/M3/lessons/L1", {{"title", "Cells"}});
    storeLog("2026-06-10", "2", {{"status", "completed"}});
    storeSchedule("sH", "manual", "P1", {{"1700000000000-0-1", day(2026, 7, 1), 6}});
    // A plan id with a slash cannot name a single document. The schedule is left out and the load
    // still succeeds with the others.
    storeSchedule("sI", "master", "x/y", {{"L1-1", day(2026, 8, 1), 1}});
    // The clock is passed in to make "today" fixed. At 14:00 the placement of 10 June is still
    // listed and that of 9 June is not, so the cut is by calendar day. The list has no upper bound
    // at the end of the year: 5 January 2027 is included.
    FutureLessonsState state(uid, [] { return QDateTime(QDate(2026, 6, 10), QTime(14, 0)); });
    runTask(state.load());
    QStringList got;
    for (const auto &e : state.entries())
        got.append(e.date.date().toString(Qt::ISODate) + " " + e.period + " " +
                   (e.scheduledInfo ? e.scheduledInfo->displayLesson.lesson.title : QStringLiteral("-")));
    // A lesson not in the plan's own lessons is listed without one; the log does not matter.
    EXPECT_EQ(got, QStringList({"2026-06-10 2 Cells", "2026-06-20 5 -", "2026-07-01 6 Poems", "2027-01-05 1 Cells"}));
    // This covers the part of 10 June, period 2, whose slot has a completed log.
    for (const auto &e : state.entries())
        EXPECT_EQ(e.status, "unlogged");
    EXPECT_EQ(state.entries().first().subject->name, "Science");
    EXPECT_EQ(state.entries().first().scheduledInfo->displayLesson.partKey, "1");
    // The two times lie almost a whole day apart, yet only the date counts.
    EXPECT_TRUE(isSameDay(QDateTime(QDate(2026, 1, 1), QTime(23, 59)), QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
}

// ---- the schedule detail's lessons ----

class DetailLessons : public test::LessonListsFixture {};

TEST_F(DetailLessons, PartsByDateThenPeriodAndCatalogueChunksOf30)
{
    UserSchedule s;
    s.scheduleType = "master";
    // 31 lessons are one more than a chunk holds. Dates cycle through 1 to 3 March while periods
    // fall from 9 to 5, so insertion order cannot pass for the sorted order. Lessons 0 and 1 get a
    // second part, which makes 33 parts.
    for (int i = 0; i < 31; ++i) {
        const QString id = QStringLiteral("1700-%1").arg(i);  // ids holding "-"
        documents->seed("lessons/" + id, {{"title", "Lesson " + QString::number(i)}});
        s.scheduledLessons.insert(id + "-1", ScheduleEntry{day(2026, 3, 1 + i % 3), 9 - i % 5});
        if (i < 2)
            s.scheduledLessons.insert(id + "-2", ScheduleEntry{day(2026, 3, 1), 9 - i % 5});
    }
    ScheduleDetailState state(s, uid);
    runTask(state.load());
    // The two extra parts repeat lesson ids already present. The chunks still add up to 31, so
    // each lesson is asked for once and not once per part.
    EXPECT_EQ(lessonChunks(), QList<qsizetype>({30, 1}));
    EXPECT_FALSE(state.error());
    EXPECT_EQ(state.catalogueLessons().size(), 31);
    EXPECT_EQ(state.catalogueLessons().value("1700-30").title, "Lesson 30");
    const auto parts = state.orderedParts();
    ASSERT_EQ(parts.size(), 33);
    // Comparing neighbours is enough to prove the whole order. Equal slots are allowed, as they do
    // occur: lessons 0 and 15 both fall on 1 March in period 9.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const auto &a = parts[i - 1].second;
        const auto &b = parts[i].second;
        EXPECT_TRUE(a.date < b.date || (a.date == b.date && a.period <= b.period)) << i;
    }
}

TEST_F(DetailLessons, MissingPlansAndLessons)
{
    UserSchedule manual;
    manual.scheduleType = "manual";
    manual.termPlanId = "deleted";
    manual.scheduledLessons.insert("a-1", ScheduleEntry{day(2026, 3, 1), 1});
    ScheduleDetailState gone(manual, uid);
    runTask(gone.load());
    // A plan that does not exist is reported through error(), without an exception.
    EXPECT_TRUE(gone.error());
    EXPECT_TRUE(gone.planLessons().isEmpty());

    // An id that names no document reads nothing.
    manual.termPlanId = "x/y";
    ScheduleDetailState refused(manual, uid);
    // Clearing the recorder limits the check below to the reads of this one load.
    recorder->clear();
    runTask(refused.load());
    EXPECT_TRUE(refused.error());
    for (const QString &path : recorder->gets())
        EXPECT_FALSE(path.contains("x/y")) << path.toStdString();

    // Two lessons share the id "a". The map holds one per id, and the later one replaces the
    // earlier.
    storeOwnPlan("P1", 2026, "Sinhala", "Grade 9", {{"a", "Poems"}, {"a", "Poems again"}});
    manual.termPlanId = "P1";
    manual.scheduledLessons.insert("b-1", ScheduleEntry{day(2026, 3, 2), 1});
    ScheduleDetailState own(manual, uid);
    runTask(own.load());
    EXPECT_FALSE(own.error());  // a lesson gone from the plan only marks its card
    EXPECT_EQ(own.planLessons().keys(), QStringList({"a"}));
    EXPECT_EQ(own.planLessons().value("a").title, "Poems again");

    documents->seed("lessons/L1", {{"title", "Fractions"}});
    UserSchedule master;
    master.scheduledLessons.insert("L1-1", ScheduleEntry{day(2026, 3, 1), 1});
    // The key gives the lesson id "no/such", which has a slash. It is kept out of the query,
    // leaving a chunk of one, but still sets error().
    master.scheduledLessons.insert("no/such-1", ScheduleEntry{day(2026, 3, 1), 2});
    ScheduleDetailState partly(master, uid);
    recorder->clear();
    runTask(partly.load());
    EXPECT_TRUE(partly.error());
    EXPECT_EQ(lessonChunks(), QList<qsizetype>({1}));

    // A failed read fills nothing.
    recorder->failQueriesOf("lessons");
    // With the unusable id gone, the failing query is the only trouble left. Missing data sets
    // error(), whereas a failed read throws.
    master.scheduledLessons.remove("no/such-1");
    ScheduleDetailState failing(master, uid);
    EXPECT_THROW(runTask(failing.load()), cloud::FirestoreException);
    EXPECT_TRUE(failing.catalogueLessons().isEmpty());
}

// A schedule as the manual scheduling screen saves it reaches all three lists.
TEST_F(DetailLessons, ASavedScheduleIsListedEverywhere)
{
    storeOwnPlan("P1", 2026, "Sinhala", "Grade 9", {{"1700000000000-0", "Poems"}});
    // The plan is read back from its stored document, so the schedule is built from what a load
    // would deliver.
    UserTermPlan plan = UserTermPlan::fromFirestore(read(paths::userTermPlan(uid, "P1")));
    Timetable timetable;
    timetable.id = "T1";
    timetable.name = "Main";
    const PlacementMap placements{{"1700000000000-0-1", ScheduleEntry{day(2026, 6, 12), 3}}};
    runTask(writeSchedule(uid, std::nullopt, scheduleDocument(plan, timetable, placements, true)));

    MySchedulesListState list(uid, 2026);
    runTask(list.load());
    // The schedules list leaves out documents without createdAt, so this one entry also shows that
    // the saved document carries that field.
    ASSERT_EQ(list.allSchedules().size(), 1);
    EXPECT_EQ(list.shownGroups().first().first, "Main");
    AllLessonsState all(uid, 2026);
    runTask(all.load());
    ASSERT_EQ(all.shownCount(), 1);
    EXPECT_EQ(all.shownEntry(0).scheduledInfo->displayLesson.lesson.title, "Poems");
    FutureLessonsState future(uid, [] { return QDateTime(QDate(2026, 6, 1), QTime(8, 0)); });
    runTask(future.load());
    ASSERT_EQ(future.entries().size(), 1);
    EXPECT_EQ(future.entries().first().period, "3");
    // The detail gets the schedule as the list decoded it, which ties saving, listing and opening
    // together in one path.
    ScheduleDetailState detail(list.allSchedules().first(), uid);
    runTask(detail.load());
    EXPECT_FALSE(detail.error());
    EXPECT_EQ(detail.planLessons().value("1700000000000-0").title, "Poems");
}

// ---- the schedules list ----

UserSchedule named(const QString &plan, const QString &timetable, const QString &subject, const QString &grade,
                   int parts)
{
    UserSchedule s;
    s.id = plan;
    s.planName = plan;
    s.userTimetableName = timetable;
    s.subjectName = subject;
    s.gradeName = grade;
    // Each placement uses the same date and period; only the key differs, since the report merely
    // counts them.
    for (int i = 0; i < parts; ++i)
        s.scheduledLessons.insert(QStringLiteral("L-%1").arg(i), ScheduleEntry{QDateTime(QDate(2026, 1, 5), QTime(0, 0)), 1});
    return s;
}

// Each item reads "group:plan", so group order and the order inside a group are checked together.
// A schedule without a timetable name shows as ":Algebra".
QStringList planNames(const MySchedulesListState &state)
{
    QStringList out;
    for (const auto &[name, schedules] : state.shownGroups())
        for (const auto &s : schedules)
            out.append(name + ":" + s.planName);
    return out;
}

TEST(SchedulesList, PreviousYearGroupsFiltersAndCounts)
{
    MySchedulesListState state(std::nullopt, 2026);
    // A plan name that mentions only 2025 counts as last year's and is hidden at first, while
    // "2025/2026 Science" stays because it also names 2026. The input is deliberately out of
    // order.
    state.setSchedules({named("English", "Main", "English", "Grade 6", 2),
                        named("2025 Term 1 Maths", "Main", "Maths", "Grade 7", 5),
                        named("2025/2026 Science", "Extra", "Science", "Grade 7", 3),
                        named("Algebra", "", "Maths", "Grade 8", 4), named("Algebra", "Main", "maths", "Grade 8", 1)});
    EXPECT_EQ(state.timetableOptions(), QStringList({"All", "", "Extra", "Main"}));
    // Subjects are compared with case, so "Maths" and "maths" are separate choices, and the
    // lower-case one sorts last.
    EXPECT_EQ(state.subjectOptions(), QStringList({"All", "English", "Maths", "Science", "maths"}));
    EXPECT_EQ(planNames(state), QStringList({":Algebra", "Extra:2025/2026 Science", "Main:Algebra", "Main:English"}));
    auto report = state.report();
    // The shown parts are 2 + 3 + 4 + 1 = 10. The hidden plan's 5 parts do not count.
    EXPECT_EQ(report.total, 10);
    EXPECT_EQ(report.bySubject,
              (QList<QPair<QString, qint64>>{{"Maths", 4}, {"Science", 3}, {"English", 2}, {"maths", 1}}));
    // Counts are summed per grade and sorted from high to low: Grade 8 has 4 + 1 = 5 from its two
    // Algebra plans.
    EXPECT_EQ(report.byGrade, (QList<QPair<QString, qint64>>{{"Grade 8", 5}, {"Grade 7", 3}, {"Grade 6", 2}}));

    state.setShowPreviousYear(true);
    EXPECT_EQ(planNames(state), QStringList({":Algebra", "Extra:2025/2026 Science", "Main:2025 Term 1 Maths",
                                             "Main:Algebra", "Main:English"}));
    // Exact filters, and the card follows them.
    state.setSubject("Maths");
    EXPECT_EQ(planNames(state), QStringList({":Algebra", "Main:2025 Term 1 Maths"}));
    // 4 parts of Algebra plus 5 of the 2025 plan. The "maths" schedule is not matched.
    EXPECT_EQ(state.report().total, 9);
    state.setTimetable("Main");
    EXPECT_EQ(state.report().total, 5);
    state.setShowPreviousYear(false);
    // The 2025 plan was the only match for Maths under Main, so hiding it again leaves nothing,
    // and the breakdown is empty instead of holding a zero row.
    EXPECT_EQ(state.report().total, 0);
    EXPECT_TRUE(state.report().bySubject.isEmpty());

    // A choice no longer offered falls back to "All".
    state.setSchedules({named("English", "Other", "English", "Grade 6", 2)});
    EXPECT_EQ(state.subject(), "All");
    EXPECT_EQ(state.timetable(), "All");
}

class SchedulesListRead : public test::LessonListsFixture {};

TEST_F(SchedulesListRead, NewestFirstAndOnlyWithCreatedAt)
{
    // The older schedule is stored first, so the expected order must come from createdAt. The
    // undated one is left out, as Firestore does when a query orders by a field a document lacks.
    storeSchedule("old", "manual", "P", {}, {{"planName", "Old"}, {"createdAt", at(day(2026, 1, 1))}});
    storeSchedule("new", "manual", "P", {}, {{"planName", "New"}, {"createdAt", at(day(2026, 2, 1))}});
    storeSchedule("undated", "manual", "P", {}, {{"planName", "Undated"}});
    MySchedulesListState state(uid, 2026);
    runTask(state.load());
    QStringList ids;
    for (const auto &s : state.allSchedules())
        ids.append(s.id);
    EXPECT_EQ(ids, QStringList({"new", "old"}));
    // A placement without its period fails the load.
    documents->seed(paths::userSchedule(uid) + "/broken",
                    {{"createdAt", at(day(2026, 3, 1))},
                     {"scheduled_lessons", ValueMap{{"L-1", ValueMap{{"date", at(day(2026, 3, 1))}}}}}});
    // One bad placement fails the whole load instead of being skipped. The document has createdAt,
    // so it is not left out before it is decoded.
    EXPECT_THROW(runTask(state.load()), RecordError);
}

}  // namespace
