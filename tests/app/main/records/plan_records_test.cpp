/*
 * Reads stored documents and maps into planning records, writes them back and compares the two
 * directions. Each record is tried with filled and with empty input, which fixes both the key
 * names and the defaults. Writers are checked by their exact key set first, then by reading their
 * output again. Optional fields follow two conventions here: term plans leave out an absent
 * timetable, while daily log entries store null.
 */
#include "main/records/keys.h"
#include "main/records/plan_records.h"

#include "record_fixture.h"

using namespace korvane;
using namespace korvane::test;

TEST(UserTermPlanRecord, FullDocument)
{
    // The second lesson is an empty map: it is not skipped but becomes a lesson with empty texts
    // and one required period.
    const ValueMap data{
        {"name", "Science T1"},
        {"year", 2025},
        {"term", 2},
        {"subjectName", "Science"},
        {"gradeName", "06"},
        {"lessons",
         ValueList{ValueMap{{"id", "17-0"}, {"title", "Plants"}, {"description", "d"}, {"requiredPeriods", 2}},
                   ValueMap{}}},
        {"timetableId", "tt-1"},
        {"timetableName", "Main"}};
    const UserTermPlan p = UserTermPlan::fromFirestore(doc(data, "p1"));
    EXPECT_EQ(p, (UserTermPlan{"p1",
                               "Science T1",
                               2025,
                               2,
                               "Science",
                               "06",
                               {{"17-0", "Plants", "d", 2}, {"", "", "", 1}},
                               "tt-1",
                               "Main"}));
}

TEST(UserTermPlanRecord, EmptyDocument)
{
    const UserTermPlan p = UserTermPlan::fromFirestore(doc({}, "p1"));
    // The default year is the current one, so the expected value is worked out at run time instead
    // of being written as a number.
    EXPECT_EQ(p, (UserTermPlan{.id = "p1", .year = QDate::currentDate().year()}));
    EXPECT_EQ(p.term, 1);
}

TEST(UserTermPlanRecord, ToFirestoreWritesTimetableOnlyWhenPresent)
{
    UserTermPlan p{"p1", "Plan", 2024, 3, "Maths", "07", {{"a-b", "T", "D", 4}}, "tt-9", "Second"};
    ValueMap m = p.toFirestore();
    // The record id is not among the written keys; it belongs to the document, which is why the
    // read below passes p1 again.
    EXPECT_EQ(keysOf(m), (QSet<QString>{"name", "year", "term", "subjectName", "gradeName", "lessons", "timetableId",
                                        "timetableName", "lastUpdatedAt"}));
    EXPECT_TRUE(isServerTime(m["lastUpdatedAt"]));
    EXPECT_EQ(m["lessons"], Value(ValueList{p.lessons[0].toMap()}));
    // The map now also holds the lastUpdatedAt marker, and reading must tolerate it without
    // changing the record.
    EXPECT_EQ(UserTermPlan::fromFirestore(doc(m, "p1")), p);

    // Clearing both optionals must remove the keys altogether. A null value would fail the
    // contains checks below.
    p.timetableId.reset();
    p.timetableName.reset();
    m = p.toFirestore();
    EXPECT_FALSE(m.contains("timetableId"));
    EXPECT_FALSE(m.contains("timetableName"));
    EXPECT_EQ(UserTermPlan::fromFirestore(doc(m, "p1")), p);
}

TEST(UserLessonRecord, MapRoundTrip)
{
    const UserLesson l{"1700000000000_3", "Title", "Desc", 3};
    const ValueMap m = l.toMap();
    EXPECT_EQ(keysOf(m), (QSet<QString>{"id", "title", "description", "requiredPeriods"}));
    EXPECT_TRUE(m["requiredPeriods"].isInt());
    EXPECT_EQ(UserLesson::fromMap(m), l);
    EXPECT_EQ(UserLesson::fromMap({}), (UserLesson{"", "", "", 1}));

    // The fields of Lesson not named here are expected to keep their defaults after the
    // conversion.
    const Lesson asLesson = l.toLesson();
    EXPECT_EQ(asLesson, (Lesson{.id = l.id, .title = l.title, .description = l.description, .requiredPeriods = 3}));
}

TEST(UserScheduleRecord, FullAndEmpty)
{
    const QDateTime placed = local(2025, 6, 2);
    // Unlike its neighbours, the scheduled_lessons key is written with an underscore. Its map is
    // keyed by lesson part, so a-b-2 means part 2 of lesson a-b.
    const ValueMap data{{"userTimetableId", "tt-1"},
                        {"userTimetableName", "Main"},
                        {"termPlanId", "p1"},
                        {"scheduled_lessons", ValueMap{{"a-b-2", ValueMap{{"date", ts(placed)}, {"period", 3}}}}},
                        {"planName", "Plan"},
                        {"subjectName", "Maths"},
                        {"gradeName", "07"},
                        {"scheduleType", "manual"},
                        {"lastUpdatedAt", ts(placed)}};
    const UserSchedule s = UserSchedule::fromFirestore(doc(data, "s1"));
    EXPECT_EQ(s,
              (UserSchedule{
                  "s1", "tt-1", "Main", "p1", {{"a-b-2", ScheduleEntry{placed, 3}}}, "Plan", "Maths", "07", "manual"}));
    // QDateTime equality compares instants, so the comparison above would also accept a UTC value;
    // the time spec needs its own check.
    EXPECT_EQ(s.scheduledLessons["a-b-2"].date.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(splitLessonPartKey(s.scheduledLessons.firstKey()), (LessonPart{"a-b", "2"}));

    const UserSchedule empty = UserSchedule::fromFirestore(doc({}, "s2"));
    EXPECT_EQ(empty, UserSchedule{.id = "s2"});
    // Comparing with a default-built record cannot show what the defaults are, so the two texts
    // are spelled out.
    EXPECT_EQ(empty.planName, "Unnamed Plan");
    EXPECT_EQ(empty.scheduleType, "master");
}

TEST(DailyLogEntryRecord, RoundTripAndNulls)
{
    const DailyLogEntry full{"completed", "ok", "L1", "L1-2", "hw", "ta", "sa", "sum", "obs"};
    const ValueMap m = full.toFirestore();
    EXPECT_EQ(keysOf(m), (QSet<QString>{"status", "notes", "lessonId", "lessonPartKey", "assignment",
                                        "teacherActivities", "studentActivities", "summary", "observerNotes"}));
    EXPECT_EQ(DailyLogEntry::fromFirestore(m), full);

    const DailyLogEntry bare = DailyLogEntry::fromFirestore({});
    EXPECT_EQ(bare, DailyLogEntry{});
    EXPECT_EQ(bare.status, "incomplete");
    const ValueMap written = bare.toFirestore();
    // An entry without a lesson still writes nine keys, with null for the lesson fields.
    EXPECT_EQ(written.size(), 9);
    EXPECT_TRUE(written.contains("lessonId") && written["lessonId"].isNull());
    EXPECT_TRUE(written.contains("lessonPartKey") && written["lessonPartKey"].isNull());
    // Reading null has to give the same record as reading a missing key, or an untouched entry
    // would change after one save.
    EXPECT_EQ(DailyLogEntry::fromFirestore(written), bare);
}

TEST(CustomActivityRecord, RoundTripAndDefaults)
{
    const CustomActivity a{"Quiz", "Short quiz", "assessment", 12, "paper"};
    const ValueMap m = a.toMap();
    EXPECT_EQ(keysOf(m), (QSet<QString>{"name", "description", "type", "duration", "materials"}));
    // Equality after a round trip would not show the stored number kind, so the integer is checked
    // separately.
    EXPECT_TRUE(m["duration"].isInt());
    EXPECT_EQ(CustomActivity::fromMap(m), a);
    EXPECT_EQ(CustomActivity::fromMap({}), (CustomActivity{"", "", "individual", 5, ""}));
}
