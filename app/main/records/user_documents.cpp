/*
 * Builds the maps that are written to the user document and the public profile, and converts
 * stored gender values back to a form choice. Sign-up and profile save share detailEntries and
 * then add their own keys, so a change there affects both. How a map is written decides what its
 * nulls mean: a set without merge stores the whole document, while under merge a null overwrites
 * the old value and a missing key leaves it alone. Nothing here performs the write; the caller has
 * to choose the kind that the header names for each function.
 */
#include "main/records/user_documents.h"

#include "cloud/types.h"

#include <QTime>

namespace korvane {

using veyra::Value;
using veyra::ValueMap;

namespace {
Value localMidnight(const std::optional<QDate> &date)
{
    // A date that was not chosen becomes null, which profileSaveDocument later removes and
    // emailSignUpDocument keeps.
    if (!date)
        return {};
    // Midnight is in the local zone of the device, so the stored instant depends on it: at
    // UTC+5:30, 2 May 1990 becomes 1 May 18:30 UTC. Reading it as UTC would give the day before.
    return cloud::Timestamp::fromDateTime(QDateTime(*date, QTime(0, 0))).toValue();
}

Value textOrNull(const std::optional<QString> &v) { return v ? Value(*v) : Value(); }

QString trimmed(const QString &s) { return s.trimmed(); }

// The entries both the sign-up and the profile save write; unchosen values as null.
ValueMap detailEntries(const TeacherDetails &d)
{
    // Fifteen keys. The texts are trimmed here, so the forms can pass them on as typed; gender is
    // a fixed choice and is not trimmed.
    return {{QStringLiteral("fullName"), trimmed(d.fullName)},
            {QStringLiteral("userName"), trimmed(d.userName)},
            {QStringLiteral("privateAddress"), trimmed(d.privateAddress)},
            {QStringLiteral("contactNumber"), trimmed(d.contactNumber)},
            {QStringLiteral("whatsappNumber"), trimmed(d.whatsappNumber)},
            {QStringLiteral("gender"), textOrNull(d.gender)},
            {QStringLiteral("dateOfBirth"), localMidnight(d.dateOfBirth)},
            {QStringLiteral("teacherRegisterNumber"), trimmed(d.teacherRegisterNumber)},
            {QStringLiteral("currentGrade"), trimmed(d.currentGrade)},
            {QStringLiteral("firstAppointmentDate"), localMidnight(d.firstAppointmentDate)},
            {QStringLiteral("appointedSubject"), trimmed(d.appointedSubject)},
            {QStringLiteral("schoolName"), trimmed(d.schoolName)},
            {QStringLiteral("schoolAddress"), trimmed(d.schoolAddress)},
            {QStringLiteral("schoolRegNo"), trimmed(d.schoolRegNo)},
            {QStringLiteral("schoolCensusNo"), trimmed(d.schoolCensusNo)}};
}
}  // namespace

ValueMap emailSignUpDocument(const SignUpForm &f)
{
    // The fifteen shared entries and the four below make the 19 keys. Nulls stay in, so the new
    // document has every key from the start.
    ValueMap m = detailEntries(f.details);
    m.insert(QStringLiteral("email"), trimmed(f.email));
    m.insert(QStringLiteral("teachingSubjects"), trimmed(f.teachingSubjects));
    // The sign-up form has no photo, so the key starts as null until a profile save sets it.
    m.insert(QStringLiteral("photoUrl"), Value());
    m.insert(QStringLiteral("createdAt"), cloud::FieldValue::serverTimestamp());
    return m;
}

ValueMap googleSignUpDocument(const std::optional<QString> &displayName, const std::optional<QString> &email,
                              const std::optional<QString> &photoUrl)
{
    // The account has a single display name, which fills both fullName and userName. Unlike the
    // form texts it is not trimmed.
    const QString name = displayName.value_or(QString());
    const QString photo = photoUrl.value_or(QString());
    // The photo is stored under two keys; UserProfile reads only photoUrl.
    ValueMap m{{QStringLiteral("fullName"), name},
               {QStringLiteral("userName"), name},
               {QStringLiteral("email"), email.value_or(QString())},
               {QStringLiteral("profilePicUrl"), photo},
               {QStringLiteral("photoUrl"), photo},
               {QStringLiteral("gender"), Value()},
               {QStringLiteral("dateOfBirth"), Value()},
               {QStringLiteral("firstAppointmentDate"), Value()},
               {QStringLiteral("createdAt"), cloud::FieldValue::serverTimestamp()}};
    // The account does not supply these details, so they start as empty texts. With them the
    // document has the same keys as an e-mail sign-up, plus profilePicUrl; a key added to one
    // sign-up belongs in the other too.
    for (const char *key :
         {"privateAddress", "contactNumber", "whatsappNumber", "teacherRegisterNumber", "currentGrade",
          "appointedSubject", "teachingSubjects", "schoolName", "schoolAddress", "schoolRegNo", "schoolCensusNo"})
        m.insert(QString::fromLatin1(key), QString());
    return m;
}

ValueMap profileSaveDocument(const ProfileForm &f)
{
    // createdAt and email are not included, so under merge the stored ones stay.
    // teachingSubjects_pref is a key of its own and does not replace the teachingSubjects from
    // sign-up.
    ValueMap m = detailEntries(f.details);
    m.insert(QStringLiteral("teachingSubjects_pref"), trimmed(f.teachingSubjectsPref));
    m.insert(QStringLiteral("teachingGrades_pref"), trimmed(f.teachingGradesPref));
    m.insert(QStringLiteral("schoolType_pref"), textOrNull(f.schoolTypePref));
    m.insert(QStringLiteral("photoUrl"), textOrNull(f.photoUrl));
    // Has to come after all the inserts. If gender is not chosen, its key is dropped and the merge
    // keeps the stored gender; left in as null, it would erase it.
    m.removeIf([](const auto &entry) { return entry.value().isNull(); });
    return m;
}

ValueMap publicProfileDocument(const QString &fullName, const QString &userName, const std::optional<QString> &email,
                               const std::optional<QString> &photoUrl)
{
    // Nulls are kept here on purpose: under merge, a removed e-mail or photo must overwrite the
    // public copy, which a missing key would not do.
    return {{QStringLiteral("fullName"), fullName.trimmed()},
            {QStringLiteral("userName"), userName.trimmed()},
            {QStringLiteral("email"), textOrNull(email)},
            {QStringLiteral("photoUrl"), textOrNull(photoUrl)},
            {QStringLiteral("updatedAt"), cloud::FieldValue::serverTimestamp()}};
}

ValueMap onboardingCompletedUpdate() { return {{QStringLiteral("onboardingCompleted"), true}}; }

ValueMap defaultTimetableEntry(const QString &timetableId)
{
    // The id sits in a nested map, which a merge combines key by key, so other preferences
    // survive. A plain update of preferences would replace the whole map.
    return {{QStringLiteral("preferences"), ValueMap{{QStringLiteral("defaultTimetableId"), timetableId}}}};
}

ValueMap reminderHourEntry(int hour) { return {{QStringLiteral("reminderHour"), hour}}; }

ValueMap pushTokenEntry(const QString &token) { return {{QStringLiteral("fcmToken"), token}}; }

ValueMap lastActiveUpdate() { return {{QStringLiteral("lastActiveAt"), cloud::FieldValue::serverTimestamp()}}; }

std::optional<QString> genderChoice(const Value &stored)
{
    // Matches whole labels exactly, including case: "Male" is recognised, "male" is not. Both
    // languages lead to the English label, which is what the next save writes.
    const QString g = stored.toString();
    if (g == QLatin1String("Male") || g == QStringLiteral("පුරුෂ"))
        return QStringLiteral("Male");
    if (g == QLatin1String("Female") || g == QStringLiteral("ස්ත්රී"))
        return QStringLiteral("Female");
    if (g == QLatin1String("Other") || g == QStringLiteral("වෙනත්"))
        return QStringLiteral("Other");
    // No choice leaves the form unset, and saving it that way does not touch the stored value,
    // since profileSaveDocument drops null entries.
    return std::nullopt;
}

QString profilePhotoPath(const QString &uid, qint64 epochMillis)
{
    // For uid "u1" and time 1700000000000 this gives "user_photos/u1/profile_1700000000000.jpg".
    // The time in the name gives each later upload a new path, so a cached older photo is not
    // shown in its place.
    return QStringLiteral("user_photos/%1/profile_%2.jpg").arg(uid).arg(epochMillis);
}

}  // namespace korvane
