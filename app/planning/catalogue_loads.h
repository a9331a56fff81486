#pragma once
// One-shot reads of the shared catalogue, level by level, as the browsing
// screens and the term-plan import show them.

#include "main/records/timetable_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

namespace korvane::catalogue {

// `syllabuses` by `order`.
QCoro::Task<QList<Syllabus>> fetchSyllabuses();
// `subjects` of the syllabus by `name`.
QCoro::Task<QList<ZideveviSubject>> fetchSubjects(QString syllabusId);
// The grades of the syllabus (by `order`) for which the subject has term plans.
// Without any term plan of the subject the grades are not read.
QCoro::Task<QList<ZideveviGrade>> fetchGrades(QString subjectId, QString syllabusId);
// `term_plans` of the subject and grade by `term`.
QCoro::Task<QList<ZideveviTermPlan>> fetchTermPlans(QString subjectId, QString gradeId);
// The lessons the ids name, in the ids' order: read in chunks of at most 30 ids,
// one chunk after another; an id without a document is left out, a repeated
// id gives its lesson again. No read for no ids.
QCoro::Task<QList<Lesson>> fetchLessons(QStringList lessonIds);

// The `gradeId` texts of term-plan documents; a missing or non-text one throws.
QSet<QString> gradeIdsOf(const QList<cloud::DocumentSnapshot> &termPlans);
// The grades whose id is in the set, in their order.
QList<ZideveviGrade> gradesIn(const QList<ZideveviGrade> &grades, const QSet<QString> &ids);
// `lessonIds` through the lessons found, in order, ids without a lesson left out.
QList<Lesson> inPlanOrder(const QStringList &lessonIds, const QHash<QString, Lesson> &found);

}  // namespace korvane::catalogue
