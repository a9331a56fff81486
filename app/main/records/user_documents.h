#pragma once
// What each writer puts into the user document users/{uid} and the public
// profile document public_user_profiles/{uid}, and where profile photos live.

#include "veyra/value.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korvane {

// The personal, professional and school fields that the sign-up form and the
// profile editor share, as typed; texts are trimmed when written.
struct TeacherDetails {
    QString fullName;
    QString userName;
    QString privateAddress;
    QString contactNumber;
    QString whatsappNumber;
    std::optional<QString> gender;
    std::optional<QDate> dateOfBirth;
    QString teacherRegisterNumber;
    QString currentGrade;
    std::optional<QDate> firstAppointmentDate;
    QString appointedSubject;
    QString schoolName;
    QString schoolAddress;
    QString schoolRegNo;
    QString schoolCensusNo;
};

struct SignUpForm {
    TeacherDetails details;
    QString email;
    QString teachingSubjects;
};

struct ProfileForm {
    TeacherDetails details;
    QString teachingSubjectsPref;
    QString teachingGradesPref;
    std::optional<QString> schoolTypePref;
    std::optional<QString> photoUrl;
};

// E-mail sign-up: the 19 keys of a whole-document set without merge.
veyra::ValueMap emailSignUpDocument(const SignUpForm &form);

// Google sign-up of an account without a user document: the 20 keys of a set
// without merge. A missing name, address or photo is the empty text.
veyra::ValueMap googleSignUpDocument(const std::optional<QString> &displayName, const std::optional<QString> &email,
                                     const std::optional<QString> &photoUrl);

// Profile save, for a set with merge: the entries that are not null.
veyra::ValueMap profileSaveDocument(const ProfileForm &form);

// Public profile, for a set with merge: all five keys, nulls included.
veyra::ValueMap publicProfileDocument(const QString &fullName, const QString &userName,
                                      const std::optional<QString> &email, const std::optional<QString> &photoUrl);

// Single-purpose writes to the user document.
veyra::ValueMap onboardingCompletedUpdate();                        // update
veyra::ValueMap defaultTimetableEntry(const QString &timetableId);  // set with merge
veyra::ValueMap reminderHourEntry(int hour);                        // set with merge
veyra::ValueMap pushTokenEntry(const QString &token);               // set with merge
veyra::ValueMap lastActiveUpdate();                                 // update

// Stored gender read back as "Male", "Female" or "Other" (Sinhala labels mapped);
// anything else is no choice.
std::optional<QString> genderChoice(const veyra::Value &stored);

// Storage path of a profile photo uploaded at the given time.
QString profilePhotoPath(const QString &uid, qint64 epochMillis);
inline const QString kProfilePhotoContentType = QStringLiteral("image/jpeg");
inline const QString kProfilePhotoCacheControl = QStringLiteral("public, max-age=3600");

}  // namespace korvane
