// The plans screen's computations and the editor's rules, without widgets.

#include "main/records/record_error.h"
#include "planning/term_plan_editing.h"
#include "planning/term_plan_list.h"

#include <QDate>

#include <gtest/gtest.h>

// Declared in the global namespace, where QString lives, so that GoogleTest finds it by
// argument-dependent lookup and prints readable text in failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

cloud::DocumentSnapshot doc(const QString &id, const ValueMap &data)
{
    return {id, u"users/u/user_term_plans/"_s + id, true, data};
}

// The timetable key is left out altogether when no id is given, which is how a plan without a
// timetable looks to the filter.
ValueMap planData(qint64 year, qint64 term, const QString &subject, const QString &grade,
                  std::optional<QString> timetableId = std::nullopt)
{
    // The two-argument arg() fills %1 and %2 in one pass and the second call fills %3, so Maths,
    // 10 and term 2 give "Maths 10 2".
    ValueMap m{{u"name"_s, u"%1 %2 %3"_s.arg(subject, grade).arg(term)},
               {u"year"_s, year},
               {u"term"_s, term},
               {u"subjectName"_s, subject},
               {u"gradeName"_s, grade}};
    if (timetableId)
        m.insert(u"timetableId"_s, *timetableId);
    return m;
}

QStringList ids(const PlanGroup &group)
{
    QStringList out;
    for (const UserTermPlan &plan : group.plans)
        out.append(plan.id);
    return out;
}

QStringList keys(const QList<PlanGroup> &groups)
{
    QStringList out;
    for (const PlanGroup &group : groups)
        out.append(group.key);
    return out;
}

TEST(TermPlanDialogChecks, PeriodsField)
{
    struct Case {
        QString text;
        std::optional<QString> error;
        qint64 periods;
    };
    // The order of the checks shows in the messages: empty first, then not a whole number, then
    // below 1. Twenty nines are beyond a 64-bit integer and so count as not a number. Outer spaces
    // are accepted, inner ones are not.
    const Case cases[] = {
        {u""_s, u"හිස් විය නොහැක"_s, 1},
        {u"abc"_s, u"අංකයක් විය යුතුය"_s, 1},
        {u"2.5"_s, u"අංකයක් විය යුතුය"_s, 1},
        {u"3 3"_s, u"අංකයක් විය යුතුය"_s, 1},
        {u"99999999999999999999"_s, u"අංකයක් විය යුතුය"_s, 1},
        {u"0"_s, u"අවම වශයෙන් 1ක් විය යුතුය"_s, 0},
        {u"-2"_s, u"අවම වශයෙන් 1ක් විය යුතුය"_s, -2},
        {u" 3 "_s, std::nullopt, 3},
        {u"12"_s, std::nullopt, 12},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(requiredPeriodsError(c.text), c.error) << c.text.toStdString();
        // requiredPeriodsOf is compared only for accepted text, so the `periods` value in the rows
        // with an error is not tested.
        if (!c.error) {
            EXPECT_EQ(requiredPeriodsOf(c.text), c.periods) << c.text.toStdString();
        }
    }
    EXPECT_EQ(lessonTitleError(u""_s), u"කරුණාකර මාතෘකාවක් ඇතුළත් කරන්න"_s);
    EXPECT_EQ(lessonTitleError(u" "_s), std::nullopt) << "tested as typed";
}

TEST(TermPlanDialogChecks, FinishedLessonTrimsAndKeepsOrMintsTheId)
{
    // Without an id the last argument, a number, becomes the id as decimal text. With one, as in
    // the next check, the id is kept and the 5 has no effect. Title and description lose spaces
    // and line breaks at both ends.
    EXPECT_EQ(finishedLesson(std::nullopt, u"  Fractions "_s, u"\n halves \n"_s, u" 3 "_s, 1735689600123),
              (UserLesson{u"1735689600123"_s, u"Fractions"_s, u"halves"_s, 3}));
    EXPECT_EQ(finishedLesson(u"171-2"_s, u"T"_s, u""_s, u"2"_s, 5), (UserLesson{u"171-2"_s, u"T"_s, u""_s, 2}));
}

TEST(TermPlanEditing, RequiredFieldsAreTestedAsTyped)
{
    // Only a really empty text is an error. Two spaces pass here, although planDocument trims the
    // fields when it builds the stored document.
    EXPECT_EQ(requiredTextError(u""_s, kPlanNameRequired), kPlanNameRequired);
    EXPECT_EQ(requiredTextError(u"  "_s, kPlanNameRequired), std::nullopt);
}

TEST(TermPlanEditing, PlanYear)
{
    // The second argument is the fallback year, used whenever the text is not a whole number:
    // "2025.0" gives 2030, while " 2026 " is trimmed and gives 2026.
    EXPECT_EQ(planYear(u"2025"_s, 2030), 2025);
    EXPECT_EQ(planYear(u" 2026 "_s, 2030), 2026);
    EXPECT_EQ(planYear(u"20x5"_s, 2030), 2030);
    EXPECT_EQ(planYear(u"2025.0"_s, 2030), 2030);
}

TEST(TermPlanEditing, ReorderLandsBeforeTheDropRow)
{
    const UserLesson a{u"a"_s, u"A"_s, {}, 1}, b{u"b"_s, u"B"_s, {}, 1}, c{u"c"_s, u"C"_s, {}, 1};
    struct Case {
        qsizetype from, to;
        QList<UserLesson> expected;
    };
    // `to` is a gap counted before the row is taken out, from 0 to the list's size. Moving row 0
    // to gap 2 gives b, a, c; gap 1 is directly behind row 0, so nothing changes. A `from` of -1
    // or 3 and a `to` of 4 are out of range for three rows and leave the list alone.
    const Case cases[] = {
        {0, 3, {b, c, a}}, {2, 0, {c, a, b}}, {0, 2, {b, a, c}}, {0, 1, {a, b, c}},
        {1, 1, {a, b, c}}, {3, 0, {a, b, c}}, {0, 4, {a, b, c}}, {-1, 0, {a, b, c}},
    };
    for (const Case &c2 : cases) {
        QList<UserLesson> lessons{a, b, c};
        moveRow(lessons, c2.from, c2.to);
        EXPECT_EQ(lessons, c2.expected) << c2.from << " -> " << c2.to;
    }
}

TEST(TermPlanEditing, SaveDocumentHoldsTheSevenKeys)
{
    // Each text field carries outer spaces that must be gone in the document, and the year is
    // typed text that must come out as an integer. The fallback 2030 is not used because " 2025 "
    // can be read.
    PlanForm form{u" Maths plan "_s, u" Maths "_s, u" 10 "_s, u" 2025 "_s, 2,
                  {{u"1"_s, u"Sets"_s, u"Venn"_s, 2}, {u"2"_s, u"Graphs"_s, u""_s, 1}}};
    const ValueMap stored = planDocument(form, 2030);
    const ValueMap expected{
        {u"name"_s, u"Maths plan"_s},
        {u"year"_s, qint64(2025)},
        {u"term"_s, qint64(2)},
        {u"subjectName"_s, u"Maths"_s},
        {u"gradeName"_s, u"10"_s},
        {u"lessons"_s,
         ValueList{ValueMap{{u"id"_s, u"1"_s},
                            {u"title"_s, u"Sets"_s},
                            {u"description"_s, u"Venn"_s},
                            {u"requiredPeriods"_s, qint64(2)}},
                   ValueMap{{u"id"_s, u"2"_s},
                            {u"title"_s, u"Graphs"_s},
                            {u"description"_s, u""_s},
                            {u"requiredPeriods"_s, qint64(1)}}}},
        {u"lastUpdatedAt"_s, cloud::FieldValue::serverTimestamp()},
    };
    // Comparing whole maps also catches a key too many, not just a wrong value.
    EXPECT_EQ(stored, expected);

    // A plan without lessons still stores the key with an empty list, so saving can clear the
    // lessons a plan had before.
    form.lessons.clear();
    EXPECT_EQ(planDocument(form, 2030).value(u"lessons"_s), Value(ValueList{}));
}

TEST(TermPlanEditing, NextTermPlanAndItsUpdate)
{
    const UserLesson lesson{u"17-0"_s, u"Sets"_s, u"Venn"_s, 2};
    // The plan made for a lesson moved on to a term gets its name from year, term, subject and
    // grade, and starts with that single lesson.
    const ValueMap created = nextTermPlanDocument(2025, 3, u"Maths"_s, u"10"_s, lesson);
    EXPECT_EQ(created, (ValueMap{{u"name"_s, u"2025 Term 3 - Maths - 10"_s},
                                 {u"year"_s, qint64(2025)},
                                 {u"term"_s, qint64(3)},
                                 {u"subjectName"_s, u"Maths"_s},
                                 {u"gradeName"_s, u"10"_s},
                                 {u"lessons"_s, ValueList{lesson.toMap()}},
                                 {u"lastUpdatedAt"_s, cloud::FieldValue::serverTimestamp()}}));
    const ValueMap update = nextTermLessonUpdate(lesson);
    // Exactly two keys: an existing plan's name, year, term, subject and grade are not part of the
    // update.
    EXPECT_EQ(update.keys(), (QStringList{u"lastUpdatedAt"_s, u"lessons"_s}));
    // The lesson goes in as an arrayUnion and not as a plain list, which would replace the lessons
    // the plan already holds.
    EXPECT_EQ(cloud::FieldValue::kind(update[u"lessons"_s]), u"arrayUnion"_s);
    EXPECT_EQ(update[u"lessons"_s], cloud::FieldValue::arrayUnion(ValueList{lesson.toMap()}));
}

TEST(TermPlanEditing, RowTexts)
{
    EXPECT_EQ(moveToTermLabel(3), u"වාරය 3 වෙත ගෙනයන්න"_s);
    EXPECT_EQ(lessonRowDetails({u"1"_s, u"T"_s, u"Venn"_s, 2}), u"Venn\nඅවශ්ය කාලච්ඡේද 2කි."_s);
}

TEST(TermPlanList, ScheduleMapTakesOnlyDocumentsWithBothTexts)
{
    // The first three are complete. s4 and s5 each lack one key, s6 holds a null and s7 an integer
    // where text is expected; these four are passed over without an error.
    const QList<cloud::DocumentSnapshot> schedules{
        doc(u"s1"_s, {{u"userTimetableId"_s, u"T1"_s}, {u"termPlanId"_s, u"P1"_s}}),
        doc(u"s2"_s, {{u"userTimetableId"_s, u"T1"_s}, {u"termPlanId"_s, u"P2"_s}}),
        doc(u"s3"_s, {{u"userTimetableId"_s, u"T2"_s}, {u"termPlanId"_s, u"P1"_s}}),
        doc(u"s4"_s, {{u"userTimetableId"_s, u"T3"_s}}),
        doc(u"s5"_s, {{u"termPlanId"_s, u"P4"_s}}),
        doc(u"s6"_s, {{u"userTimetableId"_s, Value()}, {u"termPlanId"_s, u"P5"_s}}),
        doc(u"s7"_s, {{u"userTimetableId"_s, qint64(7)}, {u"termPlanId"_s, u"P6"_s}}),
    };
    const ScheduleMap map = scheduleMapOf(schedules);
    // Plans are collected per timetable, so T1 gets P1 and P2, and P1 may stand under T2 as well.
    EXPECT_EQ(map, (ScheduleMap{{u"T1"_s, {u"P1"_s, u"P2"_s}}, {u"T2"_s, {u"P1"_s}}}));
}

TEST(TermPlanList, InitialSelections)
{
    const auto calendar = [](const QString &id, qint64 year) {
        SchoolCalendar c;
        c.id = id;
        c.year = year;
        return c;
    };
    // Highest year first, as read.
    EXPECT_EQ(initialCalendarIndex({calendar(u"a"_s, 2024), calendar(u"b"_s, 2023)}, 2025), 0);
    // Two calendars match 2025 and the first of them, index 1, is chosen. When no year matches, as
    // in the check before, index 0 is the answer; an empty list gives no index.
    EXPECT_EQ(initialCalendarIndex({calendar(u"a"_s, 2026), calendar(u"b"_s, 2025), calendar(u"c"_s, 2025)}, 2025), 1);
    EXPECT_EQ(initialCalendarIndex({}, 2025), std::nullopt);

    Timetable t1;
    t1.id = u"T1"_s;
    EXPECT_EQ(initialTimetableFilter(u"T1"_s, {t1}), u"T1"_s);
    // A remembered timetable that is no longer in the list means no filter, not a filter that
    // matches nothing.
    EXPECT_EQ(initialTimetableFilter(u"gone"_s, {t1}), std::nullopt);
    EXPECT_EQ(initialTimetableFilter(std::nullopt, {t1}), std::nullopt);
    EXPECT_EQ(initialTimetableFilter(u"T1"_s, {}), std::nullopt);
}

TEST(TermPlanList, GroupsByYearSubjectAndGradeInTextOrder)
{
    const QList<cloud::DocumentSnapshot> docs{
        doc(u"m9t2"_s, planData(2025, 2, u"Maths"_s, u"9"_s)),
        doc(u"m10t3"_s, planData(2025, 3, u"Maths"_s, u"10"_s)),
        doc(u"m10t1"_s, planData(2025, 1, u"Maths"_s, u"10"_s)),
        doc(u"m9t1"_s, planData(2025, 1, u"Maths"_s, u"9"_s)),
        doc(u"sci"_s, planData(2025, 1, u"Science"_s, u"6"_s)),
        doc(u"art"_s, planData(2025, 1, u"Art"_s, u"11"_s)),
        doc(u"old"_s, planData(2024, 1, u"Maths"_s, u"10"_s)),
    };
    // With no timetable chosen only the year filters, so the 2024 plan drops out. Keys sort as
    // text, which puts grade "10" before grade "9".
    const QList<PlanGroup> groups = groupPlans(docs, 2025, std::nullopt, {});
    EXPECT_EQ(keys(groups), (QStringList{u"2025 - Art - 11"_s, u"2025 - Maths - 10"_s, u"2025 - Maths - 9"_s,
                                         u"2025 - Science - 6"_s}));
    // Inside a group the plans are in term order, though the documents list term 3 before term 1.
    EXPECT_EQ(ids(groups[1]), (QStringList{u"m10t1"_s, u"m10t3"_s}));
    EXPECT_EQ(ids(groups[2]), (QStringList{u"m9t1"_s, u"m9t2"_s}));
    EXPECT_EQ(groupSubtitle(groups[1].plans.size()), u"වාර 2ක් ආනයනය කර ඇත"_s);
    EXPECT_TRUE(groupPlans(docs, 2023, std::nullopt, {}).isEmpty());
}

TEST(TermPlanList, TimetableFilterKeepsScheduledAndImportedPlans)
{
    const QList<cloud::DocumentSnapshot> docs{
        doc(u"imported"_s, planData(2025, 1, u"Maths"_s, u"10"_s, u"T1"_s)),
        doc(u"scheduled"_s, planData(2025, 2, u"Maths"_s, u"10"_s)),
        doc(u"neither"_s, planData(2025, 3, u"Maths"_s, u"10"_s)),
        doc(u"otherImport"_s, planData(2025, 1, u"Art"_s, u"10"_s, u"T2"_s)),
    };
    // "scheduled" and "neither" have no timetableId of their own, so only this map ties them to T1
    // and T2.
    const ScheduleMap map{{u"T1"_s, {u"scheduled"_s}}, {u"T2"_s, {u"neither"_s}}};
    struct Case {
        std::optional<QString> timetable;
        QStringList shown;
    };
    // A plan is shown if it was imported for the timetable or is in the timetable's schedule. T9
    // has neither, so its list is empty. "otherImport" comes first because the Art group sorts
    // before Maths.
    const Case cases[] = {
        {std::nullopt, {u"otherImport"_s, u"imported"_s, u"scheduled"_s, u"neither"_s}},
        {u"T1"_s, {u"imported"_s, u"scheduled"_s}},
        {u"T2"_s, {u"otherImport"_s, u"neither"_s}},
        {u"T9"_s, {}},
    };
    for (const Case &c : cases) {
        QStringList shown;
        for (const PlanGroup &g : groupPlans(docs, 2025, c.timetable, map))
            shown += ids(g);
        EXPECT_EQ(shown, c.shown) << c.timetable.value_or(u"all"_s).toStdString();
    }
}

TEST(TermPlanList, ADocumentOfTheWrongTypesFailsTheWholeList)
{
    // The second document has its year as text. Even with a good plan beside it the call throws,
    // so callers get no partial list.
    const QList<cloud::DocumentSnapshot> docs{
        doc(u"good"_s, planData(2025, 1, u"Maths"_s, u"10"_s)),
        doc(u"bad"_s, {{u"name"_s, u"x"_s}, {u"year"_s, u"2025"_s}}),
    };
    EXPECT_THROW(groupPlans(docs, 2025, std::nullopt, {}), RecordError);
}

}  // namespace
}  // namespace korvane
