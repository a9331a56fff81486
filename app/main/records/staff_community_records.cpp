/*
 * Turns Firestore documents into the staff and community records, and turns chat messages and
 * marketplace records back into maps for writing. Each fromFirestore opens a FieldReader under the
 * record's own name and reads the fields by key, passing a fallback where the field is not
 * optional and has a default. The results go straight into braced lists, so the reads must stand
 * in the order in which the header declares the fields: two neighbouring texts swapped here would
 * still compile and end up in each other's field.
 */
#include "main/records/staff_community_records.h"

#include "main/records/field_reader.h"

namespace korvane {

using namespace Qt::StringLiterals;

using records::FieldReader;
using records::orNull;
using records::timestampOrNull;
using records::timestampValue;
using veyra::Value;
using veyra::ValueMap;

namespace {
// The date-time range of chat times: 100,000,000 days either side of the epoch.
constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000LL;
}  // namespace

LeaveRecord LeaveRecord::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    // The name passed here identifies the record type to the reader, so it should stay equal to
    // the struct's name when either is renamed.
    const auto r = FieldReader::document("LeaveRecord", doc);
    // The record gets a name instead of being returned at once, because one more key is looked at
    // after the fields. leaveDays comes from its own key and is not worked out from the two dates.
    LeaveRecord l{doc.id,
                  r.text(u"timetableId"_s, {}),
                  r.text(u"timetableName"_s, {}),
                  r.localDateTime(u"leaveDateFrom"_s),
                  r.localDateTime(u"leaveDateTo"_s),
                  r.integer(u"leaveDays"_s, 0),
                  r.text(u"leaveReason"_s, {}),
                  r.text(u"leaveType"_s, QStringLiteral("Casual")),
                  r.text(u"coveragePlan"_s, {}),
                  r.optText(u"medicalReportUrl"_s)};
    // userId has no field in LeaveRecord. It is handed to the reader's check, and its value does
    // not reach the caller.
    r.checkText(u"userId"_s);
    return l;
}

Appointment Appointment::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Appointment", doc);
    // date and startTime stay separate: startTime is kept as optional text and is not merged into
    // the time part of date.
    return {doc.id,
            r.text(u"title"_s, QStringLiteral("No Title")),
            r.localDateTime(u"date"_s),
            r.optText(u"startTime"_s),
            r.optText(u"notes"_s),
            r.text(u"type"_s, QStringLiteral("Other"))};
}

Responsibility Responsibility::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Responsibility", doc);
    // When the fallback is used it becomes an ordinary roleName, and nothing in the record marks
    // it as not stored. description can still tell absence, as it is optional.
    return {doc.id, r.text(u"roleName"_s, QStringLiteral("No Role Name")), r.optText(u"description"_s)};
}

ReliefDuty ReliefDuty::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ReliefDuty", doc);
    // One text serves as fallback for four keys. The header repeats it as the default of the same
    // four fields, so change both together or a default-built duty and one read from a document
    // will differ.
    const QString na = QStringLiteral("N/A");
    return {doc.id,
            r.localDateTime(u"date"_s),
            r.text(u"period"_s, na),
            r.text(u"grade"_s, na),
            r.text(u"className"_s, na),
            r.text(u"lessonOrDuty"_s, na),
            r.optText(u"description"_s)};
}

LessonCoveragePlan LessonCoveragePlan::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("LessonCoveragePlan", doc);
    // Two dates and several texts share a type here, so the compiler cannot notice a wrong order:
    // originalScheduledDate is the second entry and suggestedDate the fifth.
    LessonCoveragePlan p{doc.id,
                         r.localDateTime(u"originalScheduledDate"_s),
                         r.text(u"originalScheduleId"_s, {}),
                         r.text(u"coverageMethod"_s, QStringLiteral("other")),
                         r.localDateTime(u"suggestedDate"_s),
                         r.optText(u"suggestedTime"_s),
                         r.optText(u"description"_s),
                         r.text(u"lessonTitle"_s, QStringLiteral("Unknown Lesson")),
                         r.text(u"subjectName"_s, QStringLiteral("Unknown Subject")),
                         r.text(u"gradeName"_s, QStringLiteral("Unknown Grade")),
                         r.text(u"originalPeriod"_s, QStringLiteral("?"))};
    // Both keys are checked once the plan is built and are not kept, so code that needs the lesson
    // part or the status has to take it from the document itself.
    r.checkText(u"incompleteLessonPartKey"_s);
    r.checkText(u"status"_s);
    return p;
}

Student Student::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Student", doc);
    // Apart from the id, only the name has a fallback. The other details are optional, so an
    // unknown birth date stays empty instead of turning into some made-up day.
    return {doc.id,
            r.text(u"name"_s, QStringLiteral("No Name")),
            r.optText(u"admissionNumber"_s),
            r.optText(u"grade"_s),
            r.optText(u"className"_s),
            r.optLocalDateTime(u"dob"_s),
            r.optText(u"guardianName"_s),
            r.optText(u"contactNumber"_s)};
}

NotificationRecord NotificationRecord::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("NotificationRecord", doc);
    // doc.id is left out, so marking a notification as read needs the id from the snapshot, not
    // from this record.
    return {r.text(u"title"_s, QStringLiteral("No Title")), r.text(u"body"_s, QStringLiteral("No Content")),
            r.localDateTime(u"timestamp"_s), r.truth(u"isRead"_s, false)};
}

ChatMessage ChatMessage::fromJson(const ValueMap &map)
{
    // A message is an element of an array inside one document and has no snapshot or id of its
    // own, so the reader is built on the map directly.
    const FieldReader r("ChatMessage", map);
    // The three values are read into locals first, since the timestamp has to be tested before a
    // QDateTime is made from it. No fallbacks are given here, unlike in the document records.
    const QString text = r.requiredText(u"text"_s);
    const bool isUser = r.requiredTruth(u"isUser"_s);
    const qint64 ms = r.requiredInteger(u"timestamp"_s);
    // Both ends are allowed: 100,000,000 days of 86,400,000 ms make 8,640,000,000,000,000, which
    // passes, while one millisecond more on either side goes to fail.
    if (ms < -kMaxEpochMs || ms > kMaxEpochMs)
        r.fail(QStringLiteral("timestamp"), QStringLiteral("is outside the date-time range"));
    // The QDateTime shows local time but stands for the same instant, so toJson gets the same
    // millisecond count back from it.
    return {text, isUser, QDateTime::fromMSecsSinceEpoch(ms)};
}

ValueMap ChatMessage::toJson() const
{
    // The keys and units must match fromJson, which requires all three. The time is written as a
    // plain integer, not as the timestamp value that the marketplace records use.
    return {{QStringLiteral("text"), text},
            {QStringLiteral("isUser"), isUser},
            {QStringLiteral("timestamp"), timestamp.toMSecsSinceEpoch()}};
}

MarketplaceItem MarketplaceItem::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("MarketplaceItem", doc);
    // rating is optional, so an unrated item stays distinct from one rated 0. isActive falls back
    // to true, whereas the other flags in these records fall back to false.
    return {doc.id,
            r.text(u"title"_s, {}),
            r.text(u"description"_s, {}),
            r.text(u"category"_s, QStringLiteral("notes")),
            r.text(u"subject"_s, {}),
            r.text(u"grade"_s, {}),
            r.text(u"syllabus"_s, QStringLiteral("academic")),
            r.text(u"uploaderId"_s, {}),
            r.text(u"uploaderName"_s, {}),
            r.real(u"price"_s, 0),
            r.text(u"fileUrl"_s, {}),
            r.optText(u"thumbnailUrl"_s),
            r.integer(u"downloadCount"_s, 0),
            r.optReal(u"rating"_s),
            r.integer(u"reviewCount"_s, 0),
            r.localDateTime(u"uploadedAt"_s),
            r.truth(u"isActive"_s, true),
            r.texts(u"tags"_s),
            r.texts(u"screenshotUrls"_s)};
}

ValueMap MarketplaceItem::toFirestore() const
{
    // The id is not among the keys, so the writer has to name the document separately.
    // thumbnailUrl and rating keep their keys in the map even when they are empty. lastUpdatedAt
    // is filled in by the server when the write is applied, and fromFirestore does not read it
    // back.
    return {{QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("category"), category},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("grade"), grade},
            {QStringLiteral("syllabus"), syllabus},
            {QStringLiteral("uploaderId"), uploaderId},
            {QStringLiteral("uploaderName"), uploaderName},
            {QStringLiteral("price"), price},
            {QStringLiteral("fileUrl"), fileUrl},
            {QStringLiteral("thumbnailUrl"), orNull(thumbnailUrl)},
            {QStringLiteral("downloadCount"), downloadCount},
            {QStringLiteral("rating"), orNull(rating)},
            {QStringLiteral("reviewCount"), reviewCount},
            {QStringLiteral("uploadedAt"), timestampValue(uploadedAt)},
            {QStringLiteral("isActive"), isActive},
            {QStringLiteral("tags"), Value(tags)},
            {QStringLiteral("screenshotUrls"), Value(screenshotUrls)},
            {QStringLiteral("lastUpdatedAt"), cloud::FieldValue::serverTimestamp()}};
}

MarketplaceTransaction MarketplaceTransaction::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("MarketplaceTransaction", doc);
    // The three amounts are read from their own keys, and none is calculated from the others.
    // downloadDate is optional because a purchase may not have been downloaded yet.
    return {doc.id,
            r.text(u"itemId"_s, {}),
            r.text(u"buyerId"_s, {}),
            r.text(u"uploaderId"_s, {}),
            r.real(u"itemPrice"_s, 0.0),
            r.real(u"appCommission"_s, 0.0),
            r.real(u"uploaderEarnings"_s, 0.0),
            r.text(u"paymentStatus"_s, QStringLiteral("pending")),
            r.optText(u"paymentId"_s),
            r.truth(u"isDownloaded"_s, false),
            r.localDateTime(u"transactionDate"_s),
            r.optLocalDateTime(u"downloadDate"_s)};
}

ValueMap MarketplaceTransaction::toFirestore() const
{
    // A key added here also needs a read in fromFirestore at the matching place in its list, or
    // the value is lost the next time the record is loaded. downloadDate goes through
    // timestampOrNull because it is optional, while transactionDate is a plain date.
    return {{QStringLiteral("itemId"), itemId},
            {QStringLiteral("buyerId"), buyerId},
            {QStringLiteral("uploaderId"), uploaderId},
            {QStringLiteral("itemPrice"), itemPrice},
            {QStringLiteral("appCommission"), appCommission},
            {QStringLiteral("uploaderEarnings"), uploaderEarnings},
            {QStringLiteral("paymentStatus"), paymentStatus},
            {QStringLiteral("paymentId"), orNull(paymentId)},
            {QStringLiteral("isDownloaded"), isDownloaded},
            {QStringLiteral("transactionDate"), timestampValue(transactionDate)},
            {QStringLiteral("downloadDate"), timestampOrNull(downloadDate)},
            {QStringLiteral("lastUpdatedAt"), cloud::FieldValue::serverTimestamp()}};
}

}  // namespace korvane
