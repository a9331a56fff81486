#pragma once
// The period log's AI action: a lesson plan for the period's lesson from what
// the period log has loaded, confirmed in a dialog, sent to the lesson-plan
// function, and handed back as the initial data of the own lesson-plan editor.
//
//   const auto context = planning::gatherPeriodLogAiContext(subject, grade, cell, lesson, timetable, competencyLevel);
//   const auto initial = co_await planning::generateLessonPlanFromContext(this, context,
//                                                                         [this](bool on) { setLoading(on); });
//   if (initial)
//       ... open the own lesson-plan editor with `initialData` = *initial and wait until it closes ...

#include "main/records/timetable_records.h"
#include "planning/ai/ai_lesson_plan.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace korvane::planning {

// The values the action starts from.
struct PeriodLogAiContext {
    QString subjectId;   // the loaded subject's id; empty: looked up by name
    QString gradeId;     // the loaded grade's id, else empty
    QString syllabusId;  // the subject's syllabus id when not empty, else the grade's, else empty
    QString subjectName;
    QString gradeName;
    QString lessonTitle;
    QString unit;
    QString durationText = QStringLiteral("40");  // the timetable's period length; "40" without one
    QString competencyLevel;
    QString cognitiveOutcomes;

    bool operator==(const PeriodLogAiContext &) const = default;
};

// From the period log's state: the loaded catalogue subject and grade, the
// period's timetable cell, the period's lesson, the loaded timetable and the
// competency-level text. Subject and grade names fall back to the cell's.
PeriodLogAiContext gatherPeriodLogAiContext(const std::optional<ZideveviSubject> &subject,
                                            const std::optional<ZideveviGrade> &grade,
                                            const std::optional<TimetableEntry> &timetableEntry,
                                            const std::optional<Lesson> &lesson,
                                            const std::optional<Timetable> &timetable, const QString &competencyLevel);

// The nine-key request: the subject id after the lookup by name, and the
// description from the extra instructions, the competency level and the
// cognitive outcomes (each line only when not empty).
LessonPlanRequest periodLogLessonPlanRequest(const PeriodLogAiContext &context, const QString &subjectId,
                                             const QString &extraInstructions);

// The confirmation dialog (460 wide, not closed by a tap outside). Answers the
// extra instructions, trimmed, on "AI සාදන්න" / "Resources කියවා සාදන්න";
// none on "අවලංගු".
QCoro::Task<std::optional<QString>> confirmPeriodLogAiPlan(QWidget *context, PeriodLogAiContext values,
                                                           qint64 resourceCount);

// The whole action, on the period log `page`:
//   no functions address: the red not-configured bar, nothing else;
//   subject, grade or lesson title empty: the orange bar, nothing else;
//   the subject id by name and the resource count; the dialog (cancel: nothing else);
//   setLoading(true), the request; on success setLoading(false), the green bar
//   when resources were counted, and the plan's text forms come back;
//   on failure the log line "AI lesson plan error: ...", setLoading(false) and the red bar.
// Nothing is written. Once the page has closed nothing more is shown or set, and none comes back.
QCoro::Task<std::optional<QMap<QString, QString>>>
generateLessonPlanFromContext(QWidget *page, PeriodLogAiContext context, std::function<void(bool)> setLoading);

}  // namespace korvane::planning
