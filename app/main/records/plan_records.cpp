#include "main/records/plan_records.h"

#include "main/records/field_reader.h"

#include <QDate>

namespace korvane {

using records::FieldReader;
using records::orNull;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

namespace {
UserLesson userLessonFrom(const FieldReader &r)
{
    return {r.text("id", {}), r.text("title", {}), r.text("description", {}), r.integer("requiredPeriods", 1)};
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
    return Lesson{.id = id, .title = title, .description = description, .requiredPeriods = requiredPeriods};
}

UserTermPlan UserTermPlan::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("UserTermPlan", doc);
    UserTermPlan p;
    p.id = doc.id;
    p.name = r.text("name", {});
    p.year = r.integer("year", QDate::currentDate().year());
    p.term = r.integer("term", 1);
    p.subjectName = r.text("subjectName", {});
    p.gradeName = r.text("gradeName", {});
    const ValueList lessons = r.list("lessons");
    p.lessons.reserve(lessons.size());
    for (qsizetype i = 0; i < lessons.size(); ++i) {
        const QString where = QStringLiteral("lessons[%1]").arg(i);
        if (!lessons[i].isMap())
            r.fail(where, QStringLiteral("must be a map"));
        p.lessons.append(userLessonFrom(FieldReader("UserTermPlan", lessons[i].map(), where + QLatin1Char('.'))));
    }
    p.timetableId = r.optText("timetableId");
    p.timetableName = r.optText("timetableName");
    return p;
}

ValueMap UserTermPlan::toFirestore() const
{
    ValueList lessonMaps;
    lessonMaps.reserve(lessons.size());
    for (const UserLesson &l : lessons)
        lessonMaps.append(l.toMap());
    ValueMap m{{QStringLiteral("name"), name},
               {QStringLiteral("year"), year},
               {QStringLiteral("term"), term},
               {QStringLiteral("subjectName"), subjectName},
               {QStringLiteral("gradeName"), gradeName},
               {QStringLiteral("lessons"), lessonMaps}};
    if (timetableId)
        m.insert(QStringLiteral("timetableId"), *timetableId);
    if (timetableName)
        m.insert(QStringLiteral("timetableName"), *timetableName);
    m.insert(QStringLiteral("lastUpdatedAt"), cloud::FieldValue::serverTimestamp());
    return m;
}

UserSchedule UserSchedule::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("UserSchedule", doc);
    UserSchedule s;
    s.id = doc.id;
    s.userTimetableId = r.text("userTimetableId", {});
    s.userTimetableName = r.text("userTimetableName", {});
    s.termPlanId = r.text("termPlanId", {});
    const ValueMap placed = r.map("scheduled_lessons");
    for (auto it = placed.constBegin(); it != placed.constEnd(); ++it) {
        const QString where = QStringLiteral("scheduled_lessons.") + it.key();
        if (!it->isMap())
            r.fail(where, QStringLiteral("must be a map"));
        const FieldReader entry("UserSchedule", it->map(), where + QLatin1Char('.'));
        s.scheduledLessons.insert(it.key(), ScheduleEntry{entry.localDateTime("date"), entry.requiredInteger("period")});
    }
    s.planName = r.text("planName", QStringLiteral("Unnamed Plan"));
    s.subjectName = r.text("subjectName", QStringLiteral("Unknown Subject"));
    s.gradeName = r.text("gradeName", QStringLiteral("Unknown Grade"));
    s.scheduleType = r.text("scheduleType", QStringLiteral("master"));
    return s;
}

DailyLogEntry DailyLogEntry::fromFirestore(const ValueMap &map)
{
    const FieldReader r("DailyLogEntry", map);
    DailyLogEntry e;
    e.status = r.text("status", QStringLiteral("incomplete"));
    e.notes = r.text("notes", {});
    e.lessonId = r.optText("lessonId");
    e.lessonPartKey = r.optText("lessonPartKey");
    e.assignment = r.optText("assignment");
    e.teacherActivities = r.optText("teacherActivities");
    e.studentActivities = r.optText("studentActivities");
    e.summary = r.optText("summary");
    e.observerNotes = r.optText("observerNotes");
    return e;
}

ValueMap DailyLogEntry::toFirestore() const
{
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
    return {r.text("name", {}), r.text("description", {}), r.text("type", QStringLiteral("individual")),
            r.integer("duration", 5), r.text("materials", {})};
}

ValueMap CustomActivity::toMap() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("description"), description},
            {QStringLiteral("type"), type},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("materials"), materials}};
}

}  // namespace korvane
