/*
 * Asks the AI function for a lesson's activities and turns its answer, or its failure, into
 * something the page can show. requestLessonActivities checks the setup and the user, fetches a
 * token, posts the body from activitiesRequestBody and passes the reply to activitiesFromReply.
 * Failures travel as exceptions, which activitiesFailureText turns into text.
 */
#include "scheduling/lesson_activities_request.h"

#include "cloud/auth.h"
#include "cloud/json.h"
#include "main/ai_functions.h"
#include "main/app_exception.h"
#include "toolkit/error.h"

namespace korvane::scheduling {

using veyra::Value;
using veyra::ValueMap;

namespace {

// An error object's text `message`, else the value's text form.
QString errorMessageOf(const Value &error)
{
    const Value &message = error[QStringLiteral("message")];
    return message.isString() ? message.toString() : cloud::textForm(error);
}

}  // namespace

QByteArray activitiesRequestBody(const ActivitiesRequest &r)
{
    cloud::OrderedJsonObject data;
    data.add(QStringLiteral("title"), r.title)
        .add(QStringLiteral("subject"), r.subject)
        .add(QStringLiteral("grade"), r.grade)
        .add(QStringLiteral("competency"), r.competency)
        .add(QStringLiteral("periodDuration"), r.periodDuration)
        .add(QStringLiteral("learningOutcomes"), r.learningOutcomes)
        .add(QStringLiteral("teachingTechniques"), r.teachingTechniques)
        .add(QStringLiteral("activityType"), r.activityType);
    // The fields sit one level down, as in {"data": {"title": ...}}.
    return cloud::OrderedJsonObject().add(QStringLiteral("data"), data).toJson();
}

QList<ValueMap> activitiesFromReply(const cloud::FunctionReply &reply)
{
    // A status other than 200 always ends in AppException. A 500 whose body holds {"error":
    // {"message": "busy"}} gives "busy"; a body that is not JSON, or whose error is not an object,
    // gives the text with the number 500.
    if (reply.status != 200) {
        QString message = QStringLiteral("සේවාදායකයේ දෝෂයක්: ") + QString::number(reply.status);
        try {
            const Value body = cloud::decodeJson(reply.body);
            const Value &error = body[QStringLiteral("error")];
            if (error.isMap())
                message = errorMessageOf(error);
        } catch (const cloud::JsonFormatError &) {
            // Not JSON: the status alone.
        }
        throw AppException(message);
    }

    const Value body = cloud::decodeJson(reply.body);
    if (!body.isMap())
        throw cloud::JsonTypeError::expected(QStringLiteral("The reply"), QStringLiteral("an object"), body);
    // Checked before result, so that a reported error reaches the teacher as such and not as a
    // complaint about a missing result.
    const Value &error = body[QStringLiteral("error")];
    if (!error.isNull())
        throw AppException(QStringLiteral("AI දෝෂයක්: ") + errorMessageOf(error));
    const Value &result = body[QStringLiteral("result")];
    if (!result.isMap())
        throw cloud::JsonTypeError::expected(QStringLiteral("result"), QStringLiteral("an object"), result);
    const Value &activities = result[QStringLiteral("activities")];
    // No activities is a valid, empty answer; any other value that is not a list throws.
    if (activities.isNull())
        return {};
    if (!activities.isList())
        throw cloud::JsonTypeError::expected(QStringLiteral("result.activities"), QStringLiteral("an array"),
                                             activities);
    QList<ValueMap> out;
    out.reserve(activities.list().size());
    for (const Value &item : activities.list()) {
        // One bad item fails the whole reply; the items gathered before it are dropped.
        if (!item.isMap())
            throw cloud::JsonTypeError::expected(QStringLiteral("An activity"), QStringLiteral("an object"), item);
        out.append(item.map());
    }
    return out;
}

// The request is taken by value because the coroutine still needs it after waiting for the token,
// when a caller's temporary could be gone.
QCoro::Task<QList<ValueMap>> requestLessonActivities(QObject *context, ActivitiesRequest request,
                                                     std::chrono::milliseconds timeout)
{
    ensureAiFunctionsConfigured();
    auto &auth = cloud::Auth::instance();
    if (!auth.currentUser())
        throw AppException(kActivitiesNoUserMessage);
    const QString token = co_await auth.getIdToken(false);
    cloud::CallOptions options;
    // Set on the post alone; the wait for the token does not count towards it.
    options.timeout = timeout;
    const cloud::FunctionReply reply = co_await cloud::Functions::instance().post(
        context, kActivitiesFunction, activitiesRequestBody(request), token, options);
    co_return activitiesFromReply(reply);
}

// Rethrows to get the exception's type back, so error must not be null. Only a timeout has its own
// text; everything else falls through to the general one.
QString activitiesFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const cloud::FunctionsError &e) {
        if (e.kind() == cloud::FunctionsError::Kind::Timeout)
            return kActivitiesTimeoutText;
    } catch (...) {}
    return QStringLiteral("දෝෂයක්: ") + toolkit::errorText(error);
}

}  // namespace korvane::scheduling
