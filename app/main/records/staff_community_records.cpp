#include "main/records/staff_community_records.h"

#include "main/records/field_reader.h"

namespace korvane {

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
    const auto r = FieldReader::document("LeaveRecord", doc);
    LeaveRecord l{doc.id,
                  r.text("timetableId", {}),
                  r.text("timetableName", {}),
                  r.localDateTime("leaveDateFrom"),
                  r.localDateTime("leaveDateTo"),
                  r.integer("leaveDays", 0),
                  r.text("leaveReason", {}),
                  r.text("leaveType", QStringLiteral("Casual")),
                  r.text("coveragePlan", {}),
                  r.optText("medicalReportUrl")};
    r.checkText("userId");
    return l;
}

Appointment Appointment::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Appointment", doc);
    return {doc.id,
            r.text("title", QStringLiteral("No Title")),
            r.localDateTime("date"),
            r.optText("startTime"),
            r.optText("notes"),
            r.text("type", QStringLiteral("Other"))};
}

Responsibility Responsibility::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Responsibility", doc);
    return {doc.id, r.text("roleName", QStringLiteral("No Role Name")), r.optText("description")};
}

ReliefDuty ReliefDuty::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("ReliefDuty", doc);
    const QString na = QStringLiteral("N/A");
    return {doc.id,
            r.localDateTime("date"),
            r.text("period", na),
            r.text("grade", na),
            r.text("className", na),
            r.text("lessonOrDuty", na),
            r.optText("description")};
}

LessonCoveragePlan LessonCoveragePlan::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("LessonCoveragePlan", doc);
    LessonCoveragePlan p{doc.id,
                         r.localDateTime("originalScheduledDate"),
                         r.text("originalScheduleId", {}),
                         r.text("coverageMethod", QStringLiteral("other")),
                         r.localDateTime("suggestedDate"),
                         r.optText("suggestedTime"),
                         r.optText("description"),
                         r.text("lessonTitle", QStringLiteral("Unknown Lesson")),
                         r.text("subjectName", QStringLiteral("Unknown Subject")),
                         r.text("gradeName", QStringLiteral("Unknown Grade")),
                         r.text("originalPeriod", QStringLiteral("?"))};
    r.checkText("incompleteLessonPartKey");
    r.checkText("status");
    return p;
}

Student Student::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Student", doc);
    return {doc.id,
            r.text("name", QStringLiteral("No Name")),
            r.optText("admissionNumber"),
            r.optText("grade"),
            r.optText("className"),
            r.optLocalDateTime("dob"),
            r.optText("guardianName"),
            r.optText("contactNumber")};
}

NotificationRecord NotificationRecord::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("NotificationRecord", doc);
    return {r.text("title", QStringLiteral("No Title")),
            r.text("body", QStringLiteral("No Content")),
            r.localDateTime("timestamp"),
            r.truth("isRead", false)};
}

ChatMessage ChatMessage::fromJson(const ValueMap &map)
{
    const FieldReader r("ChatMessage", map);
    const QString text = r.requiredText("text");
    const bool isUser = r.requiredTruth("isUser");
    const qint64 ms = r.requiredInteger("timestamp");
    if (ms < -kMaxEpochMs || ms > kMaxEpochMs)
        r.fail(QStringLiteral("timestamp"), QStringLiteral("is outside the date-time range"));
    return {text, isUser, QDateTime::fromMSecsSinceEpoch(ms)};
}

ValueMap ChatMessage::toJson() const
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("isUser"), isUser},
            {QStringLiteral("timestamp"), timestamp.toMSecsSinceEpoch()}};
}

MarketplaceItem MarketplaceItem::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("MarketplaceItem", doc);
    return {doc.id,
            r.text("title", {}),
            r.text("description", {}),
            r.text("category", QStringLiteral("notes")),
            r.text("subject", {}),
            r.text("grade", {}),
            r.text("syllabus", QStringLiteral("academic")),
            r.text("uploaderId", {}),
            r.text("uploaderName", {}),
            r.real("price", 0),
            r.text("fileUrl", {}),
            r.optText("thumbnailUrl"),
            r.integer("downloadCount", 0),
            r.optReal("rating"),
            r.integer("reviewCount", 0),
            r.localDateTime("uploadedAt"),
            r.truth("isActive", true),
            r.texts("tags"),
            r.texts("screenshotUrls")};
}

ValueMap MarketplaceItem::toFirestore() const
{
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
    return {doc.id,
            r.text("itemId", {}),
            r.text("buyerId", {}),
            r.text("uploaderId", {}),
            r.real("itemPrice", 0.0),
            r.real("appCommission", 0.0),
            r.real("uploaderEarnings", 0.0),
            r.text("paymentStatus", QStringLiteral("pending")),
            r.optText("paymentId"),
            r.truth("isDownloaded", false),
            r.localDateTime("transactionDate"),
            r.optLocalDateTime("downloadDate")};
}

ValueMap MarketplaceTransaction::toFirestore() const
{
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
