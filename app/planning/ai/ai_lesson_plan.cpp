/*
 * Builds the JSON request for an AI lesson plan, sends it to the cloud function and turns the
 * answer into a plan object or editor field lists. requestLessonPlan runs the chain: sign-in
 * check, token, POST, lessonPlanTextFromReply for the envelope, then parseLessonPlanText for the
 * JSON that sits as text inside that envelope. prepareLessonPlan is a separate earlier step whose
 * database errors end in the log, whereas the request chain throws to its caller. The functions
 * share no mutable state; the static key lists and patterns are constant.
 */
#include "planning/ai/ai_lesson_plan.h"

#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "cloud/json.h"
#include "main/ai_functions.h"
#include "main/app_exception.h"

#include <QDebug>
#include <QRegularExpression>

namespace korvane::planning {

using veyra::Value;
using veyra::ValueMap;

namespace {

// Calling an empty std::function throws std::bad_function_call, so the default argument {} has to
// be caught by this test and sent to qDebug() instead.
void writeLog(const DebugLog &log, const QString &line)
{
    if (log)
        log(line);
    else
        qDebug().noquote() << line;
}

QString errorMessage(const std::exception &e) { return QString::fromUtf8(e.what()); }

}  // namespace

// Works in two database steps, each with its own try block, so a failed name lookup still reaches
// the check for an empty id and a failed count still returns the id. The parameters are taken by
// value because the coroutine suspends at each co_await, and references to a caller's temporaries
// could dangle by then.
QCoro::Task<LessonPlanPreparation> prepareLessonPlan(QString subjectId, QString subjectName, DebugLog log)
{
    LessonPlanPreparation out;
    out.subjectId = subjectId;
    auto &db = cloud::Firestore::instance();
    // The name is only a fallback: an id that was passed in is used as it is, without a check that
    // such a subject exists.
    if (out.subjectId.isEmpty() && !subjectName.isEmpty()) {
        try {
            const cloud::QuerySnapshot found = co_await db.collection(QStringLiteral("subjects"))
                                                   .where(QStringLiteral("name"), QStringLiteral("=="), subjectName)
                                                   .limit(1)
                                                   .get();
            // No match leaves the id empty. The line below is logged all the same, with nothing
            // after the colon, and the count is then skipped.
            if (!found.empty())
                out.subjectId = found.docs.first().id;
            writeLog(log, QStringLiteral("AI subjectId resolved by name: ") + out.subjectId);
        } catch (const std::exception &e) {
            writeLog(log, QStringLiteral("AI subjectId resolve error: ") + errorMessage(e));
        }
    }
    // Reached with an empty id in three cases: no name was given, no subject matched, or the
    // lookup threw. Counting would then filter on an empty subjectId, so the default count of 0 is
    // returned.
    if (out.subjectId.isEmpty()) {
        writeLog(log, QStringLiteral("AI book count: skipped (subjectId empty, subjectName=") + subjectName +
                          QLatin1Char(')'));
        co_return out;
    }
    try {
        out.resourceCount = co_await db.collection(QStringLiteral("resources"))
                                .where(QStringLiteral("subjectId"), QStringLiteral("=="), out.subjectId)
                                .count();
        writeLog(log, QStringLiteral("AI book count: ") + QString::number(out.resourceCount) +
                          QStringLiteral(" for subjectId=") + out.subjectId);
    } catch (const std::exception &e) {
        // A failed count looks the same to the caller as a subject without resources; only the log
        // line tells them apart.
        out.resourceCount = 0;
        writeLog(log, QStringLiteral("AI book count error: ") + errorMessage(e));
    }
    co_return out;
}

// Each part becomes one line and empty parts leave no blank line. With " use maps ", an empty
// competency and "reads a map", the result is "use maps", a line break, then "Learning Outcomes:
// reads a map". Three empty parts give an empty string.
QString lessonPlanDescription(const QString &extraInstructions, const QString &competency,
                              const QString &learningOutcomes)
{
    QStringList lines;
    const QString extra = extraInstructions.trimmed();
    if (!extra.isEmpty())
        lines.append(extra);
    if (!competency.isEmpty())
        lines.append(QStringLiteral("Competency: ") + competency);
    if (!learningOutcomes.isEmpty())
        lines.append(QStringLiteral("Learning Outcomes: ") + learningOutcomes);
    return lines.join(QLatin1Char('\n'));
}

// Keys are added in sending order, which is why the optional names are inserted between two chains
// of add() calls and not appended at the end.
QByteArray lessonPlanRequestBody(const LessonPlanRequest &r)
{
    cloud::OrderedJsonObject data;
    data.add(QStringLiteral("subjectId"), r.subjectId)
        .add(QStringLiteral("gradeId"), r.gradeId)
        .add(QStringLiteral("syllabusId"), r.syllabusId);
    // This tests whether the optional holds a value, not whether the text is empty: a name set to
    // "" is still sent as an empty string, and only std::nullopt drops the key.
    if (r.subjectName)
        data.add(QStringLiteral("subjectName"), *r.subjectName);
    if (r.gradeName)
        data.add(QStringLiteral("gradeName"), *r.gradeName);
    data.add(QStringLiteral("lessonTitle"), r.lessonTitle)
        .add(QStringLiteral("unitTitle"), r.unitTitle)
        .add(QStringLiteral("duration"), r.duration)
        .add(QStringLiteral("description"), r.description);
    return cloud::OrderedJsonObject().add(QStringLiteral("data"), data).toJson();
}

// The braces fill noUser, noToken and noBraces by position. All three are QString, so texts in the
// wrong order would still compile; the same holds for the two functions below.
LessonPlanTexts catalogueEditorTexts()
{
    return {QStringLiteral("ලොග් වී නොමැත"), QStringLiteral("Token ලබා ගැනීමට නොහැකි විය"),
            QStringLiteral("AI ප්රතිචාරය JSON ආකෘතියේ නොවේ")};
}

LessonPlanTexts periodLogTexts()
{
    return {QStringLiteral("ලොග් වී නොමැත"), QStringLiteral("Authentication token ලබා ගැනීමට නොහැකි විය"),
            QStringLiteral("AI JSON ආකෘතිය වලංගු නොවේ")};
}

LessonPlanTexts ownPlanEditorTexts()
{
    return {QStringLiteral("පරිශීලකයා ලොග් වී නොමැත"), QStringLiteral("Authentication token ලබා ගැනීමට නොහැකි විය"),
            QStringLiteral("AI ප්රතිචාරය JSON ආකෘතියේ නොවේ. නැවත උත්සාහ කරන්න.")};
}

// Checks from the outside in: status, body, result, lessonPlan. Each level is tested for its type
// before the next is read, so the error names the level that did not fit.
QString lessonPlanTextFromReply(const cloud::FunctionReply &reply)
{
    // The status comes before the decoding because an error answer need not carry JSON; this way
    // the user sees the status and body and not a parse error.
    if (reply.status != 200)
        throw AppException(QStringLiteral("AI API Error (") + QString::number(reply.status) + QStringLiteral("): ") +
                           cloud::clippedBody(reply.body));
    const Value body = cloud::decodeJson(reply.body);
    if (!body.isMap())
        throw cloud::JsonTypeError::expected(QStringLiteral("The reply"), QStringLiteral("an object"), body);
    const Value &result = body[QStringLiteral("result")];
    QString text;
    // A null result skips the block and leaves the text empty, so it ends in the same empty-plan
    // error as a null or empty lessonPlan.
    if (!result.isNull()) {
        if (!result.isMap())
            throw cloud::JsonTypeError::expected(QStringLiteral("result"), QStringLiteral("an object"), result);
        const Value &plan = result[QStringLiteral("lessonPlan")];
        if (!plan.isNull() && !plan.isString())
            throw cloud::JsonTypeError::expected(QStringLiteral("result.lessonPlan"), QStringLiteral("a string"), plan);
        text = plan.toString();
    }
    if (text.isEmpty())
        throw AppException(kEmptyPlanMessage);
    return text;
}

// Models may wrap the JSON in a code fence or add sentences around it, so the text is stripped and
// cut before it is decoded. The patterns are static so that they are compiled once.
ValueMap parseLessonPlanText(const QString &planText, const QString &noBracesMessage)
{
    static const QRegularExpression jsonFence(QStringLiteral("```json\\s*"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression fence(QStringLiteral("```\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = planText;
    // The json fence goes first: removing the bare fence first would turn "```json" into a stray
    // "json" that this pattern no longer matches.
    text.remove(jsonFence);
    text.remove(fence);
    text = text.trimmed();
    const qsizetype first = text.indexOf(QLatin1Char('{'));
    const qsizetype last = text.lastIndexOf(QLatin1Char('}'));
    // A "}" only before the first "{" leaves nothing to cut either.
    if (first < 0 || last < first)
        throw AppException(noBracesMessage);
    // Both end braces are kept, hence the + 1. For the text Plan: {"a":1} ok, first is 6 and last
    // is 12, so 7 characters from index 6 are decoded: {"a":1}.
    const Value plan = cloud::decodeJson(text.sliced(first, last - first + 1));
    if (!plan.isMap())
        throw cloud::JsonTypeError::expected(QStringLiteral("The plan"), QStringLiteral("an object"), plan);
    return plan.map();
}

// The checks run from cheapest to dearest, so a missing address or user is reported before any
// token is fetched or request sent. The request and texts are held by value because they are still
// needed after the first suspension.
QCoro::Task<ValueMap> requestLessonPlan(QObject *context, LessonPlanRequest request, LessonPlanTexts texts)
{
    ensureAiFunctionsConfigured();
    auto &auth = cloud::Auth::instance();
    if (!auth.currentUser())
        throw AppException(texts.noUser);
    const QString token = co_await auth.getIdToken(false);
    if (token.isEmpty())
        throw AppException(texts.noToken);
    const cloud::FunctionReply reply =
        co_await cloud::Functions::instance().post(context, kLessonPlanFunction, lessonPlanRequestBody(request), token);
    // The inner call unwraps the function's own JSON answer and the outer one decodes the plan
    // written as text inside it, so JSON is decoded twice on the way to the map.
    co_return parseLessonPlanText(lessonPlanTextFromReply(reply), texts.noBraces);
}

// The list is built at the first call and lives until the program ends, so callers may keep the
// reference. ownPlanFields takes its output order from it.
const QStringList &lessonPlanKeys()
{
    static const QStringList keys = {
        QStringLiteral("title"),
        QStringLiteral("unit"),
        QStringLiteral("description"),
        QStringLiteral("requiredPeriods"),
        QStringLiteral("learningOutcomesCognitive"),
        QStringLiteral("learningOutcomesAffective"),
        QStringLiteral("learningOutcomesPsychomotor"),
        QStringLiteral("teachingTechniques"),
        QStringLiteral("teachingMaterials"),
        QStringLiteral("plannedApproach"),
        QStringLiteral("plannedTeacherActivities"),
        QStringLiteral("plannedStudentActivities"),
        QStringLiteral("plannedSummary"),
        QStringLiteral("plannedEvaluation"),
        QStringLiteral("plannedHomework"),
        QStringLiteral("plannedAttachments"),
        QStringLiteral("lessonPlan"),
    };
    return keys;
}

// These are the lessonPlanKeys() without title, description and requiredPeriods, in the same
// relative order. A key added to one list does not appear in the other by itself.
const QStringList &catalogueEditorKeys()
{
    static const QStringList keys = {
        QStringLiteral("unit"),
        QStringLiteral("learningOutcomesCognitive"),
        QStringLiteral("learningOutcomesAffective"),
        QStringLiteral("learningOutcomesPsychomotor"),
        QStringLiteral("teachingTechniques"),
        QStringLiteral("teachingMaterials"),
        QStringLiteral("plannedApproach"),
        QStringLiteral("plannedTeacherActivities"),
        QStringLiteral("plannedStudentActivities"),
        QStringLiteral("plannedSummary"),
        QStringLiteral("plannedEvaluation"),
        QStringLiteral("plannedHomework"),
        QStringLiteral("plannedAttachments"),
        QStringLiteral("lessonPlan"),
    };
    return keys;
}

// The pairs are collected in a local list, so a throw at a late key discards the earlier ones too.
// A number is refused here, whereas ownPlanFields converts it to text.
QList<std::pair<QString, QString>> catalogueEditorPlanFields(const ValueMap &plan)
{
    QList<std::pair<QString, QString>> fields;
    for (const QString &key : catalogueEditorKeys()) {
        const Value value = plan.value(key);
        if (!value.isNull() && !value.isString())
            throw cloud::JsonTypeError::expected(key, QStringLiteral("a string"), value);
        fields.append({key, value.toString()});
    }
    return fields;
}

// Walks the fixed key list, not the plan, so the result has an entry for each key whatever the
// model left out, and extra keys in the plan are ignored.
QList<std::pair<QString, QString>> ownPlanFields(const ValueMap &plan)
{
    QList<std::pair<QString, QString>> fields;
    for (const QString &key : lessonPlanKeys()) {
        const Value value = plan.value(key);
        if (value.isNull())
            fields.append({key, key == QLatin1String("requiredPeriods") ? QStringLiteral("1") : QString()});
        else
            fields.append({key, cloud::textForm(value)});
    }
    return fields;
}

// Walks the plan itself, so unknown keys are kept and absent ones are not filled in, unlike in
// ownPlanFields. A reader of the map must therefore expect missing keys.
QMap<QString, QString> planTextForms(const ValueMap &plan)
{
    QMap<QString, QString> out;
    for (auto it = plan.begin(); it != plan.end(); ++it)
        out.insert(it.key(), cloud::storedText(it.value()));
    return out;
}

}  // namespace korvane::planning
