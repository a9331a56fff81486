/*
 * Checks how one day's lessons are assembled from stored schedules, the lesson catalogue and term
 * plans. Each test stores documents, runs the loader for timetable T1 and the fixture's current
 * day, then compares the slots by period number. Entry keys have the form lesson id, hyphen, part,
 * and the schedule type decides whether the lesson comes from the catalogue or from a plan. The
 * intercepted link records queries and can refuse or hold a collection, so the tests also cover
 * batching, partial failure and parallel reads.
 */
#include "dashboard_fixture.h"
#include "timetable/todays_schedule.h"

namespace korvane::test {
namespace {

using cloud::ValueList;
using cloud::ValueMap;

class TodaysScheduleLoad : public DashboardFixture {
protected:
    // Derived from the fixture's clock, so entries placed at now fall on the day that is loaded.
    // The log test stores its document under 2025-03-10, so now has to stay on that date.
    QDate today() const { return now.date(); }

    static ValueMap placement(const QDateTime &date, qint64 period)
    {
        ValueMap m;
        m.insert(QStringLiteral("date"), cloud::Timestamp::fromDateTime(date).toValue());
        m.insert(QStringLiteral("period"), period);
        return m;
    }

    // Each schedule is stored under timetable T1, the one load() asks for. termPlanId matters for
    // the manual type, whose lessons are looked up in that plan; the master schedules here name
    // plans that are never stored.
    void storeSchedule(const QString &id, const QString &type, const QString &termPlanId, const ValueMap &lessons)
    {
        ValueMap doc;
        doc.insert(QStringLiteral("userTimetableId"), QStringLiteral("T1"));
        doc.insert(QStringLiteral("termPlanId"), termPlanId);
        doc.insert(QStringLiteral("scheduleType"), type);
        doc.insert(QStringLiteral("scheduled_lessons"), lessons);
        set(userPath() + QStringLiteral("/user_schedule/") + id, doc);
    }

    void seedLesson(const QString &id, const QString &title)
    {
        ValueMap doc;
        doc.insert(QStringLiteral("title"), title);
        doc.insert(QStringLiteral("description"), QStringLiteral("about ") + title);
        documents->seed(QStringLiteral("lessons/") + id, doc);
    }

    // Gives one number per lessons query, in the order recorded: the length of the id list held by
    // its first filter. A lessons query whose first filter is something else would make these
    // sizes meaningless.
    QList<int> lessonQuerySizes() const
    {
        QList<int> sizes;
        for (const auto &q : intercepted->queries())
            if (q.collection == QLatin1String("lessons"))
                sizes << int(q.filters.value(0).value.list().size());
        return sizes;
    }

    TodaysSchedule load()
    {
        // A failed load turns into an empty schedule here. Tests that must tell a failure from a
        // day without lessons call loadTodaysSchedule directly.
        return runTask(loadTodaysSchedule(uid, QStringLiteral("T1"), today())).value_or(TodaysSchedule{});
    }
};

TEST_F(TodaysScheduleLoad, SixtyOneCatalogueLessonsTakeThreeInQueries)
{
    ValueMap lessons;
    // Ids run from lesson00 to lesson60, and part 1 of lesson i lands on period i + 1, which fills
    // slots 1 to 61. The times differ by up to a minute, so entries have to be matched by day and
    // not by exact time.
    for (int i = 0; i < 61; ++i) {
        const QString id = QStringLiteral("lesson%1").arg(i, 2, 10, QLatin1Char('0'));
        seedLesson(id, QStringLiteral("Lesson %1").arg(i));
        lessons.insert(id + QStringLiteral("-1"), placement(now.addSecs(i), i + 1));
        lessons.insert(id + QStringLiteral("-2"), placement(now.addDays(1), 1));  // tomorrow: not today
    }
    storeSchedule(QStringLiteral("s1"), QStringLiteral("master"), QStringLiteral("plan"), lessons);
    // A second schedule naming lessons read already asks for none of them again.
    ValueMap again;
    // Part 3 of a lesson that s1 also names, on the otherwise free slot 70. It adds a slot without
    // adding a query.
    again.insert(QStringLiteral("lesson05-3"), placement(now, 70));
    storeSchedule(QStringLiteral("s2"), QStringLiteral("master"), QStringLiteral("plan"), again);

    const TodaysSchedule schedule = load();
    // 61 distinct ids split into 30 + 30 + 1. The 122 entries of s1 name each id twice and s2
    // repeats one, so asking per entry would give more.
    EXPECT_EQ(lessonQuerySizes(), (QList<int>{30, 30, 1}));
    // 61 slots from s1 plus slot 70 from s2. Tomorrow's entries all claim period 1 with part 2 and
    // must not show up.
    ASSERT_EQ(schedule.size(), 62);
    EXPECT_EQ(schedule[1].displayLesson.lesson.title, "Lesson 0");
    EXPECT_EQ(schedule[61].displayLesson.partKey, "1");
    EXPECT_EQ(schedule[70].displayLesson.partKey, "3");
    EXPECT_EQ(schedule[70].originalScheduleId, "s2");
}

TEST_F(TodaysScheduleLoad, ManualPlansLaterSchedulesAndMissingLessons)
{
    ValueMap planDoc;
    ValueList planLessons;
    ValueMap own;
    own.insert(QStringLiteral("id"), QStringLiteral("own-lesson"));
    own.insert(QStringLiteral("title"), QStringLiteral("My own lesson"));
    own.insert(QStringLiteral("description"), QStringLiteral("from the plan"));
    // Numbers are stored as qint64, as the year and the periods are; requiredPeriods is read back
    // as 2 below.
    own.insert(QStringLiteral("requiredPeriods"), qint64(2));
    planLessons.append(own);
    planDoc.insert(QStringLiteral("name"), QStringLiteral("Plan"));
    planDoc.insert(QStringLiteral("year"), qint64(2025));
    planDoc.insert(QStringLiteral("lessons"), planLessons);
    set(userPath() + QStringLiteral("/user_term_plans/plan-1"), planDoc);
    seedLesson(QStringLiteral("cat"), QStringLiteral("Catalogue lesson"));

    ValueMap manual;
    // The lesson id itself contains a hyphen, so the part has to be split off at the last one:
    // own-lesson and 2.
    manual.insert(QStringLiteral("own-lesson-2"), placement(now, 3));
    manual.insert(QStringLiteral("cat-1"), placement(now, 4));  // not in the plan: left empty
    storeSchedule(QStringLiteral("a-manual"), QStringLiteral("manual"), QStringLiteral("plan-1"), manual);
    ValueMap deletedPlan;
    deletedPlan.insert(QStringLiteral("own-lesson-9"), placement(now, 9));
    // Names a plan that was never stored. The prefixes a to d of the schedule ids set the order in
    // which the schedules are read, which decides the clash on slot 2.
    storeSchedule(QStringLiteral("b-manual"), QStringLiteral("manual"), QStringLiteral("gone"), deletedPlan);
    ValueMap first, later;
    first.insert(QStringLiteral("cat-1"), placement(now, 2));
    first.insert(QStringLiteral("missing-1"), placement(now, 5));  // no longer in the catalogue
    later.insert(QStringLiteral("own-lesson-1"), placement(now, 2));
    storeSchedule(QStringLiteral("c-catalogue"), QStringLiteral("master"), QStringLiteral("p"), first);
    storeSchedule(QStringLiteral("d-manual"), QStringLiteral("manual"), QStringLiteral("plan-1"), later);

    const TodaysSchedule schedule = load();
    // Slots 4, 5 and 9 drop out: cat is not in plan-1 even though the catalogue has it, missing is
    // in no catalogue document, and plan gone does not exist. A lesson that can't be resolved
    // leaves no placeholder.
    EXPECT_EQ(schedule.keys(), (QList<int>{2, 3}));
    const Lesson &mine = schedule[3].displayLesson.lesson;
    EXPECT_EQ(mine.id, "own-lesson");
    EXPECT_EQ(mine.title, "My own lesson");
    EXPECT_EQ(mine.requiredPeriods, 2);
    // The plan entry carries no unit, and the lesson keeps that as absent.
    EXPECT_FALSE(mine.unit);
    EXPECT_EQ(schedule[3].displayLesson.partKey, "2");
    EXPECT_EQ(schedule[3].termPlanId, "plan-1");
    // Two schedules on slot 2: the one read later (d-manual) wins.
    EXPECT_EQ(schedule[2].originalScheduleId, "d-manual");
    EXPECT_EQ(schedule[2].displayLesson.partKey, "1");
    // The deleted plan's slot stays empty although plan-1 holds a lesson of that id.
}

TEST_F(TodaysScheduleLoad, RefusedLessonReadSkipsOnlyItsSchedule)
{
    ValueMap catalogue, manual;
    catalogue.insert(QStringLiteral("cat-1"), placement(now, 1));
    storeSchedule(QStringLiteral("s1"), QStringLiteral("master"), QStringLiteral("p"), catalogue);
    ValueMap planDoc;
    ValueList planLessons;
    ValueMap own;
    own.insert(QStringLiteral("id"), QStringLiteral("own"));
    own.insert(QStringLiteral("title"), QStringLiteral("Mine"));
    planLessons.append(own);
    // This plan has just a lesson with id and title; name, year and requiredPeriods may be absent
    // and slot 2 is still filled.
    planDoc.insert(QStringLiteral("lessons"), planLessons);
    set(userPath() + QStringLiteral("/user_term_plans/plan"), planDoc);
    manual.insert(QStringLiteral("own-1"), placement(now, 2));
    storeSchedule(QStringLiteral("s2"), QStringLiteral("manual"), QStringLiteral("plan"), manual);
    intercepted->refuse(QStringLiteral("lessons"));

    // The master schedule s1 needs the refused catalogue and loses slot 1. The manual s2 takes its
    // lesson from the plan, so slot 2 remains.
    EXPECT_EQ(load().keys(), (QList<int>{2}));
    intercepted->refuse(userPath() + QStringLiteral("/user_schedule"));
    // Without the list of schedules there is nothing to fall back on, so the whole load reports
    // failure. load() would hide that behind an empty schedule.
    EXPECT_FALSE(runTask(loadTodaysSchedule(uid, QStringLiteral("T1"), today())));
}

TEST_F(TodaysScheduleLoad, SchedulesAskForTheirLessonsTogether)
{
    for (const QString &n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        seedLesson(QStringLiteral("l") + n, QStringLiteral("Lesson ") + n);
        ValueMap lessons;
        lessons.insert(QStringLiteral("l") + n + QStringLiteral("-1"), placement(now, n.toInt()));
        storeSchedule(QStringLiteral("s") + n, QStringLiteral("master"), QStringLiteral("p"), lessons);
    }
    // Held before the load starts, so no lessons query can be answered until release() and the
    // count below shows how many were sent without waiting.
    intercepted->hold(QStringLiteral("lessons"));
    // A QCoro task starts running when it is called, so the queries go out before anything awaits
    // the result.
    auto loading = loadTodaysSchedule(uid, QStringLiteral("T1"), today());
    // Read one after the other, the second would wait for the first's answer.
    EXPECT_TRUE(waitFor([&] { return lessonQuerySizes().size() == 3; }));
    intercepted->release();
    const auto schedule = runTask(std::move(loading));
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->keys(), (QList<int>{1, 2, 3}));
    // Still three queries of one id each after the answers arrived, so nothing was asked twice.
    EXPECT_EQ(lessonQuerySizes(), (QList<int>{1, 1, 1}));
}

TEST_F(TodaysScheduleLoad, LogStatusesOfToday)
{
    ValueMap done, periods, doc;
    done.insert(QStringLiteral("status"), QStringLiteral("completed"));
    periods.insert(QStringLiteral("2"), done);
    doc.insert(QStringLiteral("periods"), periods);
    set(userPath() + QStringLiteral("/daily_logs/2025-03-10"), doc);
    EXPECT_EQ(runTask(loadTodaysLogStatuses(uid, today())), (LogStatuses{{"2", "completed"}}));
    // A day without a log is a successful, empty result. A failed read gives no value, which would
    // not compare equal to an empty LogStatuses.
    EXPECT_EQ(runTask(loadTodaysLogStatuses(uid, today().addDays(1))), LogStatuses{});
    intercepted->refuse(userPath() + QStringLiteral("/daily_logs"));
    EXPECT_FALSE(runTask(loadTodaysLogStatuses(uid, today())));
}

}  // namespace
}  // namespace korvane::test
