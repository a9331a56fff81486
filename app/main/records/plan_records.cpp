/*
 * Converts term plans, schedules, period logs and custom activities between stored maps and
 * records. Reading goes through a FieldReader named after the record, so a wrongly typed value
 * throws instead of taking a default. Whole documents start at FieldReader::document, which also
 * rejects a missing one, while nested records are read straight from their map. The write side
 * builds maps with the same keys; ids that come from the document itself are not written back.
 */
#include "main/records/plan_records.h"

#include "main/records/field_reader.h"

#include <QDate>

namespace korvane {

using namespace Qt::StringLiterals;

using records::FieldReader;
using records::orNull;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

namespace {
UserLesson userLessonFrom(const FieldReader &r)
{
    // The values fill UserLesson by position, so their order must follow the member order;
    // swapping two texts in the struct would still compile. UserLesson::fromMap and the lessons of
    // a term plan both come through here.
    return {r.text(u"id"_s, {}), r.text(u"title"_s, {}), r.text(u"description"_s, {}),
            r.integer(u"requiredPeriods"_s, 1)};
}
}  // namespace

UserLesson UserLesson::fromMap(const ValueMap &map) { return userLessonFrom(FieldReader("UserLesson", map)); }

ValueMap UserLesson::toMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("requiredPeriods"), requiredPeriods}};
}

Lesson UserLesson::toLesson() const
{
    // Naming the members leaves the remaining ones of Lesson at their defaults.
    return Lesson{.id = id, .title = title, .description = description, .requiredPeriods = requiredPeriods};
}

UserTermPlan UserTermPlan::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("UserTermPlan", doc);
    UserTermPlan p;
    // The id is the document's own; an "id" key in the data is not looked at.
    p.id = doc.id;
    p.name = r.text(u"name"_s, {});
    // The clock is read only for a plan without a year.
    const std::optional<qint64> year = r.optInteger(u"year"_s);
    p.year = year ? *year : QDate::currentDate().year();
    p.term = r.integer(u"term"_s, 1);
    p.subjectName = r.text(u"subjectName"_s, {});
    p.gradeName = r.text(u"gradeName"_s, {});
    // One malformed lesson fails the whole plan, and its fault carries the position, such as
    // "lessons[2].requiredPeriods".
    r.forEachMapInList(u"lessons"_s, [&p](const FieldReader &lesson) { p.lessons.append(userLessonFrom(lesson)); });
    p.timetableId = r.optText(u"timetableId"_s);
    p.timetableName = r.optText(u"timetableName"_s);
    return p;
}

ValueMap UserTermPlan::toFirestore() const
{
    ValueList lessonMaps;
    lessonMaps.reserve(lessons.size());
    for (const UserLesson &l : lessons)
        lessonMaps.append(l.toMap());
    ValueMap m{{QStringLiteral("name"), name},           {QStringLiteral("year"), year},
               {QStringLiteral("term"), term},           {QStringLiteral("subjectName"), subjectName},
               {QStringLiteral("gradeName"), gradeName}, {QStringLiteral("lessons"), lessonMaps}};
    // Without a timetable the two keys are left out rather than written as null; fromFirestore
    // reads both forms as none.
    if (timetableId)
        m.insert(QStringLiteral("timetableId"), *timetableId);
    if (timetableName)
        m.insert(QStringLiteral("timetableName"), *timetableName);
    // A marker that the server replaces with its own time on writing; the record has no member for
    // it, so reading a plan back drops it.
    m.insert(QStringLiteral("lastUpdatedAt"), cloud::FieldValue::serverTimestamp());
    return m;
}

UserSchedule UserSchedule::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("UserSchedule", doc);
    UserSchedule s;
    s.id = doc.id;
    s.userTimetableId = r.text(u"userTimetableId"_s, {});
    s.userTimetableName = r.text(u"userTimetableName"_s, {});
    s.termPlanId = r.text(u"termPlanId"_s, {});
    r.forEachMapInMap(u"scheduled_lessons"_s, [&s](const QString &partKey, const FieldReader &entry) {
        // Both fields are required: an entry without a date or period throws, and the schedule is
        // not returned without it. For the part key "L1-2" the fault names
        // "scheduled_lessons.L1-2.date". The key is stored whole, not split.
        s.scheduledLessons.insert(partKey,
                                  ScheduleEntry{entry.localDateTime(u"date"_s), entry.requiredInteger(u"period"_s)});
    });
    // These defaults repeat the member initialisers in UserSchedule and must be changed together
    // with them. They replace an absent or null name, not an empty one.
    s.planName = r.text(u"planName"_s, QStringLiteral("Unnamed Plan"));
    s.subjectName = r.text(u"subjectName"_s, QStringLiteral("Unknown Subject"));
    s.gradeName = r.text(u"gradeName"_s, QStringLiteral("Unknown Grade"));
    s.scheduleType = r.text(u"scheduleType"_s, QStringLiteral("master"));
    return s;
}

DailyLogEntry DailyLogEntry::fromFirestore(const ValueMap &map)
{
    // Takes a bare map, so there is no existence check; an empty map gives an incomplete entry
    // with empty notes and no optional texts.
    const FieldReader r("DailyLogEntry", map);
    DailyLogEntry e;
    e.status = r.text(u"status"_s, QStringLiteral("incomplete"));
    e.notes = r.text(u"notes"_s, {});
    e.lessonId = r.optText(u"lessonId"_s);
    e.lessonPartKey = r.optText(u"lessonPartKey"_s);
    e.assignment = r.optText(u"assignment"_s);
    e.teacherActivities = r.optText(u"teacherActivities"_s);
    e.studentActivities = r.optText(u"studentActivities"_s);
    e.summary = r.optText(u"summary"_s);
    e.observerNotes = r.optText(u"observerNotes"_s);
    return e;
}

ValueMap DailyLogEntry::toFirestore() const
{
    // An optional text that is none becomes null and reads back as none, while an empty text stays
    // an empty text, so the two remain distinct over a round trip.
    return {{QStringLiteral("status"), status},
            {QStringLiteral("notes"), notes},
            {QStringLiteral("lessonId"), orNull(lessonId)},
            {QStringLiteral("lessonPartKey"), orNull(lessonPartKey)},
            {QStringLiteral("assignment"), orNull(assignment)},
            {QStringLiteral("teacherActivities"), orNull(teacherActivities)},
            {QStringLiteral("studentActivities"), orNull(studentActivities)},
            {QStringLiteral("summary"), orNull(summary)},
            {QStringLiteral("observerNotes"), orNull(observerNotes)}};
}

CustomActivity CustomActivity::fromMap(const ValueMap &map)
{
    const FieldReader r("CustomActivity", map);
    // Filled by position as well, in the member order of CustomActivity. The duration must be
    // stored as an integer: a real 5.0 throws, and only an absent or null one becomes 5.
    return {r.text(u"name"_s, {}), r.text(u"description"_s, {}), r.text(u"type"_s, QStringLiteral("individual")),
            r.integer(u"duration"_s, 5), r.text(u"materials"_s, {})};
}

ValueMap CustomActivity::toMap() const
{
    // All five keys are written, so a default taken while reading becomes a stored value once the
    // activity is saved.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("description"), description},
            {QStringLiteral("type"), type},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("materials"), materials}};
}

}  // namespace korvane
