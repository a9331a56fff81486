/*
 * Opens three screens through the route registry, so the caller needs no knowledge of their
 * classes. Each function packs its typed arguments into a routes::Args under string keys and then
 * waits on the route. The keys are plain text that the compiler can't check, so a renamed key has
 * to change on the reading side too.
 */
#include "reports/report_targets.h"

#include "main/routes.h"

namespace korvane::reports {

QCoro::Task<bool> openLessonPlanEditor(QWidget *from, LessonPlanEditorArgs a)
{
    routes::Args args;
    args.set(QStringLiteral("lesson"), a.lesson)
        .set(QStringLiteral("subjectName"), a.subjectName)
        .set(QStringLiteral("gradeName"), a.gradeName)
        .set(QStringLiteral("competencyText"), a.competencyText)
        .set(QStringLiteral("competencyLevelText"), a.competencyLevelText)
        .set(QStringLiteral("periodDuration"), a.periodDuration)
        .set(QStringLiteral("dateText"), a.dateText)
        .set(QStringLiteral("subjectId"), a.subjectId)
        .set(QStringLiteral("gradeId"), a.gradeId)
        .set(QStringLiteral("syllabusId"), a.syllabusId);
    // The result is optional: when the screen closes without giving one, the caller gets false,
    // the same as not saved.
    const std::optional<bool> saved = co_await routes::openFor<bool>(from, routes::kEditLessonPlan, args);
    co_return saved.value_or(false);
}

QCoro::Task<> openLessonActivities(QWidget *from, LessonActivitiesArgs a)
{
    routes::Args args;
    args.set(QStringLiteral("lessonTitle"), a.lessonTitle)
        .set(QStringLiteral("subjectName"), a.subjectName)
        .set(QStringLiteral("gradeName"), a.gradeName)
        .set(QStringLiteral("periodDuration"), a.periodDuration);
    // The screen reads each of these as a text; an absent one means none.
    if (a.competency)
        args.set(QStringLiteral("competency"), *a.competency);
    // The test is for presence, not content: an empty string that is present is still set.
    if (a.learningOutcomes)
        args.set(QStringLiteral("learningOutcomes"), *a.learningOutcomes);
    if (a.teachingTechniques)
        args.set(QStringLiteral("teachingTechniques"), *a.teachingTechniques);
    co_await routes::open(from, routes::kLessonActivities, args);
}

QCoro::Task<> openOwnLessonPlanEditor(QWidget *from, QMap<QString, QString> initialData)
{
    routes::Args args;
    args.set(QStringLiteral("initialData"), initialData);
    co_await routes::open(from, routes::kEditMyCustomLessonPlan, args);
}

}  // namespace korvane::reports
