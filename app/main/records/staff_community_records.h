/*
 * Declares plain value structs that pair with Firestore documents, or with array elements in the
 * case of chat messages. None has a constructor, so the conversions fill them with braced lists in
 * declaration order; inserting or moving a field means changing the matching list too. The static
 * readers create the records, and only the types that the program writes back through this layer,
 * chat messages and the two marketplace records, have a map writer. Optional fields mark values
 * that may be absent, while the others carry a default.
 */
#pragma once
// Records of the staff area (leave, appointments, responsibilities, relief duties,
// cover plans, students) and of the community (notifications, assistant messages,
// marketplace). Dates are local date-times.

#include "cloud/types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// users/{uid}/leave_records/{id}
struct LeaveRecord {
    QString id;
    QString timetableId;
    QString timetableName;
    QDateTime leaveDateFrom;
    QDateTime leaveDateTo;
    // Held as stored. Changing leaveDateFrom or leaveDateTo does not update it.
    qint64 leaveDays = 0;
    QString leaveReason;
    // Must equal the fallback in fromFirestore, so that a new record and one read without the key
    // agree. The same holds for the other text defaults below.
    QString leaveType = QStringLiteral("Casual");
    QString coveragePlan;
    std::optional<QString> medicalReportUrl;

    static LeaveRecord fromFirestore(const cloud::DocumentSnapshot &doc);
    // Compares every field, the id included, so two documents with the same content are still
    // unequal. QDateTime members compare by instant, not by how they are displayed.
    bool operator==(const LeaveRecord &) const = default;
};

// users/{uid}/appointments/{id}
struct Appointment {
    QString id;
    QString title = QStringLiteral("No Title");
    QDateTime date;
    // Kept as text apart from date, so sorting by date alone does not take it into account.
    std::optional<QString> startTime;
    std::optional<QString> notes;
    QString type = QStringLiteral("Other");

    static Appointment fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const Appointment &) const = default;
};

// users/{uid}/responsibilities/{id}
struct Responsibility {
    QString id;
    QString roleName = QStringLiteral("No Role Name");
    // Empty means that no description was read, which differs from a description that is an empty
    // text.
    std::optional<QString> description;

    static Responsibility fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const Responsibility &) const = default;
};

// users/{uid}/relief_duties/{id}
struct ReliefDuty {
    QString id;
    QDateTime date;
    // A text, not a number, so that "N/A" can stand in it; check before converting it to an
    // integer.
    QString period = QStringLiteral("N/A");
    QString grade = QStringLiteral("N/A");
    QString className = QStringLiteral("N/A");
    QString lessonOrDuty = QStringLiteral("N/A");
    std::optional<QString> description;

    static ReliefDuty fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const ReliefDuty &) const = default;
};

// users/{uid}/coverage_plans/{id}: how a missed lesson part is covered.
struct LessonCoveragePlan {
    QString id;
    QDateTime originalScheduledDate;
    // Refers to the schedule entry by id only; the names further down are copies held in the plan
    // itself, so they can be shown without loading that entry.
    QString originalScheduleId;
    QString coverageMethod = QStringLiteral("other");
    QDateTime suggestedDate;
    std::optional<QString> suggestedTime;
    std::optional<QString> description;
    QString lessonTitle = QStringLiteral("Unknown Lesson");
    QString subjectName = QStringLiteral("Unknown Subject");
    QString gradeName = QStringLiteral("Unknown Grade");
    // The placeholder is shown as it is, so code that parses the period has to expect "?".
    QString originalPeriod = QStringLiteral("?");

    static LessonCoveragePlan fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const LessonCoveragePlan &) const = default;
};

// users/{uid}/students/{id}
struct Student {
    QString id;
    QString name = QStringLiteral("No Name");
    std::optional<QString> admissionNumber;
    std::optional<QString> grade;
    std::optional<QString> className;
    // The one optional date of the staff records: test it before working out an age.
    std::optional<QDateTime> dob;
    std::optional<QString> guardianName;
    std::optional<QString> contactNumber;

    static Student fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const Student &) const = default;
};

// users/{uid}/notifications/{id} (the document id is not kept).
struct NotificationRecord {
    QString title = QStringLiteral("No Title");
    QString body = QStringLiteral("No Content");
    QDateTime timestamp;
    bool isRead = false;

    static NotificationRecord fromFirestore(const cloud::DocumentSnapshot &doc);
    // With no id to compare, two separate notifications with equal title, body, time and read flag
    // count as equal.
    bool operator==(const NotificationRecord &) const = default;
};

// One element of `messages` in users/{uid}/ai_chat_history/chat_data.
struct ChatMessage {
    QString text;
    bool isUser = false;
    QDateTime timestamp;

    // All three keys required; `timestamp` in milliseconds since the epoch.
    static ChatMessage fromJson(const veyra::ValueMap &map);
    // Writes the three keys that fromJson requires, so a message can be stored and read again
    // unchanged.
    veyra::ValueMap toJson() const;
    bool operator==(const ChatMessage &) const = default;
};

// marketplace_items/{id}
struct MarketplaceItem {
    // Taken from the document's name and not written by toFirestore, so changing it does not
    // rename a stored item.
    QString id;
    QString title;
    QString description;
    QString category = QStringLiteral("notes");
    QString subject;
    QString grade;
    QString syllabus = QStringLiteral("academic");
    QString uploaderId;
    QString uploaderName;
    double price = 0;
    QString fileUrl;
    std::optional<QString> thumbnailUrl;
    qint64 downloadCount = 0;
    // Empty while there is no rating. Averages should skip it rather than count it as 0.
    std::optional<double> rating;
    qint64 reviewCount = 0;
    QDateTime uploadedAt;
    bool isActive = true;
    QStringList tags;
    QStringList screenshotUrls;

    static MarketplaceItem fromFirestore(const cloud::DocumentSnapshot &doc);
    // The eighteen keys after the id, then `lastUpdatedAt` as server time.
    veyra::ValueMap toFirestore() const;
    // price and rating are compared as exact doubles, so 0.1 + 0.2 and 0.3 count as different.
    bool operator==(const MarketplaceItem &) const = default;
};

// marketplace_transactions/{orderId}
struct MarketplaceTransaction {
    // The order id, which is also the document's name.
    QString id;
    QString itemId;
    QString buyerId;
    QString uploaderId;
    double itemPrice = 0.0;
    double appCommission = 0.0;
    double uploaderEarnings = 0.0;
    // Free text: this type sets no list of allowed states, so comparisons have to use the exact
    // stored spelling.
    QString paymentStatus = QStringLiteral("pending");
    std::optional<QString> paymentId;
    bool isDownloaded = false;
    QDateTime transactionDate;
    // Independent of isDownloaded; code that sets one has to set the other itself.
    std::optional<QDateTime> downloadDate;

    static MarketplaceTransaction fromFirestore(const cloud::DocumentSnapshot &doc);
    // Every field but the order id, then `lastUpdatedAt` as server time.
    veyra::ValueMap toFirestore() const;
    bool operator==(const MarketplaceTransaction &) const = default;
};

}  // namespace korvane
