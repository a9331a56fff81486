/*
 * Reads stored documents into staff and community records and, for chat messages, marketplace
 * items and transactions, writes them out again. Staff records are read once from a full document
 * and once from a minimal one, which fixes the key names and then the defaults. The marketplace
 * tests go the other way first: a record is written, its keys and value kinds are checked, and the
 * result is read back under the same document id. Record ids come from the snapshot, not from the
 * stored data.
 */
#include "main/records/staff_community_records.h"

#include "record_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {
// Both carry a time of day, so a reader that kept just the calendar date would fail the
// comparisons.
const QDateTime kFrom = local(2025, 6, 2, 7, 30);
const QDateTime kTo = local(2025, 6, 4, 13, 15);
}  // namespace

TEST(StaffRecords, FullDocuments)
{
    // The stored userId has no counterpart in the expected record, so its presence must do no
    // harm.
    EXPECT_EQ(LeaveRecord::fromFirestore(doc({{"timetableId", "t"},
                                              {"timetableName", "T"},
                                              {"leaveDateFrom", ts(kFrom)},
                                              {"leaveDateTo", ts(kTo)},
                                              {"leaveDays", 3},
                                              {"leaveReason", "flu"},
                                              {"leaveType", "Medical"},
                                              {"coveragePlan", "relief"},
                                              {"medicalReportUrl", "https://m"},
                                              {"userId", "u1"}},
                                             "l")),
              (LeaveRecord{"l", "t", "T", kFrom, kTo, 3, "flu", "Medical", "relief", "https://m"}));
    EXPECT_EQ(
        Appointment::fromFirestore(doc(
            {{"title", "Meeting"}, {"date", ts(kFrom)}, {"startTime", "9:00 AM"}, {"notes", "n"}, {"type", "Staff"}},
            "a")),
        (Appointment{"a", "Meeting", kFrom, "9:00 AM", "n", "Staff"}));
    EXPECT_EQ(Responsibility::fromFirestore(doc({{"roleName", "Sports"}, {"description", "d"}}, "r")),
              (Responsibility{"r", "Sports", "d"}));
    // Period and grade are texts here, not numbers, which leaves room for a default such as N/A.
    EXPECT_EQ(ReliefDuty::fromFirestore(doc({{"date", ts(kFrom)},
                                             {"period", "3"},
                                             {"grade", "07"},
                                             {"className", "B"},
                                             {"lessonOrDuty", "Maths"},
                                             {"description", "d"}},
                                            "rd")),
              (ReliefDuty{"rd", kFrom, "3", "07", "B", "Maths", "d"}));
    // The document also stores incompleteLessonPartKey and status; the expected record ends with
    // the original period and has no place for either.
    EXPECT_EQ(LessonCoveragePlan::fromFirestore(doc({{"originalScheduledDate", ts(kFrom)},
                                                     {"originalScheduleId", "s1"},
                                                     {"coverageMethod", "extra"},
                                                     {"suggestedDate", ts(kTo)},
                                                     {"suggestedTime", "2 PM"},
                                                     {"description", "d"},
                                                     {"lessonTitle", "Plants"},
                                                     {"subjectName", "Science"},
                                                     {"gradeName", "06"},
                                                     {"originalPeriod", "4"},
                                                     {"incompleteLessonPartKey", "L-1"},
                                                     {"status", "planned"}},
                                                    "c")),
              (LessonCoveragePlan{"c", kFrom, "s1", "extra", kTo, "2 PM", "d", "Plants", "Science", "06", "4"}));
    // The birth date is stored as a timestamp of local midnight and must come back as that same
    // instant.
    EXPECT_EQ(Student::fromFirestore(doc({{"name", "Kasun"},
                                          {"admissionNumber", "A1"},
                                          {"grade", "06"},
                                          {"className", "A"},
                                          {"dob", ts(local(2014, 2, 3))},
                                          {"guardianName", "G"},
                                          {"contactNumber", "077"}},
                                         "st")),
              (Student{"st", "Kasun", "A1", "06", "A", local(2014, 2, 3), "G", "077"}));
}

TEST(StaffRecords, DefaultsOfMinimalDocuments)
{
    // Minimal still means that both dates are given. The other fields fall back: zero leave days,
    // type Casual, empty texts, and no report address rather than an empty one.
    EXPECT_EQ(LeaveRecord::fromFirestore(doc({{"leaveDateFrom", ts(kFrom)}, {"leaveDateTo", ts(kTo)}}, "l")),
              (LeaveRecord{"l", "", "", kFrom, kTo, 0, "", "Casual", "", std::nullopt}));
    // Title and type get a visible default text, while start time and notes stay absent so that
    // callers can tell they were not given.
    EXPECT_EQ(Appointment::fromFirestore(doc({{"date", ts(kFrom)}}, "a")),
              (Appointment{"a", "No Title", kFrom, std::nullopt, std::nullopt, "Other"}));
    EXPECT_EQ(Responsibility::fromFirestore(doc({}, "r")), (Responsibility{"r", "No Role Name", std::nullopt}));
    EXPECT_EQ(ReliefDuty::fromFirestore(doc({{"date", ts(kFrom)}}, "rd")),
              (ReliefDuty{"rd", kFrom, "N/A", "N/A", "N/A", "N/A", std::nullopt}));
    // Names fall back to Unknown texts and the period to a question mark, but the suggested time
    // and description stay empty optionals.
    EXPECT_EQ(
        LessonCoveragePlan::fromFirestore(doc({{"originalScheduledDate", ts(kFrom)}, {"suggestedDate", ts(kTo)}}, "c")),
        (LessonCoveragePlan{"c", kFrom, "", "other", kTo, std::nullopt, std::nullopt, "Unknown Lesson",
                            "Unknown Subject", "Unknown Grade", "?"}));
    const Student s = Student::fromFirestore(doc({}, "st"));
    EXPECT_EQ(s, (Student{.id = "st"}));
    EXPECT_FALSE(s.dob.has_value());
    EXPECT_EQ(s.name, "No Name");
}

TEST(CommunityRecords, Notification)
{
    // No id is passed to doc() because the expected record does not include one.
    EXPECT_EQ(NotificationRecord::fromFirestore(
                  doc({{"title", "News"}, {"body", "Text"}, {"timestamp", ts(kFrom)}, {"isRead", true}})),
              (NotificationRecord{"News", "Text", kFrom, true}));
    // The flag is taken from isRead. A key named read is ignored, so the notification remains
    // unread although that value is true.
    EXPECT_EQ(NotificationRecord::fromFirestore(doc({{"timestamp", ts(kFrom)}, {"read", true}})),
              (NotificationRecord{"No Title", "No Content", kFrom, false}));
}

TEST(CommunityRecords, ChatMessageRoundTripKeepsTheMilliseconds)
{
    // The first value ends in 456 milliseconds, which rounding to seconds would lose. Zero is the
    // epoch itself and must not pass for a missing time, and -1 lies just before it.
    for (const qint64 ms : {qint64(1'717'300'123'456), qint64(0), qint64(-1)}) {
        const ValueMap stored{{"text", "Hello"}, {"isUser", true}, {"timestamp", ms}};
        const ChatMessage m = ChatMessage::fromJson(stored);
        // The comparisons below look at instants and would not notice a UTC result, so local time
        // is checked directly.
        EXPECT_EQ(m.timestamp.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(m.toJson(), stored);
        EXPECT_EQ(ChatMessage::fromJson(m.toJson()), m);
    }
}

TEST(CommunityRecords, MarketplaceItemReadsAndWrites)
{
    // The extra 123 milliseconds show that the upload time passes through the stored timestamp
    // without being cut to seconds.
    const QDateTime up = local(2025, 6, 2, 10, 11).addMSecs(123);
    const MarketplaceItem item{"m1", "Notes",  "Desc", "papers",    "Maths",       "10", "local",
                               "u1", "Nimali", 500.0,  "https://f", "https://t",   7,    4.5,
                               2,    up,       false,  {"algebra"}, {"https://s1"}};
    const ValueMap m = item.toFirestore();
    // There is no id among the keys, and lastUpdatedAt appears although the record has no such
    // field, as the writer adds it.
    EXPECT_EQ(keysOf(m),
              (QSet<QString>{"title", "description", "category", "subject", "grade", "syllabus", "uploaderId",
                             "uploaderName", "price", "fileUrl", "thumbnailUrl", "downloadCount", "rating",
                             "reviewCount", "uploadedAt", "isActive", "tags", "screenshotUrls", "lastUpdatedAt"}));
    // The price must be stored as a floating-point value even when it is a whole amount such as
    // 500.0.
    EXPECT_TRUE(m["price"].isDouble());
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(m["uploadedAt"]));
    // Unlike uploadedAt, which carries the record's own time, this is a marker for the server to
    // fill in.
    EXPECT_TRUE(isServerTime(m["lastUpdatedAt"]));
    EXPECT_EQ(MarketplaceItem::fromFirestore(doc(m, "m1")), item);

    // The price is an integer in this document, and reading has to widen it: 500 becomes 500.0.
    MarketplaceItem bare = MarketplaceItem::fromFirestore(doc({{"uploadedAt", ts(up)}, {"price", 500}}, "m2"));
    EXPECT_EQ(bare, (MarketplaceItem{.id = "m2", .price = 500.0, .uploadedAt = up}));
    // An item with no stored flag counts as active. The comparison above uses the same default, so
    // it could not reveal which value that is.
    EXPECT_TRUE(bare.isActive);
    const ValueMap written = bare.toFirestore();
    // Absent optionals are written as null with their key present. Since a lookup on a missing key
    // could also look null, contains is needed to tell the cases apart.
    EXPECT_TRUE(written["thumbnailUrl"].isNull() && written.contains("thumbnailUrl"));
    EXPECT_TRUE(written["rating"].isNull() && written.contains("rating"));
    EXPECT_EQ(written["price"], Value(500.0));
    // Nulls must read back as absent optionals, so that saving an item with few fields leaves it
    // unchanged.
    EXPECT_EQ(MarketplaceItem::fromFirestore(doc(written, "m2")), bare);
}

TEST(CommunityRecords, MarketplaceTransactionReadsAndWrites)
{
    // The amounts belong together: 500 paid, less 50 commission, leaves 450 for the uploader. All
    // three are whole numbers, which makes the check of their stored kind below worthwhile.
    const MarketplaceTransaction t{"o1", "m1", "b1", "u1", 500, 50, 450, "completed", "pay-1", true, kFrom, kTo};
    const ValueMap m = t.toFirestore();
    EXPECT_EQ(keysOf(m), (QSet<QString>{"itemId", "buyerId", "uploaderId", "itemPrice", "appCommission",
                                        "uploaderEarnings", "paymentStatus", "paymentId", "isDownloaded",
                                        "transactionDate", "downloadDate", "lastUpdatedAt"}));
    // Each amount is checked by name because a writer could store one of them as an integer, and
    // the round trip would still succeed if the reader widens it.
    for (const char *k : {"itemPrice", "appCommission", "uploaderEarnings"})
        EXPECT_TRUE(m[k].isDouble()) << k;
    EXPECT_TRUE(isServerTime(m["lastUpdatedAt"]));
    EXPECT_EQ(MarketplaceTransaction::fromFirestore(doc(m, "o1")), t);

    // Again an integer price is read as a floating-point one, 7 as 7.0, with just the transaction
    // date beside it.
    const MarketplaceTransaction bare =
        MarketplaceTransaction::fromFirestore(doc({{"transactionDate", ts(kFrom)}, {"itemPrice", 7}}, "o2"));
    EXPECT_EQ(bare, (MarketplaceTransaction{.id = "o2", .itemPrice = 7.0, .transactionDate = kFrom}));
    // States the default payment status outright, as comparing two records built from the same
    // default proves nothing about its text.
    EXPECT_EQ(bare.paymentStatus, "pending");
    const ValueMap written = bare.toFirestore();
    // A purchase not yet paid or downloaded keeps both keys with null, so the stored document has
    // the same set of keys at each stage.
    EXPECT_TRUE(written.contains("downloadDate") && written["downloadDate"].isNull());
    EXPECT_TRUE(written.contains("paymentId") && written["paymentId"].isNull());
    EXPECT_EQ(MarketplaceTransaction::fromFirestore(doc(written, "o2")), bare);
}
