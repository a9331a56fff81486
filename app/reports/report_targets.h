#pragma once
// The screens of other areas that the period log opens.

#include "main/records/timetable_records.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

class QWidget;

namespace korvane::reports {

// What the lesson-plan editor is opened with.
struct LessonPlanEditorArgs {
    Lesson lesson;
    QString subjectName;
    QString gradeName;
    QString competencyText;
    QString competencyLevelText;
    qint64 periodDuration = 0;
    QString dateText;
    QString subjectId;
    QString gradeId;
    QString syllabusId;
};

// What the lesson activities screen is opened with.
struct LessonActivitiesArgs {
    QString lessonTitle;
    QString subjectName;
    QString gradeName;
    std::optional<QString> competency;
    std::optional<QString> learningOutcomes;
    std::optional<QString> teachingTechniques;
    qint64 periodDuration = 40;
};

// Each pushes the screen above `from` and completes when it closes.
// The editor answers true when it saved.
QCoro::Task<bool> openLessonPlanEditor(QWidget *from, LessonPlanEditorArgs args);
QCoro::Task<> openLessonActivities(QWidget *from, LessonActivitiesArgs args);
// The own lesson-plan editor, prefilled.
QCoro::Task<> openOwnLessonPlanEditor(QWidget *from, QMap<QString, QString> initialData);

}  // namespace korvane::reports
