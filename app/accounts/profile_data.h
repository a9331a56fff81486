#pragma once
// The profile editor's values read from the user document or the account,
// and the photo's upload and the removal of the photo it replaced.

#include "cloud/auth.h"
#include "cloud/types.h"
#include "main/records/user_documents.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace korvane::accounts {

// The school types, in the order the drop-down offers them.
const QStringList &schoolTypes();

// The editor's values from an existing user document; the account fills the
// full name and photo when the document has none. Throws RecordError when a
// key holds a value of another type.
ProfileForm profileFormFromDocument(const cloud::DocumentSnapshot &doc, const std::optional<cloud::User> &account);
// The values a teacher without a user document starts with: name, photo and telephone of the account.
ProfileForm profileFormFromAccount(const std::optional<cloud::User> &account);

// The storage path behind a download address when it is an object directly in
// user_photos/{uid}/ of this teacher; none for any other address.
std::optional<QString> ownPhotoPath(const QString &address, const QString &uid);

// Whether the bytes decode as an image (decoded off the UI thread).
QCoro::Task<bool> decodesAsImage(QByteArray bytes);

// Uploads the bytes unchanged as user_photos/{uid}/profile_<epochMillis>.jpg
// and gives the object's download address.
QCoro::Task<QString> uploadProfilePhoto(QString uid, QByteArray bytes, qint64 epochMillis);

// Removes the photo that `current` replaced: only when `previous` is not
// empty, differs, and is this teacher's own stored photo. Failures are logged.
QCoro::Task<> removeReplacedPhoto(QString uid, QString previous, QString current);

}  // namespace korvane::accounts
