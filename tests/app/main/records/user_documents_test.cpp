/*
 * Checks the maps written for a user: two kinds of sign-up document, the profile save, the public
 * profile and small updates of one key. The document tests compare the set of keys as well as the
 * values, since a key gained or lost changes what a write touches. What differs between the
 * builders is the treatment of missing values: sign-up and public profile keep null entries, while
 * a profile save leaves them out. One test passes a sign-up document on to
 * UserProfile::fromFirestore, which ties writer and reader together.
 */
#include "main/records/timetable_records.h"
#include "main/records/user_documents.h"

#include "record_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {
// Ten text keys that both sign-up documents and the profile save contain. The sizes of 19 and 20
// in the tests include them, so adding a key here means changing those numbers as well.
const QStringList kTextFields{"privateAddress", "contactNumber",    "whatsappNumber", "teacherRegisterNumber",
                              "currentGrade",   "appointedSubject", "schoolName",     "schoolAddress",
                              "schoolRegNo",    "schoolCensusNo"};
// Makes key comparison independent of order. A name listed twice counts once.
QSet<QString> set(const QStringList &l) { return QSet<QString>(l.begin(), l.end()); }
}  // namespace

TEST(UserDocuments, EmailSignUpWritesNineteenKeys)
{
    SignUpForm form;
    form.details.userName = "  nimali ";
    form.email = " n@example.lk ";
    form.details.schoolName = "  Royal  ";
    const ValueMap m = emailSignUpDocument(form);
    EXPECT_EQ(keysOf(m),
              set(kTextFields + QStringList{"fullName", "userName", "email", "gender", "dateOfBirth",
                                            "firstAppointmentDate", "teachingSubjects", "photoUrl", "createdAt"}));
    // The ten shared text keys and the nine listed above make 19.
    EXPECT_EQ(m.size(), 19);
    EXPECT_EQ(m["userName"], Value("nimali"));
    EXPECT_EQ(m["email"], Value("n@example.lk"));
    EXPECT_EQ(m["schoolName"], Value("Royal"));
    // A text that was not filled in is written as an empty string, while an unset choice or date
    // below is written as null.
    EXPECT_EQ(m["fullName"], Value(""));
    // The key set compared above proves that these entries exist; here they must hold null.
    for (const char *k : {"gender", "dateOfBirth", "firstAppointmentDate", "photoUrl"})
        EXPECT_TRUE(m[k].isNull()) << k;
    EXPECT_TRUE(isServerTime(m["createdAt"]));

    form.details.gender = "Female";
    form.details.dateOfBirth = QDate(1990, 4, 1);
    const ValueMap chosen = emailSignUpDocument(form);
    EXPECT_EQ(chosen["gender"], Value("Female"));
    EXPECT_EQ(chosen["dateOfBirth"], ts(local(1990, 4, 1)));
}

TEST(UserDocuments, GoogleSignUpWritesTwentyKeys)
{
    const ValueMap m = googleSignUpDocument(QStringLiteral("Nimali"), QStringLiteral("n@gmail.com"), std::nullopt);
    // One more than the e-mail document: profilePicUrl is written next to photoUrl.
    EXPECT_EQ(m.size(), 20);
    EXPECT_EQ(keysOf(m), set(kTextFields + QStringList{"fullName", "userName", "email", "profilePicUrl", "photoUrl",
                                                       "teachingSubjects", "gender", "dateOfBirth",
                                                       "firstAppointmentDate", "createdAt"}));
    EXPECT_EQ(m["fullName"], Value("Nimali"));
    EXPECT_EQ(m["userName"], Value("Nimali"));
    // A missing photo becomes an empty text under both keys here, unlike the null that the e-mail
    // document writes.
    EXPECT_EQ(m["photoUrl"], Value(""));
    EXPECT_EQ(m["profilePicUrl"], Value(""));
    for (const QString &k : kTextFields)
        EXPECT_EQ(m[k], Value("")) << k.toStdString();
    EXPECT_TRUE(m["gender"].isNull() && m["dateOfBirth"].isNull() && m["firstAppointmentDate"].isNull());
    EXPECT_TRUE(isServerTime(m["createdAt"]));
    // What the profile reads back from it.
    EXPECT_EQ(UserProfile::fromFirestore(doc(m, "u1")),
              (UserProfile{"u1", "Nimali", "Nimali", "n@gmail.com", "", false}));
}

TEST(UserDocuments, ProfileSaveDropsNullEntriesOnly)
{
    ProfileForm form;
    form.details.fullName = " Nimali Perera ";
    // Blanks are trimmed to an empty text, which is not null and therefore stays in the map.
    form.details.schoolName = "   ";
    ValueMap m = profileSaveDocument(form);
    EXPECT_EQ(keysOf(m),
              set(kTextFields + QStringList{"fullName", "userName", "teachingSubjects_pref", "teachingGrades_pref"}));
    EXPECT_EQ(m["fullName"], Value("Nimali Perera"));
    EXPECT_EQ(m["schoolName"], Value(""));  // an emptied field overwrites

    form.details.gender = "Male";
    form.details.dateOfBirth = QDate(1990, 4, 1);
    form.details.firstAppointmentDate = QDate(2015, 1, 2);
    form.schoolTypePref = "Zidevevi";
    form.photoUrl = "https://p";
    m = profileSaveDocument(form);
    // The first save had 14 keys, ten shared and four more. The gender, two dates, school type and
    // photo set since then add one each, giving 19.
    EXPECT_EQ(m.size(), 19);
    EXPECT_EQ(m["firstAppointmentDate"], ts(local(2015, 1, 2)));
    EXPECT_EQ(m["schoolType_pref"], Value("Zidevevi"));
    // These keys are written at sign-up, and a save of the form must not bring them along.
    for (const char *k : {"email", "teachingSubjects", "profilePicUrl", "createdAt"})
        EXPECT_FALSE(m.contains(k)) << k;
}

TEST(UserDocuments, PublicProfileKeepsNulls)
{
    const ValueMap m = publicProfileDocument(" Nimali ", " nim ", std::nullopt, std::nullopt);
    // With both optional arguments missing the map still has its five keys, so a null is written
    // where a profile save would leave the key out.
    EXPECT_EQ(keysOf(m), (QSet<QString>{"fullName", "userName", "email", "photoUrl", "updatedAt"}));
    EXPECT_EQ(m["fullName"], Value("Nimali"));
    EXPECT_EQ(m["userName"], Value("nim"));
    EXPECT_TRUE(m["email"].isNull() && m["photoUrl"].isNull());
    EXPECT_TRUE(isServerTime(m["updatedAt"]));
    EXPECT_EQ(publicProfileDocument("a", "b", QStringLiteral("e@x"), QStringLiteral("https://p"))["photoUrl"],
              Value("https://p"));
}

TEST(UserDocuments, SingleKeyWritesPhotoPathAndGender)
{
    // The id sits in a nested preferences map, not under a dotted key.
    EXPECT_EQ(defaultTimetableEntry("t2"), (ValueMap{{"preferences", ValueMap{{"defaultTimetableId", "t2"}}}}));
    EXPECT_EQ(reminderHourEntry(20), (ValueMap{{"reminderHour", 20}}));
    // The hour has to be stored as an integer, not as a text or a floating-point number.
    EXPECT_TRUE(reminderHourEntry(7)["reminderHour"].isInt());
    EXPECT_EQ(pushTokenEntry("tok"), (ValueMap{{"fcmToken", "tok"}}));
    EXPECT_EQ(onboardingCompletedUpdate(), (ValueMap{{"onboardingCompleted", true}}));
    EXPECT_TRUE(isServerTime(lastActiveUpdate()["lastActiveAt"]));
    EXPECT_EQ(lastActiveUpdate().size(), 1);

    // The number goes into the file name digit for digit. It does not fit in 32 bits, so a
    // narrower parameter would change the path.
    EXPECT_EQ(profilePhotoPath("u1", 1717300123456), "user_photos/u1/profile_1717300123456.jpg");

    // Stored values may be English or Sinhala, and both give the English choice. The match is
    // exact: lower-case "male", a null and a number give no choice at all.
    const std::pair<Value, std::optional<QString>> genders[] = {
        {"Male", "Male"},
        {"Female", "Female"},
        {"Other", "Other"},
        {QStringLiteral("පුරුෂ"), "Male"},
        {QStringLiteral("ස්ත්රී"), "Female"},
        {QStringLiteral("වෙනත්"), "Other"},
        {"male", std::nullopt},
        {Value(), std::nullopt},
        {1, std::nullopt},
    };
    for (const auto &[stored, choice] : genders)
        EXPECT_EQ(genderChoice(stored), choice) << stored.debugString().toStdString();
}
