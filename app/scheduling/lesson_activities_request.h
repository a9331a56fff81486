#pragma once
// The request to the function generateLessonActivities and the reading of its
// answer, for the lesson activities screen. No screen.
//
//   try {
//       activities = co_await requestLessonActivities(page, request);
//   } catch (...) {
//       showMessage(activitiesFailureText(std::current_exception()));  // list unchanged
//   }

#include "cloud/functions.h"
#include "veyra/value.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>

namespace korvane::scheduling {

inline const QString kActivitiesFunction = QStringLiteral("generateLessonActivities");
// From sending until the whole reply has arrived.
inline constexpr std::chrono::milliseconds kActivitiesTimeout = std::chrono::seconds(90);

inline const QString kActivitiesNoUserMessage = QStringLiteral("ඔබ පුරනය වී නැත.");
inline const QString kActivitiesTimeoutText =
    QStringLiteral("AI සේවාව ප්රතිචාර දැක්වීමට වැඩි වේලාවක් ගත වේ. නැවත උත්සාහ කරන්න.");

struct ActivitiesRequest {
    QString title;
    QString subject;
    QString grade;
    QString competency;  // empty when none
    qint64 periodDuration = 0;
    QString learningOutcomes;    // empty when none
    QString teachingTechniques;  // empty when none
    QString activityType;        // "all", "individual", "group" or "creative"
};

// {"data":{"title":…,"subject":…,"grade":…,"competency":…,"periodDuration":40,
// "learningOutcomes":…,"teachingTechniques":…,"activityType":…}}, periodDuration
// a JSON integer, the rest strings.
QByteArray activitiesRequestBody(const ActivitiesRequest &request);

// The activities of an answer, in the order returned, each map as received.
// Status 200: an `error` (not null) throws AppException("AI දෝෂයක්: " + its
// message); else `result` must be an object and its `activities` (absent or
// null: none) an array of objects, or the reader's or type check's error is
// thrown. Another status throws AppException("සේවාදායකයේ දෝෂයක්: <status>"),
// or, when the body is a JSON object whose `error` is an object, that object's
// text `message`, else the object's text form.
QList<veyra::ValueMap> activitiesFromReply(const cloud::FunctionReply &reply);

// The configured check, the signed-in user (else AppException(kActivitiesNoUserMessage)),
// the identity token, the POST with the time limit, then activitiesFromReply.
// The request is aborted when `context` is destroyed or the time limit passes
// (cloud::FunctionsError, Kind::Cancelled / Kind::Timeout).
QCoro::Task<QList<veyra::ValueMap>> requestLessonActivities(QObject *context, ActivitiesRequest request,
                                                            std::chrono::milliseconds timeout = kActivitiesTimeout);

// The message bar's text for a failed request: kActivitiesTimeoutText for the
// time limit, else "දෝෂයක්: " + the error's text.
QString activitiesFailureText(std::exception_ptr error);

}  // namespace korvane::scheduling
