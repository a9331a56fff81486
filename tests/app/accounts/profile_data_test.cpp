/*
 * Checks how stored profile data and account data turn into form values, display texts and
 * marketplace items. It calls free functions and static page members on hand-built snapshots, so
 * no page is opened and nothing is stored. Much of it concerns gaps: which source fills a missing
 * value, and where null, an empty text and an absent key give different results.
 */
#include "accounts/profile_data.h"
#include "accounts/user_public_profile_page.h"
#include "accounts/view_profile_page.h"
#include "main/records/record_error.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::accounts::ownPhotoPath;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

namespace {

// The snapshot is marked as existing and carries the same id as the account built below, so the
// two describe one teacher.
cloud::DocumentSnapshot document(const ValueMap &data)
{
    cloud::DocumentSnapshot doc;
    doc.id = QStringLiteral("t1");
    doc.path = QStringLiteral("users/t1");
    doc.exists = true;
    doc.data = data;
    return doc;
}

cloud::User account(const QString &name, const QString &photo, const QString &phone)
{
    cloud::User u;
    u.uid = QStringLiteral("t1");
    u.displayName = name;
    u.photoURL = photo;
    u.phoneNumber = phone;
    return u;
}

}  // namespace

TEST(OwnPhotoPath, OnlyObjectsDirectlyInTheTeachersOwnFolder)
{
    struct Case {
        const char *address;
        std::optional<QString> path;
    };
    // The object path is the part after /o/, percent-decoded and without the query:
    // user_photos%2Ft1%2Fprofile_1.jpg?token=x gives user_photos/t1/profile_1.jpg. The host makes
    // no difference in the first two rows. The fifth row names the folder with no object in it,
    // which is no photo either.
    const Case cases[] = {
        {"http://127.0.0.1:4000/o/user_photos%2Ft1%2Fprofile_1.jpg?token=x",
         QStringLiteral("user_photos/t1/profile_1.jpg")},
        {"https://firebasestorage.googleapis.com/v0/b/b.appspot.com/o/user_photos%2Ft1%2Fprofile_2.jpg?alt=media",
         QStringLiteral("user_photos/t1/profile_2.jpg")},
        {"http://127.0.0.1:4000/o/user_photos%2Ft2%2Fprofile_1.jpg?token=x", std::nullopt},  // another teacher
        {"http://127.0.0.1:4000/o/user_photos%2Ft1%2F..%2Ft2%2Fa.jpg", std::nullopt},        // leaves the folder
        {"http://127.0.0.1:4000/o/user_photos%2Ft1%2F", std::nullopt},
        {"http://127.0.0.1:4000/o/marketplace%2Ft1%2Fa.pdf", std::nullopt},
        {"https://lh3.googleusercontent.com/a/photo123", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ownPhotoPath(QString::fromLatin1(c.address), QStringLiteral("t1")), c.path) << c.address;
    // With an empty user id the own folder would read user_photos//, which this address matches,
    // so an empty id must give no path at all.
    EXPECT_EQ(ownPhotoPath(QStringLiteral("http://127.0.0.1:1/o/user_photos%2F%2Fa.jpg"), QString()), std::nullopt);
}

TEST(ProfileForm, ReadsTheDocumentWithTheAccountFillingTheGaps)
{
    const ValueMap data{{QStringLiteral("fullName"), QString()},
                        {QStringLiteral("userName"), QStringLiteral("nimali")},
                        {QStringLiteral("gender"), QStringLiteral("ස්ත්රී")},
                        {QStringLiteral("schoolType_pref"), QStringLiteral("Semi-Government")},
                        {QStringLiteral("dateOfBirth"),
                         cloud::Timestamp::fromDateTime(QDateTime(QDate(1990, 3, 4), QTime(0, 0))).toValue()},
                        {QStringLiteral("teachingGrades_pref"), QStringLiteral("Pali (Praramba)")}};
    const auto form = accounts::profileFormFromDocument(
        document(data),
        account(QStringLiteral("Nimali Perera"), QStringLiteral("https://x/p.jpg"), QStringLiteral("077")));
    // An empty name in the document counts as missing and is filled from the account, as is the
    // photo address, which has no key in the document.
    EXPECT_EQ(form.details.fullName, QStringLiteral("Nimali Perera"));
    EXPECT_EQ(form.details.userName, QStringLiteral("nimali"));
    // The Sinhala form found in the document is turned into the English one, and the save document
    // checked below carries the English value.
    EXPECT_EQ(form.details.gender, QStringLiteral("Female"));
    EXPECT_EQ(form.details.dateOfBirth, QDate(1990, 3, 4));
    EXPECT_EQ(form.details.contactNumber, QString());  // the account's phone only without a document
    EXPECT_EQ(form.photoUrl, QStringLiteral("https://x/p.jpg"));
    // A school type the form does not take over becomes "no choice", while the grades text is kept
    // as it was stored.
    EXPECT_EQ(form.schoolTypePref, std::nullopt);
    EXPECT_EQ(form.teachingGradesPref, QStringLiteral("Pali (Praramba)"));
    // Saved back without a school type choice, the stored one is not touched.
    EXPECT_FALSE(profileSaveDocument(form).contains(QStringLiteral("schoolType_pref")));
    EXPECT_EQ(profileSaveDocument(form).value(QStringLiteral("gender")).toString(), QStringLiteral("Female"));

    // A number where text is expected raises an error and is not read as an empty school name.
    EXPECT_THROW(accounts::profileFormFromDocument(document({{QStringLiteral("schoolName"), 12}}), std::nullopt),
                 RecordError);

    // Without a document the account is the only source, so here its phone number is used. Its
    // empty photo address becomes no value, not an empty text.
    const auto fresh =
        accounts::profileFormFromAccount(account(QStringLiteral("Kamal"), {}, QStringLiteral("0771234567")));
    EXPECT_EQ(fresh.details.fullName, QStringLiteral("Kamal"));
    EXPECT_EQ(fresh.details.contactNumber, QStringLiteral("0771234567"));
    EXPECT_EQ(fresh.photoUrl, std::nullopt);
}

TEST(ProfileView, ValueTexts)
{
    // Null and empty text are shown differently by valueText(), but genderText() below gives the
    // same "නැත" for an empty text that valueText() gives for null.
    EXPECT_EQ(ViewProfilePage::valueText(Value()), QStringLiteral("නැත"));
    EXPECT_EQ(ViewProfilePage::valueText(QString()), QStringLiteral("N/A"));
    EXPECT_EQ(ViewProfilePage::valueText(QStringLiteral("Kandy")), QStringLiteral("Kandy"));
    EXPECT_EQ(ViewProfilePage::genderText(QStringLiteral("Female")), QStringLiteral("ස්ත්රී"));
    // Both the English and the Sinhala stored forms lead to the same display text.
    EXPECT_EQ(ViewProfilePage::genderText(QStringLiteral("ස්ත්රී")), QStringLiteral("ස්ත්රී"));
    EXPECT_EQ(ViewProfilePage::genderText(QString()), QStringLiteral("නැත"));
    EXPECT_EQ(ViewProfilePage::dateText(Value()), QStringLiteral("නැත"));
    EXPECT_EQ(
        ViewProfilePage::dateText(cloud::Timestamp::fromDateTime(QDateTime(QDate(2012, 1, 9), QTime(0, 0))).toValue()),
        QStringLiteral("Jan 9, 2012"));
}

TEST(PublicProfile, SubjectsFromListOrCommaText)
{
    using P = UserPublicProfilePage;
    // Comma text is split and the blanks around each part are dropped, so the second subject is
    // "History" without a leading space.
    EXPECT_EQ(P::subjects({{QStringLiteral("teachingSubjects"), QStringLiteral("Sinhala, History")}}),
              (QStringList{QStringLiteral("Sinhala"), QStringLiteral("History")}));
    EXPECT_EQ(
        P::subjects({{QStringLiteral("teachingSubjects"), ValueList{QStringLiteral("Pali"), QStringLiteral("Art")}}}),
        (QStringList{QStringLiteral("Pali"), QStringLiteral("Art")}));
    // An empty text gives no subjects, even with subjects in the other key.
    EXPECT_TRUE(P::subjects({{QStringLiteral("teachingSubjects"), QString()},
                             {QStringLiteral("teachingSubjects_pref"), QStringLiteral("Music")}})
                    .isEmpty());
    // The second key is consulted only when the first is absent; being present but empty is not
    // enough, as the case above shows.
    EXPECT_EQ(P::subjects({{QStringLiteral("teachingSubjects_pref"), QStringLiteral("Music")}}),
              QStringList{QStringLiteral("Music")});
}

TEST(PublicProfile, ActiveMaterialsNewestFirstAndItemDefaults)
{
    const auto item = [](const char *id, const ValueMap &data) {
        cloud::DocumentSnapshot d;
        d.id = QString::fromLatin1(id);
        d.exists = true;
        d.data = data;
        return d;
    };
    const auto at = [](int day) {
        return cloud::Timestamp::fromDateTime(QDateTime(QDate(2025, 1, day), QTime(8, 0))).toValue();
    };
    // "off" is inactive and "bare" has no isActive key, so both are dropped even though they carry
    // the latest dates, days 3 and 4. "now" has no upload time and sorts ahead of the dated ones,
    // then come "new" from day 2 and "old" from day 1.
    const QList<cloud::DocumentSnapshot> docs = {
        item("old", {{QStringLiteral("isActive"), true}, {QStringLiteral("uploadedAt"), at(1)}}),
        item("off", {{QStringLiteral("isActive"), false}, {QStringLiteral("uploadedAt"), at(3)}}),
        item("bare", {{QStringLiteral("uploadedAt"), at(4)}}),
        item("new", {{QStringLiteral("isActive"), true}, {QStringLiteral("uploadedAt"), at(2)}}),
        item("now", {{QStringLiteral("isActive"), true}, {QStringLiteral("price"), 250}}),
    };
    QStringList ids;
    for (const auto &d : UserPublicProfilePage::activeMaterials(docs))
        ids << d.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("now"), QStringLiteral("new"), QStringLiteral("old")}));

    // The last entry holds only isActive and price, so the other fields show their defaults. The
    // uploader id comes from the argument, because the document has none.
    const MarketplaceItem m = UserPublicProfilePage::itemFromDocument(docs.last(), QStringLiteral("t9"));
    EXPECT_EQ(m.id, QStringLiteral("now"));
    EXPECT_EQ(m.title, QStringLiteral("Untitled"));
    EXPECT_EQ(m.category, QStringLiteral("Other"));
    EXPECT_EQ(m.uploaderName, QStringLiteral("Unknown"));
    EXPECT_EQ(m.uploaderId, QStringLiteral("t9"));
    // The price is stored as an integer and must still arrive as a floating-point number.
    EXPECT_DOUBLE_EQ(m.price, 250.0);
    EXPECT_TRUE(m.screenshotUrls.isEmpty());
    // An unrated item has no rating at all, which keeps it distinct from one rated zero.
    EXPECT_EQ(m.rating, std::nullopt);
}
