// Every converter fails as a whole on a wrong type, a real number in an integer
// key, a missing required value and a document that does not exist.
#include "main/records/calendar_records.h"
#include "main/records/plan_records.h"
#include "main/records/record_error.h"
#include "main/records/staff_community_records.h"
#include "main/records/timetable_records.h"

#include "record_fixture.h"

#include <functional>

using namespace korvane;
using namespace korvane::test;

namespace {

using Convert = std::function<void(const cloud::DocumentSnapshot &)>;

// Wraps a record's converter in one common function type so that records of different classes can
// share a table. The result is thrown away, because these tests look at nothing but the exception.
template <typename R>
Convert fromDoc()
{
    return [](const cloud::DocumentSnapshot &d) { (void)R::fromFirestore(d); };
}
// For records converted from a bare field map. They receive the snapshot's data without the
// snapshot, so they cannot tell whether the document exists.
template <typename R>
Convert fromMap()
{
    return [](const cloud::DocumentSnapshot &d) { (void)R::fromMap(d.data); };
}
// This converter also takes the terms, so it does not fit fromDoc. An empty list is enough, as the
// terms play no part in these failures.
const Convert calendar = [](const cloud::DocumentSnapshot &d) { (void)SchoolCalendar::fromFirestore(d, {}); };
// Despite its name, this converter takes the field map and not the snapshot, so fromDoc cannot
// wrap it.
const Convert logEntry = [](const cloud::DocumentSnapshot &d) { (void)DailyLogEntry::fromFirestore(d.data); };
// Chat messages likewise come from a plain map, under yet another function name.
const Convert chat = [](const cloud::DocumentSnapshot &d) { (void)ChatMessage::fromJson(d.data); };

// A valid time for all cases, so that a date field is at fault only where a case makes it so. It
// is initialised before the table because it stands above it; keep that order, since the table
// copies its value.
const Value kTime = ts(QDateTime(QDate(2025, 3, 5), QTime(8, 0)));

// One document with a single fault in it and the key the error has to name. With two faults, the
// result would depend on the order in which the converter reads its keys.
struct Case {
    // Shown in the trace when a case fails, so it should tell apart cases that share a record and
    // a key.
    const char *label;
    Convert convert;
    ValueMap data;
    // Written as a path from the top of the document: a list element as [index], a map entry after
    // a dot. The period of placement L-1 is scheduled_lessons.L-1.period, and that of the first
    // lesson is lessons[0].requiredPeriods.
    const char *key;  // the key the error names
};

// This and the builders below give the smallest document that their record accepts. A case then
// removes or replaces one field through without() or with(), so no other required field can be the
// cause. When a record gains a required field, its builder needs it as well, or its cases will
// name the wrong key.
ValueMap term() { return {{"startDate", kTime}, {"endDate", kTime}}; }
ValueMap leave() { return {{"leaveDateFrom", kTime}, {"leaveDateTo", kTime}}; }
ValueMap cover() { return {{"originalScheduledDate", kTime}, {"suggestedDate", kTime}}; }
// The time is a plain integer here, unlike the timestamp values of the other records.
ValueMap chatMessage() { return {{"text", "hi"}, {"isUser", false}, {"timestamp", 1}}; }
ValueMap item() { return {{"uploadedAt", kTime}}; }
ValueMap purchase() { return {{"transactionDate", kTime}}; }
// Takes any value and not just a map, so that one case can put a number where the placement
// belongs. Another entry could not hide the fault, because L-1 is the only one.
ValueMap placement(const Value &entry) { return {{"scheduled_lessons", ValueMap{{"L-1", entry}}}}; }

// A whole number stored as a real fails too: 40.0 is refused for periodDuration, so the stored
// type decides and not the value. Keys labelled unkept are expected to be checked like the rest.
// An explicit null counts as missing for a holiday's date. A timestamp field refuses an integer,
// while a chat message's time needs one and also has a range. An error inside a list or map names
// the exact element, but a wrong container names just the container.
const Case kCases[] = {
    // Timetable
    {"text in integer", fromDoc<Timetable>(), {{"periodsPerDay", "8"}}, "periodsPerDay"},
    {"real in integer", fromDoc<Timetable>(), {{"periodDuration", 40.0}}, "periodDuration"},
    {"real in attendance length", fromDoc<Timetable>(), {{"attendanceDuration", 10.5}}, "attendanceDuration"},
    {"number in day list", fromDoc<Timetable>(), {{"schoolDays", ValueList{"Monday", 2}}}, "schoolDays[1]"},
    {"null in slot list", fromDoc<Timetable>(), {{"breakPeriods", ValueList{Value()}}}, "breakPeriods[0]"},
    {"list not a list", fromDoc<Timetable>(), {{"assemblyPeriods", "2"}}, "assemblyPeriods"},
    {"text slot length", fromDoc<Timetable>(), {{"slotDurations", ValueMap{{"2", "45"}}}}, "slotDurations.2"},
    {"infinite break length", fromDoc<Timetable>(), {{"breakDurations", ValueMap{{"4", qInf()}}}}, "breakDurations.4"},
    {"lengths not a map", fromDoc<Timetable>(), {{"slotDurations", ValueList{}}}, "slotDurations"},
    // TimetableEntry
    {"number in subject", fromDoc<TimetableEntry>(), {{"subject", 5}}, "subject"},
    {"number in unkept timetableName", fromDoc<TimetableEntry>(), {{"timetableName", 3}}, "timetableName"},
    {"bool in activity", fromDoc<TimetableEntry>(), {{"activity", true}}, "activity"},
    // Lesson and catalogue
    {"real requiredPeriods", fromDoc<Lesson>(), {{"requiredPeriods", 2.0}}, "requiredPeriods"},
    {"number in lesson plan", fromDoc<Lesson>(), {{"lessonPlan", 1}}, "lessonPlan"},
    {"text in unkept grade order", fromDoc<ZideveviGrade>(), {{"order", "1"}}, "order"},
    {"real in unkept syllabus order", fromDoc<Syllabus>(), {{"order", 1.0}}, "order"},
    {"number in subject name", fromDoc<ZideveviSubject>(), {{"name", 1}}, "name"},
    {"real term of master plan", fromDoc<ZideveviTermPlan>(), {{"term", 1.0}}, "term"},
    {"number in lesson ids", fromDoc<ZideveviTermPlan>(), {{"lessonIds", ValueList{1}}}, "lessonIds[0]"},
    // UserProfile
    {"text in onboarding flag", fromDoc<UserProfile>(), {{"onboardingCompleted", "yes"}}, "onboardingCompleted"},
    {"text in unkept isAdmin", fromDoc<UserProfile>(), {{"isAdmin", "true"}}, "isAdmin"},
    // Plans, schedules, logs
    {"real plan year", fromDoc<UserTermPlan>(), {{"year", 2025.0}}, "year"},
    {"lesson not a map", fromDoc<UserTermPlan>(), {{"lessons", ValueList{"x"}}}, "lessons[0]"},
    {"real periods in lesson",
     fromDoc<UserTermPlan>(),
     {{"lessons", ValueList{ValueMap{{"requiredPeriods", 1.5}}}}},
     "lessons[0].requiredPeriods"},
    {"number timetable id", fromDoc<UserTermPlan>(), {{"timetableId", 4}}, "timetableId"},
    {"user lesson title", fromMap<UserLesson>(), {{"title", 4}}, "title"},
    {"placement lacks period", fromDoc<UserSchedule>(), placement(ValueMap{{"date", kTime}}),
     "scheduled_lessons.L-1.period"},
    {"placement lacks date", fromDoc<UserSchedule>(), placement(ValueMap{{"period", 2}}), "scheduled_lessons.L-1.date"},
    {"placement real period", fromDoc<UserSchedule>(), placement(ValueMap{{"date", kTime}, {"period", 2.0}}),
     "scheduled_lessons.L-1.period"},
    {"placement text date", fromDoc<UserSchedule>(), placement(ValueMap{{"date", "2025-03-05"}, {"period", 2}}),
     "scheduled_lessons.L-1.date"},
    {"placement not a map", fromDoc<UserSchedule>(), placement(Value(3)), "scheduled_lessons.L-1"},
    {"number schedule type", fromDoc<UserSchedule>(), {{"scheduleType", 1}}, "scheduleType"},
    {"number in log notes", logEntry, {{"notes", 1}}, "notes"},
    {"bool in log summary", logEntry, {{"summary", false}}, "summary"},
    {"real activity duration", fromMap<CustomActivity>(), {{"duration", 5.0}}, "duration"},
    // Calendar
    {"real calendar year", calendar, {{"year", 2025.5}}, "year"},
    {"number calendar name", calendar, {{"name", 1}}, "name"},
    {"term lacks start", fromDoc<SchoolTerm>(), without(term(), "startDate"), "startDate"},
    {"term text end", fromDoc<SchoolTerm>(), with(term(), "endDate", "2025"), "endDate"},
    {"break lacks end", fromDoc<SchoolTerm>(), with(term(), "midTermBreaks", ValueList{ValueMap{{"start", kTime}}}),
     "midTermBreaks[0].end"},
    {"break not a map", fromDoc<SchoolTerm>(), with(term(), "midTermBreaks", ValueList{kTime}), "midTermBreaks[0]"},
    {"holiday lacks date", fromDoc<Holiday>(), {{"name", "x"}}, "date"},
    {"holiday null date", fromDoc<Holiday>(), {{"date", Value()}}, "date"},
    {"holiday millis date", fromDoc<Holiday>(), {{"date", qint64(1'700'000'000'000)}}, "date"},
    {"vacation lacks end", fromDoc<VacationPeriod>(), {{"startDate", kTime}}, "endDate"},
    {"event lacks date", fromDoc<SchoolEvent>(), {{"eventName", "x"}}, "eventDate"},
    {"event text canTeach", fromDoc<SchoolEvent>(), {{"eventDate", kTime}, {"canTeach", "no"}}, "canTeach"},
    // Staff
    {"leave lacks end", fromDoc<LeaveRecord>(), without(leave(), "leaveDateTo"), "leaveDateTo"},
    {"leave real days", fromDoc<LeaveRecord>(), with(leave(), "leaveDays", 2.0), "leaveDays"},
    {"leave number in unkept userId", fromDoc<LeaveRecord>(), with(leave(), "userId", 7), "userId"},
    {"appointment lacks date", fromDoc<Appointment>(), {{"title", "x"}}, "date"},
    {"number role", fromDoc<Responsibility>(), {{"roleName", 1}}, "roleName"},
    {"relief lacks date", fromDoc<ReliefDuty>(), {{"period", "1"}}, "date"},
    {"relief number period", fromDoc<ReliefDuty>(), {{"date", kTime}, {"period", 1}}, "period"},
    {"cover lacks suggestion", fromDoc<LessonCoveragePlan>(), without(cover(), "suggestedDate"), "suggestedDate"},
    {"cover number in unkept status", fromDoc<LessonCoveragePlan>(), with(cover(), "status", 1), "status"},
    {"cover number in unkept part key", fromDoc<LessonCoveragePlan>(), with(cover(), "incompleteLessonPartKey", 1),
     "incompleteLessonPartKey"},
    {"student text dob", fromDoc<Student>(), {{"dob", "2014-02-03"}}, "dob"},
    // Community
    {"notification lacks time", fromDoc<NotificationRecord>(), {{"title", "x"}}, "timestamp"},
    {"notification text isRead", fromDoc<NotificationRecord>(), {{"timestamp", kTime}, {"isRead", "1"}}, "isRead"},
    {"chat lacks text", chat, without(chatMessage(), "text"), "text"},
    {"chat lacks isUser", chat, without(chatMessage(), "isUser"), "isUser"},
    {"chat lacks time", chat, without(chatMessage(), "timestamp"), "timestamp"},
    {"chat real time", chat, with(chatMessage(), "timestamp", 1.0), "timestamp"},
    {"chat time out of range", chat, with(chatMessage(), "timestamp", qint64(8'640'000'000'000'001)), "timestamp"},
    {"item lacks upload time", fromDoc<MarketplaceItem>(), {}, "uploadedAt"},
    {"item text price", fromDoc<MarketplaceItem>(), with(item(), "price", "500"), "price"},
    {"item real download count", fromDoc<MarketplaceItem>(), with(item(), "downloadCount", 1.0), "downloadCount"},
    {"item text rating", fromDoc<MarketplaceItem>(), with(item(), "rating", "4"), "rating"},
    {"item number tag", fromDoc<MarketplaceItem>(), with(item(), "tags", ValueList{"a", 1}), "tags[1]"},
    {"item text isActive", fromDoc<MarketplaceItem>(), with(item(), "isActive", "true"), "isActive"},
    {"purchase lacks date", fromDoc<MarketplaceTransaction>(), {}, "transactionDate"},
    {"purchase text amount", fromDoc<MarketplaceTransaction>(), with(purchase(), "appCommission", "5"),
     "appCommission"},
    {"purchase number download date", fromDoc<MarketplaceTransaction>(), with(purchase(), "downloadDate", 5),
     "downloadDate"},
};

}  // namespace

// Every case runs even after one has failed, since the checks in the loop are not fatal.
TEST(ConversionFailures, EachBadValueFailsTheWholeConversionAndNamesItsKey)
{
    for (const Case &c : kCases) {
        // Adds the label to any failure in this round; without it the table's rows could not be
        // told apart.
        SCOPED_TRACE(c.label);
        // Only RecordError is caught. An exception of another type leaves the loop and fails the
        // test, so a converter may not let a lower-level error through.
        try {
            // doc() makes an existing document even from an empty map, so the cases without data
            // fail on their missing key and not on a missing document.
            c.convert(doc(c.data));
            // Reached when the converter accepted the bad value.
            ADD_FAILURE() << "converted without error";
        } catch (const RecordError &e) {
            // Comparing the key, and not just catching the error, shows that the conversion failed
            // for the intended reason.
            EXPECT_EQ(e.key(), QString::fromLatin1(c.key)) << e.what();
        }
    }
}

// Covers converters that receive the snapshot. UserLesson, CustomActivity, DailyLogEntry and
// ChatMessage are left out because they are given only the fields, which do not say whether the
// document exists.
TEST(ConversionFailures, DocumentsThatDoNotExistFail)
{
    // The text is the record name the error has to carry, and it matches the class name. The list
    // is kept by hand, so a new converter that takes a snapshot has to be added here to be
    // covered.
    const std::pair<const char *, Convert> converters[] = {
        {"Timetable", fromDoc<Timetable>()},
        {"TimetableEntry", fromDoc<TimetableEntry>()},
        {"Lesson", fromDoc<Lesson>()},
        {"ZideveviGrade", fromDoc<ZideveviGrade>()},
        {"ZideveviSubject", fromDoc<ZideveviSubject>()},
        {"ZideveviTermPlan", fromDoc<ZideveviTermPlan>()},
        {"Syllabus", fromDoc<Syllabus>()},
        {"UserProfile", fromDoc<UserProfile>()},
        {"UserTermPlan", fromDoc<UserTermPlan>()},
        {"UserSchedule", fromDoc<UserSchedule>()},
        {"SchoolCalendar", calendar},
        {"SchoolTerm", fromDoc<SchoolTerm>()},
        {"Holiday", fromDoc<Holiday>()},
        {"VacationPeriod", fromDoc<VacationPeriod>()},
        {"SchoolEvent", fromDoc<SchoolEvent>()},
        {"LeaveRecord", fromDoc<LeaveRecord>()},
        {"Appointment", fromDoc<Appointment>()},
        {"Responsibility", fromDoc<Responsibility>()},
        {"ReliefDuty", fromDoc<ReliefDuty>()},
        {"LessonCoveragePlan", fromDoc<LessonCoveragePlan>()},
        {"Student", fromDoc<Student>()},
        {"NotificationRecord", fromDoc<NotificationRecord>()},
        {"MarketplaceItem", fromDoc<MarketplaceItem>()},
        {"MarketplaceTransaction", fromDoc<MarketplaceTransaction>()},
    };
    for (const auto &[name, convert] : converters) {
        SCOPED_TRACE(name);
        try {
            // The records whose fields all have defaults matter most here: an empty Timetable
            // would convert, so the existence check has to come before the fields are read.
            convert(missingDoc("gone"));
            ADD_FAILURE() << "converted a missing document";
        } catch (const RecordError &e) {
            // The record name is checked instead of the key, since no single field is at fault. It
            // also shows that each converter reports itself and not another class.
            EXPECT_EQ(e.record(), QString::fromLatin1(name));
            // Looks for a fragment, so the rest of the message may change without breaking the
            // test.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("does not exist")) << e.what();
        }
    }
}
