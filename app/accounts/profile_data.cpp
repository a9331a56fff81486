/*
 * Fills the profile form from the user document or the signed-in account, and stores, checks and
 * removes profile photos. Values in the document come first, and the account only fills gaps in
 * name and photo. A new photo is uploaded before its download address can be had, and that address
 * is what removeReplacedPhoto() compares with the previous one.
 */
#include "accounts/profile_data.h"

#include "services/background.h"
#include "cloud/storage.h"
#include "main/records/field_reader.h"

#include <QImage>
#include <QUrl>

namespace korvane::accounts {

namespace {

// Keeps the date of the local time and drops the time of day; a field that yields no time gives no
// date.
std::optional<QDate> localDate(const records::FieldReader &reader, const QString &key)
{
    if (const auto dt = reader.optLocalDateTime(key))
        return dt->date();
    return std::nullopt;
}

// The member pointer chooses which text to read. No account and an empty field both give an empty
// string, so callers need a single test.
QString accountText(const std::optional<cloud::User> &account, QString cloud::User::*field)
{
    return account ? (*account).*field : QString();
}

}  // namespace

// These strings are compared with stored values exactly, so rewording one makes
// profileFormFromDocument() pass over documents that hold the old text.
const QStringList &schoolTypes()
{
    static const QStringList types = {QStringLiteral("Government"), QStringLiteral("Private - Government Approved"),
                                      QStringLiteral("Zidevevi"), QStringLiteral("International"),
                                      QStringLiteral("Other")};
    return types;
}

ProfileForm profileFormFromDocument(const cloud::DocumentSnapshot &doc, const std::optional<cloud::User> &account)
{
    const auto reader = records::FieldReader::document("UserDocument", doc);
    ProfileForm form;
    form.photoUrl = reader.optText(QStringLiteral("photoUrl"));
    TeacherDetails &d = form.details;
    const auto text = [&](const char *key) { return reader.text(QString::fromLatin1(key), QString()); };
    d.fullName = text("fullName");
    d.userName = text("userName");
    d.privateAddress = text("privateAddress");
    d.contactNumber = text("contactNumber");
    d.whatsappNumber = text("whatsappNumber");
    d.teacherRegisterNumber = text("teacherRegisterNumber");
    d.currentGrade = text("currentGrade");
    d.appointedSubject = text("appointedSubject");
    d.schoolName = text("schoolName");
    d.schoolAddress = text("schoolAddress");
    d.schoolRegNo = text("schoolRegNo");
    d.schoolCensusNo = text("schoolCensusNo");

    const QString displayName = accountText(account, &cloud::User::displayName);
    const QString accountPhoto = accountText(account, &cloud::User::photoURL);
    // Runs after the document's fields are read, so a stored name is not overwritten by the
    // account's.
    if (d.fullName.isEmpty() && !displayName.isEmpty())
        d.fullName = displayName;
    if ((!form.photoUrl || form.photoUrl->isEmpty()) && !accountPhoto.isEmpty())
        form.photoUrl = accountPhoto;

    form.teachingSubjectsPref = text("teachingSubjects_pref");
    form.teachingGradesPref = text("teachingGrades_pref");
    const auto schoolType = reader.optText(QStringLiteral("schoolType_pref"));
    // A stored type that is not in the list is not taken over.
    if (schoolType && schoolTypes().contains(*schoolType))
        form.schoolTypePref = schoolType;
    d.gender = genderChoice(doc.data.value(QStringLiteral("gender")));
    d.dateOfBirth = localDate(reader, QStringLiteral("dateOfBirth"));
    d.firstAppointmentDate = localDate(reader, QStringLiteral("firstAppointmentDate"));
    return form;
}

// Uses the account alone. Unlike profileFormFromDocument() it also takes over the phone number, as
// the contact number.
ProfileForm profileFormFromAccount(const std::optional<cloud::User> &account)
{
    ProfileForm form;
    if (const QString name = accountText(account, &cloud::User::displayName); !name.isEmpty())
        form.details.fullName = name;
    if (const QString photo = accountText(account, &cloud::User::photoURL); !photo.isEmpty())
        form.photoUrl = photo;
    if (const QString phone = accountText(account, &cloud::User::phoneNumber); !phone.isEmpty())
        form.details.contactNumber = phone;
    return form;
}

// Turns a download address into a storage path, but only for a file directly in this user's photo
// folder. For uid u1, an address path ending in /o/user_photos%2Fu1%2Fa.jpg gives
// user_photos/u1/a.jpg; one naming u2 gives nothing. A uid with a slash is refused because it
// would point to a different folder.
std::optional<QString> ownPhotoPath(const QString &address, const QString &uid)
{
    if (uid.isEmpty() || uid.contains(QLatin1Char('/')))
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // Download addresses name the object after "/o/", percent-encoded as one segment.
    const QString encoded = url.path(QUrl::FullyEncoded);
    // Searched while still encoded: slashes inside the object name are %2F there and cannot be
    // mistaken for the marker.
    const qsizetype at = encoded.lastIndexOf(QStringLiteral("/o/"));
    if (at < 0)
        return std::nullopt;
    const QString path = QUrl::fromPercentEncoding(encoded.mid(at + 3).toUtf8());
    const QString folder = QStringLiteral("user_photos/%1/").arg(uid);
    if (!path.startsWith(folder))
        return std::nullopt;
    const QString name = path.mid(folder.size());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String("..") || name == QLatin1String("."))
        return std::nullopt;
    return path;
}

// Decodes the whole image on a worker, as large pictures take time. Empty or unreadable bytes give
// false.
QCoro::Task<bool> decodesAsImage(QByteArray bytes)
{
    return onWorker([bytes = std::move(bytes)] { return !QImage::fromData(bytes).isNull(); });
}

// The parameters are taken by value so that the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<QString> uploadProfilePhoto(QString uid, QByteArray bytes, qint64 epochMillis)
{
    const auto ref = cloud::Storage::instance().ref(profilePhotoPath(uid, epochMillis));
    qDebug().noquote() << "Uploading profile picture to " + ref.fullPath() + "...";
    cloud::SettableMetadata metadata;
    metadata.contentType = kProfilePhotoContentType;
    metadata.cacheControl = kProfilePhotoCacheControl;
    co_await ref.putData(bytes, metadata);
    // Asked for only after the upload has finished, since the object must exist to have an
    // address.
    const QString url = co_await ref.getDownloadURL();
    co_return url;
}

// Does nothing when the address is unchanged, which would otherwise delete the photo in use. A
// failed removal is logged and leaves the old file behind without failing the caller.
QCoro::Task<> removeReplacedPhoto(QString uid, QString previous, QString current)
{
    if (previous.isEmpty() || previous == current)
        co_return;
    const auto path = ownPhotoPath(previous, uid);
    // The previous address may have come from the account's photoURL and need not point into this
    // storage folder.
    if (!path) {
        qDebug().noquote() << "Old profile picture is not a stored photo of this account; left in place.";
        co_return;
    }
    try {
        co_await cloud::Storage::instance().ref(*path).remove();
        qDebug().noquote() << "Deleted old profile picture.";
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Failed to delete old profile picture: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace korvane::accounts
