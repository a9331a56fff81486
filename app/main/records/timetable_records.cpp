/*
 * Reads the timetable, lesson, catalogue and profile records from Firestore documents and answers
 * two questions about a timetable slot: how long it lasts and what kind it is. The larger records
 * are filled field by field, the small ones through braced lists that follow the declaration
 * order. Some keys are only checked and have no field, so their values end here. The slot methods
 * use nothing but the lists and maps loaded by Timetable::fromFirestore, in which a slot number is
 * a text.
 */
#include "main/records/timetable_records.h"

#include "main/records/field_reader.h"

namespace korvane {

using namespace Qt::StringLiterals;

using records::FieldReader;

Timetable Timetable::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Timetable", doc);
    // Filled by name, so the order of these lines is free, unlike in the records built by a braced
    // list.
    Timetable t;
    t.id = doc.id;
    t.name = r.text(u"name"_s, {});
    t.periodsPerDay = r.integer(u"periodsPerDay"_s, 0);
    t.schoolDays = r.texts(u"schoolDays"_s);
    t.breakPeriods = r.texts(u"breakPeriods"_s);
    t.periodDuration = r.integer(u"periodDuration"_s, 0);
    t.startTime = r.text(u"startTime"_s, {});
    t.attendancePeriods = r.texts(u"attendancePeriods"_s);
    // The 10 here and the 20 for assemblies repeat the defaults of the struct; change them in both
    // places.
    t.attendanceDuration = r.integer(u"attendanceDuration"_s, 10);
    t.assemblyPeriods = r.texts(u"assemblyPeriods"_s);
    t.assemblyDuration = r.integer(u"assemblyDuration"_s, 20);
    t.slotDurations = r.truncatedIntMap(u"slotDurations"_s);
    t.breakDurations = r.truncatedIntMap(u"breakDurations"_s);
    return t;
}

qint64 Timetable::durationForSlot(int slot) const
{
    // The lists and maps hold slot numbers as texts, so the number is converted first. Slot 4
    // matches "4" but not "04".
    const QString key = QString::number(slot);
    // The slot's own length wins over everything below. Looking for the entry instead of its value
    // tells a missing slot from a stored 0, which is returned as 0.
    if (const auto it = slotDurations.constFind(key); it != slotDurations.constEnd())
        return *it;
    // The first list that holds the slot decides, so the order of these tests matters for a slot
    // found in more than one.
    if (attendancePeriods.contains(key))
        return attendanceDuration;
    if (assemblyPeriods.contains(key))
        return assemblyDuration;
    // A break without a length of its own lasts as long as a period. With periodDuration 40 and
    // breakDurations {"4": 20}, break slot 4 takes 20 minutes and break slot 7 takes 40.
    if (breakPeriods.contains(key))
        return breakDurations.value(key, periodDuration);
    // slot is not compared with periodsPerDay, so a number found in no list or map also gets the
    // normal length.
    return periodDuration;
}

QString Timetable::slotType(int slot) const
{
    const QString key = QString::number(slot);
    // Breaks are tested first: a slot listed as both break and assembly is a "break".
    // slotDurations plays no part, as a special length does not change the kind.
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
    e.day = r.text(u"day"_s, {});
    e.periodNumber = r.text(u"periodNumber"_s, {});
    e.subject = r.text(u"subject"_s, {});
    e.grade = r.text(u"grade"_s, {});
    e.activity = r.optText(u"activity"_s);
    e.timetableId = r.text(u"timetableId"_s, {});
    // The name is checked but not kept; a cell is tied to its timetable by timetableId alone.
    r.checkText(u"timetableName"_s);
    return e;
}

Lesson Lesson::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Lesson", doc);
    Lesson l;
    l.id = doc.id;
    l.title = r.text(u"title"_s, {});
    l.description = r.text(u"description"_s, {});
    // Falls back to 1 rather than 0, so a lesson without the key still takes up a period when
    // periods are added up.
    l.requiredPeriods = r.integer(u"requiredPeriods"_s, 1);
    l.competencyLevelId = r.optText(u"competencyLevelId"_s);
    l.unit = r.optText(u"unit"_s);
    l.learningOutcomesCognitive = r.optText(u"learningOutcomesCognitive"_s);
    l.learningOutcomesAffective = r.optText(u"learningOutcomesAffective"_s);
    l.learningOutcomesPsychomotor = r.optText(u"learningOutcomesPsychomotor"_s);
    l.teachingTechniques = r.optText(u"teachingTechniques"_s);
    l.teachingMaterials = r.optText(u"teachingMaterials"_s);
    l.plannedApproach = r.optText(u"plannedApproach"_s);
    l.plannedTeacherActivities = r.optText(u"plannedTeacherActivities"_s);
    l.plannedStudentActivities = r.optText(u"plannedStudentActivities"_s);
    l.plannedSummary = r.optText(u"plannedSummary"_s);
    l.plannedEvaluation = r.optText(u"plannedEvaluation"_s);
    l.plannedHomework = r.optText(u"plannedHomework"_s);
    l.plannedAttachments = r.optText(u"plannedAttachments"_s);
    l.lessonPlan = r.optText(u"lessonPlan"_s);
    return l;
}

ZideveviGrade ZideveviGrade::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ZideveviGrade", doc);
    ZideveviGrade g{doc.id, r.text(u"name"_s, {}), r.text(u"syllabusId"_s, {})};
    // order has no field in the record, so sorting by it has to happen in the query or on the
    // documents. The grade is named first so that this check can follow.
    r.checkInteger(u"order"_s);
    return g;
}

ZideveviSubject ZideveviSubject::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ZideveviSubject", doc);
    return {doc.id, r.text(u"name"_s, {}), r.text(u"syllabusId"_s, {})};
}

ZideveviTermPlan ZideveviTermPlan::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ZideveviTermPlan", doc);
    // doc.id is not copied, so the plan cannot lead back to its document. lessonIds holds
    // references only, and the lessons have to be loaded separately.
    ZideveviTermPlan p;
    p.name = r.text(u"name"_s, {});
    p.year = r.integer(u"year"_s, 0);
    p.term = r.integer(u"term"_s, 0);
    p.subjectId = r.text(u"subjectId"_s, {});
    p.gradeId = r.text(u"gradeId"_s, {});
    p.lessonIds = r.texts(u"lessonIds"_s);
    return p;
}

Syllabus Syllabus::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Syllabus", doc);
    Syllabus s{doc.id, r.text(u"name"_s, {})};
    // As with the grades, order is checked and then dropped.
    r.checkInteger(u"order"_s);
    return s;
}

UserProfile UserProfile::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("UserProfile", doc);
    UserProfile p;
    p.id = doc.id;
    p.fullName = r.optText(u"fullName"_s);
    p.userName = r.optText(u"userName"_s);
    p.email = r.optText(u"email"_s);
    p.photoUrl = r.optText(u"photoUrl"_s);
    // Neither sign-up document contains this key, so a new account reads as not onboarded until
    // onboardingCompletedUpdate is written.
    p.onboardingCompleted = r.truth(u"onboardingCompleted"_s, false);
    // The flag is checked but deliberately absent from the result: a UserProfile cannot tell
    // whether its user is an admin.
    r.checkTruth(u"isAdmin"_s);
    return p;
}

}  // namespace korvane
