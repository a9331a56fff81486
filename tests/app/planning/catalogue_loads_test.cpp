/*
 * Runs the catalogue's loading and import functions without any screen, against the intercepted
 * store. Each test seeds documents, clears the recorded queries, runs one task to its end and then
 * checks both the result and the number of queries or commits it took. Clearing comes after
 * seeding, so that the counts belong to the call under test. Import tests pass a clock, which
 * makes the ids of copied lessons predictable where it is a counter.
 */
#include "catalogue_fixture.h"
#include "main/records/record_error.h"
#include "planning/catalogue_loads.h"
#include "planning/term_plan_import.h"
#include "services/preferences.h"

#include <QRegularExpression>

using namespace korvane;
using namespace korvane::test;
using namespace Qt::StringLiterals;

namespace {

// Both ends are included: 1 to 3 gives three ids.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids << prefix + QString::number(i);
    return ids;
}

QStringList titlesOf(const QList<Lesson> &lessons)
{
    QStringList titles;
    for (const Lesson &l : lessons)
        titles << l.title;
    return titles;
}

// Gives the number of ids in the query's document id filter, or -1 when it has no such filter, so
// that a query of another kind cannot pass for an empty list.
qsizetype inSize(const cloud::wire::QuerySpec &q)
{
    for (const auto &f : q.filters)
        if (f.field == cloud::wire::kDocumentIdField && f.op == u"in"_s)
            return f.value.list().size();
    return -1;
}

}  // namespace

class CatalogueLoadsTest : public CatalogueFixture {};

TEST_F(CatalogueLoadsTest, LessonsComeInChunksOfThirtyInPlanOrder)
{
    for (int i = 1; i <= 60; ++i)
        seedLesson(u"l%1"_s.arg(i), u"Lesson %1"_s.arg(i));
    // 61 ids: descending (the store answers by id), a missing one at 31, l7 again at the end.
    QStringList ids = numbered(u"l"_s, 1, 59);
    // Places after this: l59 down to l1, with the missing id at index 30, the first of the second
    // chunk, and the second l7 at index 60, alone in the third. Results taken in the store's order
    // would fail the comparison below.
    std::reverse(ids.begin(), ids.end());
    ids.insert(30, u"gone"_s);
    ids << u"l7"_s;
    ASSERT_EQ(ids.size(), 61);
    intercepted->clearQueries();

    const QList<Lesson> lessons = runTask(catalogue::fetchLessons(ids));

    const auto queries = queriesOf(u"lessons"_s);
    ASSERT_EQ(queries.size(), 3);
    EXPECT_EQ(inSize(queries[0]), 30);
    EXPECT_EQ(inSize(queries[1]), 30);
    EXPECT_EQ(inSize(queries[2]), 1);
    QStringList expected;
    for (const QString &id : ids)
        if (id != u"gone"_s)
            expected << u"Lesson "_s + id.mid(1);
    EXPECT_EQ(titlesOf(lessons), expected);
    EXPECT_EQ(lessons.size(), 60) << "the missing id is left out, l7 comes twice";
    // l7 sits at index 53 of the ids; the missing id before it is dropped, which makes it 52 in
    // the result.
    EXPECT_EQ(lessons[52].id, u"l7"_s);
    EXPECT_EQ(lessons.last().id, u"l7"_s);
}

TEST_F(CatalogueLoadsTest, EachChunkIsAskedForOnlyAfterTheOneBefore)
{
    for (int i = 1; i <= 31; ++i)
        seedLesson(u"l%1"_s.arg(i), u"Lesson %1"_s.arg(i));
    intercepted->clearQueries();
    // 31 ids need two queries. With the first one held, a loader that sent its chunks side by side
    // would already show two.
    intercepted->hold(u"lessons"_s);
    std::optional<QList<Lesson>> result;
    // The lambda has a name because its captures live in the lambda object, not in the coroutine;
    // a temporary would be gone by the time the load resumes.
    auto load = [&]() -> QCoro::Task<> { result = co_await catalogue::fetchLessons(numbered(u"l"_s, 1, 31)); };
    auto task = load();
    // Nothing can be waited for here, since the check is that a second query does not come.
    spin(100);
    EXPECT_EQ(queriesOf(u"lessons"_s).size(), 1);
    intercepted->release();
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(queriesOf(u"lessons"_s).size(), 2);
    EXPECT_EQ(result->size(), 31);
}

TEST_F(CatalogueLoadsTest, NoLessonIdsReadNothing)
{
    intercepted->clearQueries();
    // No ids means no chunk, so the empty list comes back without a query.
    EXPECT_TRUE(runTask(catalogue::fetchLessons({})).isEmpty());
    EXPECT_TRUE(queriesOf(u"lessons"_s).isEmpty());
}

TEST_F(CatalogueLoadsTest, GradesAreThoseOfTheSyllabusWithPlansOfTheSubject)
{
    // Adds a grade with its sorting number. Grade 7 is seeded before grade 6, so the expected
    // order must come from that number.
    const auto grade = [&](const QString &id, const QString &syllabus, qint64 order) {
        seed(u"grades/"_s + id, {{u"name"_s, u"Grade "_s + id}, {u"syllabusId"_s, syllabus}, {u"order"_s, order}});
    };
    grade(u"g7"_s, u"sy"_s, 7);
    grade(u"g6"_s, u"sy"_s, 6);
    grade(u"g8"_s, u"sy"_s, 8);      // no plan of the subject
    grade(u"x6"_s, u"other"_s, 6);  // a plan of the subject, another syllabus
    // Two plans name g7, yet the grade must be listed once.
    seedPlan(u"p1"_s, u"T1"_s, 1, {}, u"maths"_s, u"g7"_s);
    seedPlan(u"p2"_s, u"T2"_s, 2, {}, u"maths"_s, u"g7"_s);
    seedPlan(u"p3"_s, u"T1"_s, 1, {}, u"maths"_s, u"g6"_s);
    seedPlan(u"p4"_s, u"T1"_s, 1, {}, u"maths"_s, u"x6"_s);
    seedPlan(u"p5"_s, u"T1"_s, 1, {}, u"science"_s, u"g8"_s);

    QStringList names;
    for (const ZideveviGrade &g : runTask(catalogue::fetchGrades(u"maths"_s, u"sy"_s)))
        names << g.name;
    EXPECT_EQ(names, (QStringList{u"Grade g6"_s, u"Grade g7"_s}));

    // The grades are found through the term plans of the subject, so without such plans the one
    // query is that for the plans.
    intercepted->clearQueries();
    EXPECT_TRUE(runTask(catalogue::fetchGrades(u"history"_s, u"sy"_s)).isEmpty());
    EXPECT_EQ(intercepted->queries().size(), 1) << "no term plan of the subject: the grades are not read";
}

TEST_F(CatalogueLoadsTest, ATermPlanWithoutATextGradeFailsTheGrades)
{
    const QList<std::pair<const char *, cloud::Value>> faults{{"a number", qint64(6)}, {"null", cloud::Value()}};
    for (const auto &[what, value] : faults) {
        SCOPED_TRACE(what);
        // Both rounds write the same document, so each sees one faulty plan. A null is stored as a
        // value and fails just as a number does.
        seed(u"term_plans/bad"_s, {{u"name"_s, u"Bad"_s}, {u"subjectId"_s, u"maths"_s}, {u"gradeId"_s, value}});
        EXPECT_THROW(runTask(catalogue::fetchGrades(u"maths"_s, u"sy"_s)), RecordError);
    }
}

TEST_F(CatalogueLoadsTest, ImportedLessonsTakeTheClockAnewAndTheirPosition)
{
    qint64 ms = 1767225600000;
    // Moves on by one at each call, which shows in the ids how often the clock is read: once per
    // lesson, giving ...000-0, ...001-1 and ...002-2. The position at the end keeps ids apart even
    // when two readings are equal.
    const catalogue::Clock clock = [&] { return ms++; };
    Lesson a;
    a.title = u"A"_s;
    a.description = u"about a"_s;
    a.requiredPeriods = 3;
    Lesson b;
    b.title = u"B"_s;
    // The first lesson is passed twice on purpose: the copies must get different ids.
    const QList<UserLesson> copies = catalogue::importedLessons({a, b, a}, clock);
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(copies[0], (UserLesson{u"1767225600000-0"_s, u"A"_s, u"about a"_s, 3}));
    // A lesson with nothing but a title is copied with an empty description and one period.
    EXPECT_EQ(copies[1], (UserLesson{u"1767225600001-1"_s, u"B"_s, QString(), 1}));
    EXPECT_EQ(copies[2].id, u"1767225600002-2"_s);

    ZideveviTermPlan plan;
    plan.name = u"Maths - Term 2"_s;
    plan.year = 2026;
    plan.term = 2;
    // Without a tie the stored map has neither timetable field; they are left out rather than
    // written as null.
    const cloud::ValueMap one = catalogue::importedPlan(plan, u"ගණිතය"_s, u"6 ශ්රේණිය"_s, {a}, clock).toFirestore();
    EXPECT_EQ(one.keys(), (QStringList{u"gradeName"_s, u"lastUpdatedAt"_s, u"lessons"_s, u"name"_s, u"subjectName"_s,
                                       u"term"_s, u"year"_s}));
    EXPECT_EQ(one[u"name"_s], cloud::Value(u"Maths - Term 2 (Imported)"_s));
    EXPECT_EQ(one[u"term"_s], cloud::Value(qint64(2)));
    // With a tie both timetable fields are written, even though the name here is empty.
    const cloud::ValueMap tied =
        catalogue::importedPlan(plan, u"s"_s, u"g"_s, {}, clock, catalogue::TimetableTie{u"t1"_s, QString()})
            .toFirestore();
    EXPECT_EQ(tied[u"timetableId"_s], cloud::Value(u"t1"_s));
    EXPECT_EQ(tied[u"timetableName"_s], cloud::Value(QString()));
}

TEST_F(CatalogueLoadsTest, TheOfferedTimetableFollowsTheDefaultRule)
{
    struct Case {
        const char *what;
        std::optional<QString> documentId;
        std::optional<QString> localId;
        QString offered;
    };
    // The id in the teacher's document comes before the one in local preferences, and an id that
    // names no existing timetable gives way to the first in the list. So with t2 in the document
    // and t3 stored locally, t2 is offered.
    const QList<Case> cases{
        {"the document's", u"t2"_s, u"t3"_s, u"t2"_s},
        {"the local one without the document's", std::nullopt, u"t3"_s, u"t3"_s},
        {"an unknown id gives the first", u"gone"_s, std::nullopt, u"t1"_s},
        {"an unknown local id gives the first", std::nullopt, u"gone"_s, u"t1"_s},
        {"none gives the first", std::nullopt, std::nullopt, u"t1"_s},
    };
    for (const QString &id : {u"t1"_s, u"t2"_s, u"t3"_s})
        seedTimetable(id, u"Timetable "_s + id);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cloud::ValueMap prefs;
        if (c.documentId)
            prefs.insert(u"defaultTimetableId"_s, *c.documentId);
        runTask(db().doc(u"users/"_s + uid).set({{u"preferences"_s, prefs}}));
        // Local preferences outlive a round of this loop, so a case without a local id has to
        // remove the one set before it.
        if (c.localId)
            runTask(Preferences::instance().setString(u"defaultTimetableId"_s, *c.localId));
        else
            runTask(Preferences::instance().remove(u"defaultTimetableId"_s));
        const catalogue::TimetableChoice choice = runTask(catalogue::loadTimetableChoice(uid));
        EXPECT_EQ(choice.timetables.size(), 3);
        EXPECT_EQ(choice.preselected, c.offered);
    }
}

TEST_F(CatalogueLoadsTest, NoTimetableOrAFailedReadOffersNone)
{
    EXPECT_FALSE(runTask(catalogue::loadTimetableChoice(uid)).preselected);
    // There is a timetable by now, so the empty list below comes from the refused read. The
    // failure is not thrown to the caller.
    seedTimetable(u"t1"_s, u"Main"_s);
    intercepted->refuse(userPath(u"timetables"_s));
    const catalogue::TimetableChoice choice = runTask(catalogue::loadTimetableChoice(uid));
    EXPECT_TRUE(choice.timetables.isEmpty());
    EXPECT_FALSE(choice.preselected);
}

TEST_F(CatalogueLoadsTest, ImportOfAllPlansSkipsCopiesByNameAndWritesTheRestTogether)
{
    seedLesson(u"a"_s, u"Alpha"_s);
    seedLesson(u"b"_s, u"Beta"_s);
    const auto plan = [](const QString &name, qint64 term, QStringList lessonIds) {
        ZideveviTermPlan p;
        p.name = name;
        p.year = 2026;
        p.term = term;
        p.lessonIds = std::move(lessonIds);
        return p;
    };
    // T1 is skipped, because its copy's name is already stored. T2 is added: the stored "T2" lacks
    // the suffix and is a different name. Both T3 plans are added, since names are compared with
    // those read beforehand and not with each other. That makes 3 added and 1 skipped.
    const QList<ZideveviTermPlan> plans{plan(u"T1"_s, 1, {u"a"_s}), plan(u"T2"_s, 2, {u"b"_s, u"gone"_s, u"a"_s}),
                                        plan(u"T3"_s, 3, {u"gone"_s}), plan(u"T3"_s, 3, {})};
    runTask(db().collection(userPath(u"user_term_plans"_s)).add({{u"name"_s, u"T1 (Imported)"_s}}));
    runTask(db().collection(userPath(u"user_term_plans"_s)).add({{u"name"_s, u"T2"_s}}));
    intercepted->clearQueries();

    const auto counts = runTask(catalogue::importAllPlans(uid, plans, u"Maths"_s, u"Grade 6"_s,
                                                          {u"t1"_s, u"Main"_s}, catalogue::systemClock));
    // The result is optional, and a value here means there were plans to import.
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->added, 3) << "two plans of one name are both added";
    EXPECT_EQ(counts->skipped, 1);
    EXPECT_EQ(catalogue::importAllMessage(*counts),
              u"ආනයනය සම්පූර්ණයි. නව සැලැස්ම් 3ක් එකතු කරන ලදී. අනුපිටපත් 1ක් මඟ හැරීය."_s);

    const auto commits = intercepted->commits();
    ASSERT_EQ(commits.size(), 1) << "the copies are written by one commit";
    EXPECT_EQ(commits[0].size(), 3);
    // Keeps a list per name, because two copies share the name T3 (Imported).
    QMap<QString, QList<UserTermPlan>> byName;
    for (const auto &doc : docsOf(userPath(u"user_term_plans"_s)))
        byName[doc.data[u"name"_s].toString()].append(UserTermPlan::fromFirestore(doc));
    ASSERT_EQ(byName[u"T2 (Imported)"_s].size(), 1);
    ASSERT_EQ(byName[u"T3 (Imported)"_s].size(), 2);
    const UserTermPlan t2 = byName[u"T2 (Imported)"_s][0];
    EXPECT_EQ(t2.timetableId, u"t1"_s);
    EXPECT_EQ(t2.timetableName, u"Main"_s);
    // The plan named b, a missing lesson and a. The missing one is dropped first and the rest are
    // numbered afterwards, so Alpha's id ends in -1 and not -2.
    ASSERT_EQ(t2.lessons.size(), 2);
    EXPECT_EQ(t2.lessons[0].title, u"Beta"_s);
    EXPECT_EQ(t2.lessons[1].title, u"Alpha"_s);
    EXPECT_TRUE(QRegularExpression(u"^\\d{13}-1$"_s).match(t2.lessons[1].id).hasMatch()) << t2.lessons[1].id.toStdString();
    EXPECT_TRUE(byName[u"T3 (Imported)"_s][0].lessons.isEmpty());
}

TEST_F(CatalogueLoadsTest, ImportOfAllPlansCommitsNothingWhenEveryPlanIsThere)
{
    ZideveviTermPlan plan;
    plan.name = u"T1"_s;
    runTask(db().collection(userPath(u"user_term_plans"_s)).add({{u"name"_s, u"T1 (Imported)"_s}}));
    intercepted->clearQueries();
    const auto counts = runTask(catalogue::importAllPlans(uid, {plan}, u"s"_s, u"g"_s, {}, catalogue::systemClock));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->added, 0);
    EXPECT_EQ(counts->skipped, 1);
    // With nothing to add, not even an empty commit is sent.
    EXPECT_TRUE(intercepted->commits().isEmpty());

    intercepted->clearQueries();
    // An empty list of plans gives no counts at all, which lets the caller tell "nothing to
    // import" from "everything was there already".
    EXPECT_FALSE(runTask(catalogue::importAllPlans(uid, {}, u"s"_s, u"g"_s, {}, catalogue::systemClock)));
    EXPECT_EQ(queriesOf(userPath(u"user_term_plans"_s)).size(), 1) << "the names are read first";

    // An own plan whose name is a number makes the whole import fail, although the other stored
    // name would have been enough to skip the plan.
    runTask(db().collection(userPath(u"user_term_plans"_s)).doc(u"odd"_s).set({{u"name"_s, qint64(4)}}));
    EXPECT_THROW(runTask(catalogue::importAllPlans(uid, {plan}, u"s"_s, u"g"_s, {}, catalogue::systemClock)),
                 RecordError);
}
