/*
 * Runs the period log's AI action from loaded records to a map of plan texts.
 * gatherPeriodLogAiContext flattens the optional records into plain strings, and
 * generateLessonPlanFromContext takes these through preparation, confirmation and request. The
 * action suspends at three points, and after each of them the page may be gone, so a guard is
 * tested before the page or its loading flag is touched again. Cancellation, missing data and
 * failure all come back as an empty optional, with any message already shown.
 */
#include "planning/ai/period_log_ai_plan.h"

#include "planning/ai/ai_plan_ui.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/icons.h"

#include <QDebug>

namespace korvane::planning {

// The records are tried in order of detail. A timetable cell supplies names but no ids, so with
// only a cell the subject id stays empty, to be looked up by name later, and the grade id stays
// empty in the request.
PeriodLogAiContext gatherPeriodLogAiContext(const std::optional<ZideveviSubject> &subject,
                                            const std::optional<ZideveviGrade> &grade,
                                            const std::optional<TimetableEntry> &timetableEntry,
                                            const std::optional<Lesson> &lesson,
                                            const std::optional<Timetable> &timetable, const QString &competencyLevel)
{
    PeriodLogAiContext c;
    if (subject) {
        c.subjectId = subject->id;
        c.subjectName = subject->name;
        c.syllabusId = subject->syllabusId;
    } else if (timetableEntry) {
        // Used only when no subject record is loaded at all; a loaded subject with an empty name
        // does not fall back to the cell.
        c.subjectName = timetableEntry->subject;
    }
    if (grade) {
        c.gradeId = grade->id;
        c.gradeName = grade->name;
        // The subject's syllabus wins, so the subject has to be handled before the grade. With an
        // empty one on the subject and "s2" on the grade, the result is "s2".
        if (c.syllabusId.isEmpty())
            c.syllabusId = grade->syllabusId;
    } else if (timetableEntry) {
        c.gradeName = timetableEntry->grade;
    }
    if (lesson) {
        c.lessonTitle = lesson->title;
        c.unit = lesson->unit.value_or(QString());
        c.cognitiveOutcomes = lesson->learningOutcomesCognitive.value_or(QString());
    }
    // Without a timetable the member's default of "40" stands; a period length of 45 replaces it
    // with "45".
    if (timetable)
        c.durationText = QString::number(timetable->periodDuration);
    c.competencyLevel = competencyLevel;
    return c;
}

// The braces fill the request by position, and neighbouring members are strings too, so a changed
// order would compile and send values under the wrong keys. The subject id is a separate parameter
// because the one in the context may be empty where the lookup found one. Both names are always
// set here, even when empty, so their keys are always sent.
LessonPlanRequest periodLogLessonPlanRequest(const PeriodLogAiContext &c, const QString &subjectId,
                                             const QString &extraInstructions)
{
    return {subjectId,
            c.gradeId,
            c.syllabusId,
            c.subjectName,
            c.gradeName,
            c.lessonTitle,
            c.unit,
            c.durationText,
            lessonPlanDescription(extraInstructions, c.competencyLevel, c.cognitiveOutcomes)};
}

// Maps the context onto the shared dialog. Unit and competency get a row only when they have text;
// the other rows are always present, since the action checks subject, grade and lesson title
// beforehand and the duration has a default.
QCoro::Task<std::optional<QString>> confirmPeriodLogAiPlan(QWidget *context, PeriodLogAiContext values,
                                                           qint64 resourceCount)
{
    AiConfirmation c;
    c.iconColor = toolkit::colors::amber;
    c.dismissible = false;
    c.detailsHeading = QStringLiteral("ස්වයංක්රීයව හඳුනා ගන්නා ලදී:");
    c.details.append({toolkit::Icon::Book, QStringLiteral("විෂය"), values.subjectName});
    c.details.append({toolkit::Icon::Grade, QStringLiteral("ශ්රේණිය"), values.gradeName});
    c.details.append({toolkit::Icon::Document, QStringLiteral("පාඩම"), values.lessonTitle});
    if (!values.unit.isEmpty())
        c.details.append({toolkit::Icon::Unit, QStringLiteral("ඒකකය"), values.unit});
    if (!values.competencyLevel.isEmpty())
        c.details.append({toolkit::Icon::Star, QStringLiteral("නිපුණතාව"), values.competencyLevel});
    c.details.append({toolkit::Icon::Timer, QStringLiteral("කාලය"), values.durationText + QStringLiteral(" min")});
    c.resourceCount = resourceCount;
    c.resourcesText = QStringLiteral("AI මෙම online resources ") + QString::number(resourceCount) +
                      QStringLiteral(" ක් (පාඨ්ය පොත, ගුරු මාර්ගෝපදේශ, නිරාකරණ...) කියවා 100% නිවැරදි පාඩම් "
                                     "සැලසුමක් සාදනු ඇත.");
    c.instructionsHint = QStringLiteral("විශේෂ ඉල්ලීම්, සිසු මට්ටම, ඉලක්ක...");
    co_return co_await confirmAiPlan(context, std::move(c));
}

// Each early exit comes before the loading flag is set, so only the request itself has to reset
// it. The context and callback are held by value because they are used after suspensions.
QCoro::Task<std::optional<QMap<QString, QString>>>
generateLessonPlanFromContext(QWidget *page, PeriodLogAiContext context, std::function<void(bool)> setLoading)
{
    const toolkit::Guard guard(page);
    if (stopWhenAiNotConfigured(page))
        co_return std::nullopt;
    // Checked before the first database read. The names are tested and not the ids, because an
    // empty subject id can still be resolved from its name.
    if (context.subjectName.isEmpty() || context.gradeName.isEmpty() || context.lessonTitle.isEmpty()) {
        toolkit::showMessage(page, QStringLiteral("විෂය, ශ්රේණිය හෝ පාඩම් තොරතුරු ලබා ගැනීමට නොහැකි විය."),
                             {.durationMs = 4000, .background = toolkit::colors::orange});
        co_return std::nullopt;
    }

    const LessonPlanPreparation prepared = co_await prepareLessonPlan(context.subjectId, context.subjectName);
    if (!guard)
        co_return std::nullopt;
    const std::optional<QString> extra = co_await confirmPeriodLogAiPlan(page, context, prepared.resourceCount);
    // An empty string passes this test, so confirming without extra instructions goes on to the
    // request.
    if (!extra || !guard)
        co_return std::nullopt;

    // Uses the id from the preparation, which is either the given one or the one found by name.
    const LessonPlanRequest request = periodLogLessonPlanRequest(context, prepared.subjectId, *extra);
    if (setLoading)
        setLoading(true);
    try {
        const veyra::ValueMap plan = co_await requestLessonPlan(page, request, periodLogTexts());
        // Converted inside the try block, so an error here is reported like a failed request.
        QMap<QString, QString> initial = planTextForms(plan);
        // With the page gone the callback is skipped as well, since it may refer to that page.
        if (!guard)
            co_return std::nullopt;
        if (setLoading)
            setLoading(false);
        if (prepared.resourceCount > 0)
            toolkit::showMessage(page,
                                 QStringLiteral("✓ Resources ") + QString::number(prepared.resourceCount) +
                                     QStringLiteral(" ක් කියවා සාදන ලදී!"),
                                 {.durationMs = 3000, .background = toolkit::colors::green});
        co_return initial;
    } catch (...) {
        // Also reached when the page is destroyed during the request and the request is cancelled.
        // The guard is then false, so the error is logged but no bar is shown and the loading flag
        // is left alone.
        const std::exception_ptr error = std::current_exception();
        qDebug().noquote() << QStringLiteral("AI lesson plan error: ") + toolkit::errorText(error);
        if (guard) {
            if (setLoading)
                setLoading(false);
            showAiFailure(page, error);
        }
    }
    // Reached only after a caught error; success has already returned from inside the try block.
    co_return std::nullopt;
}

}  // namespace korvane::planning
