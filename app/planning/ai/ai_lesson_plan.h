#pragma once
// The AI lesson-plan request shared by the catalogue lesson's plan editor, the
// own lesson-plan editor and the period log: preparation, the request to the
// function generateLessonPlanAI, the reading of its answer and of the plan text
// inside it, and what each caller takes from the plan object.
//
// A caller runs, in this order:
//   1. ensureAiFunctionsConfigured() (main/ai_functions.h): nothing else runs without an address;
//   2. prepareLessonPlan(id, name) (the catalogue editor and the period log), then its dialog;
//   3. requestLessonPlan(page, request, its texts), busy flag set around it;
//   4. its own use of the plan object (catalogueEditorPlanFields, ownPlanFields, planTextForms).
// Every failure is shown as "AI දෝෂය: " + toolkit::errorText(error): the
// AppException texts read "Exception: " + message, the others are the HTTP
// client's, the JSON reader's or the type check's own.

#include "cloud/functions.h"
#include "veyra/value.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace korvane::planning {

inline const QString kLessonPlanFunction = QStringLiteral("generateLessonPlanAI");
inline const QString kEmptyPlanMessage = QStringLiteral("AI හිස් ප්රතිචාරයක් ලබා දුන්නේය");

// A line for the debug log; the default writes it with qDebug().
using DebugLog = std::function<void(const QString &line)>;

// --- Preparation (catalogue editor, period log); never fails, only logs. ---

struct LessonPlanPreparation {
    QString subjectId;         // as given, or found by name when given empty
    qint64 resourceCount = 0;  // documents of `resources` for the subject; 0 when not counted
};

// An empty id with a name: `subjects` where `name` == name, limit 1, its id.
// Then the count of `resources` where `subjectId` == the id (skipped for an
// empty id). Log lines: "AI subjectId resolved by name: <id>",
// "AI subjectId resolve error: <error>", "AI book count: <n> for subjectId=<id>",
// "AI book count error: <error>", "AI book count: skipped (subjectId empty, subjectName=<name>)".
QCoro::Task<LessonPlanPreparation> prepareLessonPlan(QString subjectId, QString subjectName, DebugLog log = {});

// --- The request. ---

// The values of the request's `data` object, all sent as JSON strings in this
// order. subjectName and gradeName are left out when none (the own-plan
// editor sends seven keys, the other callers nine).
struct LessonPlanRequest {
    QString subjectId;
    QString gradeId;
    QString syllabusId;
    std::optional<QString> subjectName;
    std::optional<QString> gradeName;
    QString lessonTitle;
    QString unitTitle;
    QString duration;  // minutes as decimal text, e.g. "40"
    QString description;
};

// The catalogue editor's and the period log's `description`: the lines that
// are not empty, joined by "\n": extra instructions (trimmed),
// "Competency: " + competency, "Learning Outcomes: " + learningOutcomes.
QString lessonPlanDescription(const QString &extraInstructions, const QString &competency,
                              const QString &learningOutcomes = {});

// {"data":{"subjectId":...,"description":...}} as UTF-8 JSON text.
QByteArray lessonPlanRequestBody(const LessonPlanRequest &request);

// The texts that differ by caller.
struct LessonPlanTexts {
    QString noUser;
    QString noToken;
    QString noBraces;  // a plan text without "{" or "}"
};
LessonPlanTexts catalogueEditorTexts();
LessonPlanTexts periodLogTexts();
LessonPlanTexts ownPlanEditorTexts();

// The plan text of an answer. A status other than 200 fails with
// AppException("AI API Error (<status>): <body, clipped>"); a body that is not
// a JSON object, a `result` that is not an object or a `lessonPlan` that is not
// text fail with the reader's or type check's error; an absent, null or empty
// plan text fails with AppException(kEmptyPlanMessage).
QString lessonPlanTextFromReply(const cloud::FunctionReply &reply);

// The plan object inside a plan text: code fences ("```json" in any case, then
// "```", each with the white space after it) removed, trimmed, cut from the
// first "{" to the last "}" and read as a JSON object. No brace fails with
// AppException(noBracesMessage); the rest with the reader's or type check's error.
veyra::ValueMap parseLessonPlanText(const QString &planText, const QString &noBracesMessage);

// The whole request: the configured check, the signed-in user (else
// AppException(texts.noUser)), the identity token without forced refresh (else
// AppException(texts.noToken)), the POST without a time limit, the answer and
// the plan text. The request is aborted when `context` is destroyed
// (cloud::FunctionsError, Kind::Cancelled).
QCoro::Task<veyra::ValueMap> requestLessonPlan(QObject *context, LessonPlanRequest request, LessonPlanTexts texts);

// --- What the callers take from the plan object. ---

// The seventeen lesson-plan keys, in the order of the plan table.
const QStringList &lessonPlanKeys();

// The keys of the catalogue editor's fourteen fields, in its fill order
// (unit, the three learning outcomes, ..., lessonPlan last).
const QStringList &catalogueEditorKeys();

// The catalogue editor's fourteen fields in that order, absent or null as empty text.
// Every value is checked before any is returned: one that is not text throws
// cloud::JsonTypeError, so the caller changes no field.
QList<std::pair<QString, QString>> catalogueEditorPlanFields(const veyra::ValueMap &plan);

// The own-plan editor's seventeen fields: each value's text form (2 as "2"),
// absent or null as empty text, requiredPeriods then "1".
QList<std::pair<QString, QString>> ownPlanFields(const veyra::ValueMap &plan);

// The period log's map for the own-plan editor: every value's text form, null as empty text.
QMap<QString, QString> planTextForms(const veyra::ValueMap &plan);

}  // namespace korvane::planning
