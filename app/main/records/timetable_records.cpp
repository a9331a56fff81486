#include "main/records/timetable_records.h"

#include "main/records/field_reader.h"

namespace korvane {

using records::FieldReader;

Timetable Timetable::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Timetable", doc);
    Timetable t;
    t.id = doc.id;
    t.name = r.text("name", {});
    t.periodsPerDay = r.integer("periodsPerDay", 0);
    t.schoolDays = r.texts("schoolDays");
    t.breakPeriods = r.texts("breakPeriods");
    t.periodDuration = r.integer("periodDuration", 0);
    t.startTime = r.text("startTime", {});
    t.attendancePeriods = r.texts("attendancePeriods");
    t.attendanceDuration = r.integer("attendanceDuration", 10);
    t.assemblyPeriods = r.texts("assemblyPeriods");
    t.assemblyDuration = r.integer("assemblyDuration", 20);
    t.slotDurations = r.truncatedIntMap("slotDurations");
    t.breakDurations = r.truncatedIntMap("breakDurations");
    return t;
}

qint64 Timetable::durationForSlot(int slot) const
{
    const QString key = QString::number(slot);
    if (const auto it = slotDurations.constFind(key); it != slotDurations.constEnd())
        return *it;
    if (attendancePeriods.contains(key))
        return attendanceDuration;
    if (assemblyPeriods.contains(key))
        return assemblyDuration;
    if (breakPeriods.contains(key))
        return breakDurations.value(key, periodDuration);
    return periodDuration;
}

QString Timetable::slotType(int slot) const
{
    const QString key = QString::number(slot);
    if (breakPeriods.contains(key))
        return QStringLiteral("break");
    if (attendancePeriods.contains(key))
        return QStringLiteral("attendance");
    if (assemblyPeriods.contains(key))
        return QStringLiteral("assembly");
    return QStringLiteral("period");
}

TimetableEntry TimetableEntry::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("TimetableEntry", doc);
    TimetableEntry e;
    e.id = doc.id;
    e.day = r.text("day", {});
    e.periodNumber = r.text("periodNumber", {});
    e.subject = r.text("subject", {});
    e.grade = r.text("grade", {});
    e.activity = r.optText("activity");
    e.timetableId = r.text("timetableId", {});
    r.checkText("timetableName");
    return e;
}

Lesson Lesson::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Lesson", doc);
    Lesson l;
    l.id = doc.id;
    l.title = r.text("title", {});
    l.description = r.text("description", {});
    l.requiredPeriods = r.integer("requiredPeriods", 1);
    l.competencyLevelId = r.optText("competencyLevelId");
    l.unit = r.optText("unit");
    l.learningOutcomesCognitive = r.optText("learningOutcomesCognitive");
    l.learningOutcomesAffective = r.optText("learningOutcomesAffective");
    l.learningOutcomesPsychomotor = r.optText("learningOutcomesPsychomotor");
    l.teachingTechniques = r.optText("teachingTechniques");
    l.teachingMaterials = r.optText("teachingMaterials");
    l.plannedApproach = r.optText("plannedApproach");
    l.plannedTeacherActivities = r.optText("plannedTeacherActivities");
    l.plannedStudentActivities = r.optText("plannedStudentActivities");
    l.plannedSummary = r.optText("plannedSummary");
    l.plannedEvaluation = r.optText("plannedEvaluation");
    l.plannedHomework = r.optText("plannedHomework");
    l.plannedAttachments = r.optText("plannedAttachments");
    l.lessonPlan = r.optText("lessonPlan");
    return l;
}

ZideveviGrade ZideveviGrade::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ZideveviGrade", doc);
    ZideveviGrade g{doc.id, r.text("name", {}), r.text("syllabusId", {})};
    r.checkInteger("order");
    return g;
}

ZideveviSubject ZideveviSubject::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ZideveviSubject", doc);
    return {doc.id, r.text("name", {}), r.text("syllabusId", {})};
}

ZideveviTermPlan ZideveviTermPlan::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ZideveviTermPlan", doc);
    ZideveviTermPlan p;
    p.name = r.text("name", {});
    p.year = r.integer("year", 0);
    p.term = r.integer("term", 0);
    p.subjectId = r.text("subjectId", {});
    p.gradeId = r.text("gradeId", {});
    p.lessonIds = r.texts("lessonIds");
    return p;
}

Syllabus Syllabus::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Syllabus", doc);
    Syllabus s{doc.id, r.text("name", {})};
    r.checkInteger("order");
    return s;
}

UserProfile UserProfile::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("UserProfile", doc);
    UserProfile p;
    p.id = doc.id;
    p.fullName = r.optText("fullName");
    p.userName = r.optText("userName");
    p.email = r.optText("email");
    p.photoUrl = r.optText("photoUrl");
    p.onboardingCompleted = r.truth("onboardingCompleted", false);
    r.checkTruth("isAdmin");
    return p;
}

}  // namespace korvane
