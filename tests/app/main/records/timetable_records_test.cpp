/*
 * Checks how records are built from Firestore documents and how a timetable answers questions
 * about its slots. The reading tests wrap a ValueMap in a document with doc(), pass it to the
 * type's fromFirestore and compare the whole result with an expected aggregate, so a key read into
 * the wrong member or a wrong default shows up as an inequality. Filled documents are paired with
 * empty ones to pin the defaults. The slot test takes another path: it builds a Timetable
 * directly, changes its duration maps row by row and needs no document.
 */
#include "main/records/timetable_records.h"

#include "record_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Has a value other than null for the keys the timetable reader takes. The null test reuses its
// key list, so a key added here is covered there too. The slot durations hold fractions and a
// negative number because the reader cuts toward zero: 45.7 becomes 45 and -2.9 becomes -2, where
// rounding down would give -3.
ValueMap fullTimetable()
{
    return {{"name", "Main"},
            {"periodsPerDay", 8},
            {"schoolDays", ValueList{"Monday", "Tuesday"}},
            {"breakPeriods", ValueList{"4"}},
            {"periodDuration", 40},
            {"startTime", "07:30"},
            {"attendancePeriods", ValueList{"1"}},
            {"attendanceDuration", 15},
            {"assemblyPeriods", ValueList{"2"}},
            {"assemblyDuration", 25},
            {"slotDurations", ValueMap{{"2", 45.7}, {"3", -2.9}, {"5", 50}}},
            {"breakDurations", ValueMap{{"4", 15}}}};
}

}  // namespace

TEST(TimetableRecord, FullDocument)
{
    const Timetable t = Timetable::fromFirestore(doc(fullTimetable(), "tt-1"));
    // The values are matched to members by position, so reordering the members of Timetable
    // changes what this initialiser means.
    const Timetable expected{"tt-1",     "Main", 8,       {"Monday", "Tuesday"},
                             {"4"},      40,     "07:30", {"1"},
                             15,         {"2"},  25,      {{"2", 45}, {"3", -2}, {"5", 50}},
                             {{"4", 15}}};
    EXPECT_EQ(t, expected);
}

TEST(TimetableRecord, EmptyAndNullKeysTakeDefaults)
{
    ValueMap nulls;
    // A key that is present with a null value must read like a missing key, so the full document's
    // keys are stored again with an empty Value.
    for (const QString &k : fullTimetable().keys())
        nulls.insert(k, Value());
    for (const ValueMap &data : {ValueMap{}, nulls}) {
        const Timetable t = Timetable::fromFirestore(doc(data, "tt-2"));
        // Members not named in the initialiser keep the defaults of the type, so this compares the
        // reader's fallbacks with the type's own defaults.
        EXPECT_EQ(t, (Timetable{.id = "tt-2"}));
        // The two durations are also checked as literals, because the comparison above would still
        // hold if the type and the reader changed together.
        EXPECT_EQ(t.attendanceDuration, 10);
        EXPECT_EQ(t.assemblyDuration, 20);
    }
}

TEST(TimetableRecord, SlotDurationAndType)
{
    // The lists overlap so that the rows can show which one wins: slot 1 is a break and an
    // attendance period, slot 3 is attendance and assembly. Slots 4 and 6 are in one list each.
    Timetable t{.periodsPerDay = 8,
                .breakPeriods = {"1", "4"},
                .periodDuration = 40,
                .attendancePeriods = {"1", "3"},
                .attendanceDuration = 10,
                .assemblyPeriods = {"3", "6"},
                .assemblyDuration = 20};
    struct Row {
        int slot;
        QMap<QString, qint64> slotDurations;
        QMap<QString, qint64> breakDurations;
        qint64 duration;
        const char *type;
    } rows[] = {
        {4, {}, {}, 40, "break"},  // break without its own length
        {4, {}, {{"4", 15}}, 15, "break"},
        {4, {{"4", 5}}, {{"4", 15}}, 5, "break"},  // slotDurations wins over every list
        {1, {}, {{"1", 15}}, 10, "break"},         // break and attendance: typed break, attendance length
        {3, {}, {}, 10, "attendance"},             // attendance before assembly in both orders
        {6, {}, {}, 20, "assembly"},
        {2, {}, {}, 40, "period"},
        {0, {}, {}, 40, "period"},
        {9, {}, {}, 40, "period"},
        {9, {{"9", 33}}, {}, 33, "period"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.slot);
        // Both maps are replaced on each pass, so a length set for one row cannot reach the next.
        t.slotDurations = r.slotDurations;
        t.breakDurations = r.breakDurations;
        // For slot 4 the length is 40 from periodDuration, then 15 once breakDurations has an
        // entry, then 5 once slotDurations has one. Slot 1 has a break length of 15 and still
        // answers 10, so the length looks at attendance before breaks.
        EXPECT_EQ(t.durationForSlot(r.slot), r.duration);
        // The type looks at breaks first and ignores the duration maps. Slots 0 and 9 lie outside
        // the 8 periods and are not rejected; they count as ordinary periods.
        EXPECT_EQ(t.slotType(r.slot), QString::fromLatin1(r.type));
    }
}

TEST(TimetableEntryRecord, FullAndEmpty)
{
    const ValueMap full{{"day", "Monday"},   {"periodNumber", "3"},   {"subject", "Science"},   {"grade", "06-A"},
                        {"activity", "Lab"}, {"timetableId", "tt-1"}, {"timetableName", "Main"}};
    // timetableName is in the document but not among the expected values, so storing it in a
    // compared member would break the equality.
    EXPECT_EQ(TimetableEntry::fromFirestore(doc(full, "tt-1-Monday-3")),
              (TimetableEntry{"tt-1-Monday-3", "Monday", "3", "Science", "06-A", "Lab", "tt-1"}));
    EXPECT_EQ(TimetableEntry::fromFirestore(doc({}, "x")), (TimetableEntry{.id = "x"}));
}

TEST(LessonRecord, FullAndEmpty)
{
    const char *optional[] = {"competencyLevelId",
                              "unit",
                              "learningOutcomesCognitive",
                              "learningOutcomesAffective",
                              "learningOutcomesPsychomotor",
                              "teachingTechniques",
                              "teachingMaterials",
                              "plannedApproach",
                              "plannedTeacherActivities",
                              "plannedStudentActivities",
                              "plannedSummary",
                              "plannedEvaluation",
                              "plannedHomework",
                              "plannedAttachments",
                              "lessonPlan"};
    ValueMap full{{"title", "Plants"}, {"description", "Parts"}, {"requiredPeriods", 3}};
    // The value is the key's own name plus a mark, so a reader that mixes up two keys gives a
    // visibly wrong text. The checks below sample these keys; a key added to the list needs its
    // own line there to be compared.
    for (const char *k : optional)
        full.insert(k, QString::fromLatin1(k) + "!");
    const Lesson l = Lesson::fromFirestore(doc(full, "L1"));
    EXPECT_EQ(l.id, "L1");
    EXPECT_EQ(l.title, "Plants");
    EXPECT_EQ(l.requiredPeriods, 3);
    EXPECT_EQ(l.competencyLevelId, "competencyLevelId!");
    EXPECT_EQ(l.unit, "unit!");
    EXPECT_EQ(l.plannedAttachments, "plannedAttachments!");
    EXPECT_EQ(l.lessonPlan, "lessonPlan!");
    EXPECT_EQ(l.learningOutcomesPsychomotor, "learningOutcomesPsychomotor!");

    const Lesson empty = Lesson::fromFirestore(doc({}, "L2"));
    EXPECT_EQ(empty, (Lesson{.id = "L2"}));
    EXPECT_EQ(empty.requiredPeriods, 1);
    // A missing optional text stays unset. An empty string in its place would make the comparison
    // with the default Lesson fail.
    EXPECT_FALSE(empty.lessonPlan.has_value());
}

TEST(CatalogueRecords, FullAndEmpty)
{
    EXPECT_EQ(ZideveviGrade::fromFirestore(doc({{"name", "Grade 6"}, {"syllabusId", "s1"}, {"order", 6}}, "g6")),
              (ZideveviGrade{"g6", "Grade 6", "s1"}));
    EXPECT_EQ(ZideveviGrade::fromFirestore(doc({}, "g")), (ZideveviGrade{"g", "", ""}));
    EXPECT_EQ(ZideveviSubject::fromFirestore(doc({{"name", "Maths"}, {"syllabusId", "s1"}}, "m")),
              (ZideveviSubject{"m", "Maths", "s1"}));
    EXPECT_EQ(ZideveviSubject::fromFirestore(doc({}, "m")), (ZideveviSubject{"m", "", ""}));
    // The expected values of a term plan start with the name and hold no id, so doc() is called
    // without one.
    EXPECT_EQ(ZideveviTermPlan::fromFirestore(doc({{"name", "T1"},
                                                   {"year", 2025},
                                                   {"term", 2},
                                                   {"subjectId", "m"},
                                                   {"gradeId", "g6"},
                                                   {"lessonIds", ValueList{"a", "b"}}})),
              (ZideveviTermPlan{"T1", 2025, 2, "m", "g6", {"a", "b"}}));
    EXPECT_EQ(ZideveviTermPlan::fromFirestore(doc({})), ZideveviTermPlan{});
    EXPECT_EQ(Syllabus::fromFirestore(doc({{"name", "Local"}, {"order", 1}}, "s1")), (Syllabus{"s1", "Local"}));
    EXPECT_EQ(Syllabus::fromFirestore(doc({}, "s1")), (Syllabus{"s1", ""}));
}

TEST(UserProfileRecord, FullAndEmpty)
{
    // The document has more keys than there are expected values below; extra ones such as
    // schoolName must leave the profile unchanged.
    const ValueMap full{{"fullName", "Nimali Perera"},   {"userName", "nimali"},        {"email", "n@example.lk"},
                        {"photoUrl", "https://x/p.jpg"}, {"onboardingCompleted", true}, {"isAdmin", true},
                        {"schoolName", "ignored"}};
    EXPECT_EQ(UserProfile::fromFirestore(doc(full, "u1")),
              (UserProfile{"u1", "Nimali Perera", "nimali", "n@example.lk", "https://x/p.jpg", true}));
    EXPECT_EQ(UserProfile::fromFirestore(doc({}, "u1")), (UserProfile{.id = "u1"}));
}
