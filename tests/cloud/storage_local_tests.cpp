/*
 * Runs the storage service through its public classes against a temporary project: a test signs up
 * a user, stores objects under paths that user may write, and checks results, error codes and what
 * the returned addresses serve over HTTP. The signed-in user is shared state, since each access is
 * judged for whoever signed up or signed out last. Errors are compared as code strings, with an
 * empty string for success. The table at the end checks the access rules alone, without a service
 * or files.
 */
#include "auth_fixture.h"
#include "http_fetch.h"
#include "cloud/auth.h"
#include "cloud/storage.h"
#include "cloud_bridge/local_auth/storage_rules.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

using namespace korvane::test;
using cloud::Auth;
using cloud::Storage;
using cloud::StorageException;

namespace {

// Gives the code of the StorageException the task ends with, or an empty string if it succeeds.
// The task is moved because it can have only one owner.
template <typename T>
QString storageErrorOf(QCoro::Task<T> task)
{
    return errorCodeOf<StorageException>(std::move(task));
}

class StorageTest : public CloudFixture {
protected:
    // Creates the account and leaves it signed in, so a second call changes who the following
    // storage calls act for.
    QString signUp(const QString &email)
    {
        return runTask(Auth::instance().createUserWithEmailAndPassword(email, QStringLiteral("secret-123"))).user->uid;
    }
    // Path of a photo in that user's folder. Passing another user's uid gives a path the current
    // user may read but not write.
    QString photo(const QString &uid, const char *name) const
    {
        return QStringLiteral("user_photos/%1/%2").arg(uid, QString::fromLatin1(name));
    }
};

TEST_F(StorageTest, UploadWithProgressThenDownloadThroughTheAddress)
{
    const QString uid = signUp(QStringLiteral("a@school.lk"));
    // 700 KiB is 716800 bytes, enough for the upload to report progress between its start and its
    // end.
    QByteArray bytes(700 * 1024, Qt::Uninitialized);
    // 31 is odd, so every run of 256 bytes holds each byte value once, NUL, CR and LF included. A
    // transfer that treated the body as text would not return it unchanged.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31);
    QList<cloud::TaskSnapshot> progress;
    const auto ref = Storage::instance().ref(photo(uid, "profile_1700000000000.jpg"));
    // The callback refers to the local list, which is fine because runTask returns only after the
    // upload has finished.
    const auto meta = runTask(ref.putData(bytes, {QStringLiteral("image/jpeg"), QStringLiteral("public, max-age=3600")},
                                          [&](const cloud::TaskSnapshot &s) { progress << s; }));
    EXPECT_EQ(meta.size, bytes.size());
    EXPECT_EQ(meta.name, QStringLiteral("profile_1700000000000.jpg"));
    EXPECT_EQ(meta.contentType, QStringLiteral("image/jpeg"));
    ASSERT_GE(progress.size(), 3);  // start, chunks, end
    EXPECT_EQ(progress.first().bytesTransferred, 0);
    EXPECT_EQ(progress.last().bytesTransferred, bytes.size());
    for (const auto &p : progress)
        EXPECT_EQ(p.totalBytes, bytes.size());

    const QString url = runTask(ref.getDownloadURL());
    EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:"))) << url.toStdString();
    const Fetched got = fetch(url);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, bytes);
    EXPECT_EQ(got.contentType, "image/jpeg");
    EXPECT_EQ(got.cacheControl, "public, max-age=3600");

    // Without the object's own token nothing is served.
    QUrl forged(url);
    // Only the token is changed and the object path stays valid, so the 404 comes from the token
    // check. A missing token and a wrong one get the same answer.
    QUrlQuery q(forged);
    q.removeAllQueryItems(QStringLiteral("token"));
    forged.setQuery(q);
    EXPECT_EQ(fetch(forged.toString()).status, 404);
    q.addQueryItem(QStringLiteral("token"), QStringLiteral("guess"));
    forged.setQuery(q);
    EXPECT_EQ(fetch(forged.toString()).status, 404);

    // A new upload of the same path replaces the bytes and the address.
    runTask(ref.putData(QByteArray("small"), {QStringLiteral("image/jpeg"), {}}));
    // The address from before the second upload is dead although the path exists again, so callers
    // have to ask for a new address after replacing a file.
    EXPECT_EQ(fetch(url).status, 404);
    EXPECT_EQ(fetch(runTask(ref.getDownloadURL())).body, QByteArray("small"));
}

TEST_F(StorageTest, ListAndDeleteByAddress)
{
    const QString uid = signUp(QStringLiteral("a@school.lk"));
    const QString folder = QStringLiteral("marketplace_materials/item1");
    // Two objects lie directly in the folder and two in a subfolder, stored in mixed order so that
    // the listing has to sort and group them.
    for (const QString &name :
         {uid + QStringLiteral("_1_notes.pdf"), QStringLiteral("screenshots/screenshot_1_1_a.png"),
          QStringLiteral("screenshots/screenshot_2_1_b.png"), uid + QStringLiteral("_2_more.pdf")})
        runTask(Storage::instance().ref(folder).child(name).putData(QByteArray("x")));
    // The name item10 begins with item1. A listing that compared plain text prefixes without the
    // slash would wrongly include this object.
    runTask(Storage::instance().ref(QStringLiteral("marketplace_materials/item10/z.pdf")).putData(QByteArray("y")));

    const auto listed = runTask(Storage::instance().ref(folder).listAll());
    QStringList items, prefixes;
    for (const auto &r : listed.items)
        items << r.fullPath();
    for (const auto &r : listed.prefixes)
        prefixes << r.fullPath();
    // Lists compare in order, so this also requires sorting by name. Only direct children count as
    // items.
    EXPECT_EQ(items, QStringList({folder + QLatin1Char('/') + uid + QStringLiteral("_1_notes.pdf"),
                                  folder + QLatin1Char('/') + uid + QStringLiteral("_2_more.pdf")}));
    // Both screenshots fold into one prefix, given without a trailing slash.
    EXPECT_EQ(prefixes, QStringList{folder + QStringLiteral("/screenshots")});

    const QString url = runTask(listed.items.first().getDownloadURL());
    runTask(Storage::instance().refFromURL(url).remove());
    EXPECT_EQ(fetch(url).status, 404);
    // The address still names an object of this project, so the second removal reports a missing
    // object and not a bad address. refFromURL runs before storageErrorOf can catch anything, so
    // for the foreign addresses below the error has to come from the remove() task.
    EXPECT_EQ(storageErrorOf(Storage::instance().refFromURL(url).remove()), QStringLiteral("object-not-found"));
    EXPECT_EQ(runTask(Storage::instance().ref(folder).listAll()).items.size(), 1);

    // Addresses that are not objects of this project.
    for (const char *foreign : {"https://lh3.googleusercontent.com/a/photo.jpg", "http://127.0.0.1:9/x/y",
                                "http://127.0.0.1:9/o/..%2Fproject.db?token=t", "not an address"})
        EXPECT_EQ(storageErrorOf(Storage::instance().refFromURL(QString::fromLatin1(foreign)).remove()),
                  QStringLiteral("invalid-url"))
            << foreign;
}

TEST_F(StorageTest, RefusedObjectPaths)
{
    signUp(QStringLiteral("a@school.lk"));
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("../x"));
    // The folder above the temporary project isn't the test's own and may already hold a file
    // named x, so the test compares before and after instead of expecting none.
    const bool outsideBefore = QFile::exists(outside);
    // Covers climbing out, absolute paths, backslashes, empty and dot segments, an empty path and
    // one of 1100 characters. The NUL case passes a length because the text would otherwise end at
    // the NUL and become the harmless-looking user_photos/a.
    const QString bad[] = {QStringLiteral("../x"),
                           QStringLiteral("/etc/passwd"),
                           QString::fromUtf8("user_photos/a\0b.jpg", 18),
                           QStringLiteral("user_photos\\x.jpg"),
                           QStringLiteral("user_photos//x.jpg"),
                           QStringLiteral("user_photos/./x.jpg"),
                           QStringLiteral("user_photos/x/.."),
                           QString(),
                           QString(1100, QLatin1Char('a'))};
    for (const QString &path : bad) {
        // The code is invalid-argument and not unauthorized, so the form of a path is judged
        // before the access rules. Removing goes through the same check.
        EXPECT_EQ(storageErrorOf(Storage::instance().ref(path).putData(QByteArray("x"))),
                  QStringLiteral("invalid-argument"))
            << path.toStdString();
        EXPECT_EQ(storageErrorOf(Storage::instance().ref(path).remove()), QStringLiteral("invalid-argument"));
    }
    // Nothing was written outside the project folder's storage area.
    EXPECT_EQ(QFile::exists(outside), outsideBefore);
    // Objects live in a subfolder of the project, so ../x taken from there would land at this
    // place, inside the project but outside the storage area.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("x"))));
}

// The first user leaves a photo and a shared file behind, then the same paths are tried signed out
// and as a second user.
TEST_F(StorageTest, TeachersWriteOnlyInTheirOwnFolders)
{
    const QString first = signUp(QStringLiteral("a@school.lk"));
    runTask(Storage::instance().ref(photo(first, "p.jpg")).putData(QByteArray("a")));
    runTask(Storage::instance().ref(QStringLiteral("marketplace_materials/i/m.pdf")).putData(QByteArray("m")));
    runTask(Auth::instance().signOut());
    EXPECT_EQ(storageErrorOf(Storage::instance().ref(photo(first, "q.jpg")).putData(QByteArray("b"))),
              QStringLiteral("unauthenticated"));

    const QString second = signUp(QStringLiteral("b@school.lk"));
    auto &s = Storage::instance();
    EXPECT_EQ(storageErrorOf(s.ref(photo(first, "q.jpg")).putData(QByteArray("b"))), QStringLiteral("unauthorized"));
    EXPECT_EQ(storageErrorOf(s.ref(photo(first, "p.jpg")).remove()), QStringLiteral("unauthorized"));
    EXPECT_EQ(storageErrorOf(s.ref(photo(first, "p.jpg")).getDownloadURL()), QString());  // photos are shown to all
    // No such report was ever stored, yet the answer is unauthorized and not object-not-found.
    // Access is checked first, so a stranger can't learn which files exist.
    EXPECT_EQ(storageErrorOf(s.ref(QStringLiteral("users/%1/medical_reports/r.pdf").arg(first)).getDownloadURL()),
              QStringLiteral("unauthorized"));
    EXPECT_EQ(storageErrorOf(s.ref(QStringLiteral("users/%1/medical_reports/r.pdf").arg(second)).putData("r")),
              QString());
    // In the shared folder the uploader matters, not the path: the second user can't remove the
    // first one's m.pdf but may add n.pdf beside it.
    EXPECT_EQ(storageErrorOf(s.ref(QStringLiteral("marketplace_materials/i/m.pdf")).remove()),
              QStringLiteral("unauthorized"));
    EXPECT_EQ(storageErrorOf(s.ref(QStringLiteral("marketplace_materials/i/n.pdf")).putData("n")), QString());
    // A path that no rule covers is refused, even for a signed-in user.
    EXPECT_EQ(storageErrorOf(s.ref(QStringLiteral("elsewhere/x.txt")).putData("x")), QStringLiteral("unauthorized"));
    // One user's photo folder may be listed, but not the parent, which would reveal every uid.
    EXPECT_EQ(storageErrorOf(s.ref(QStringLiteral("user_photos")).listAll()), QStringLiteral("unauthorized"));
}

TEST_F(StorageTest, AddressesKeepWorkingAfterARestart)
{
    const QString uid = signUp(QStringLiteral("a@school.lk"));
    const auto ref = Storage::instance().ref(photo(uid, "p.jpg"));
    runTask(ref.putData(QByteArray("photo"), {QStringLiteral("image/jpeg"), {}}));
    const QString url = runTask(ref.getDownloadURL());
    stopServices();
    // Any result but 200 will do, since with the services stopped there may be no HTTP status at
    // all.
    EXPECT_NE(fetch(url).status, 200);
    // The URL from before the stop is fetched again unchanged, so port, token and content type
    // have to be kept on disk with the project. The fetch is repeated for up to 3 seconds while
    // the server comes up.
    startServices();
    // Served again on the same port without any call of the storage service.
    EXPECT_TRUE(waitFor([&] { return fetch(url).body == "photo"; }, 3000));
}

TEST(StorageRules, Table)
{
    using cloud::local::storageAccessError;
    using cloud::local::StorageOp;
    // Each row asks whether uid may do op on path. Writing to user_photos/u1 is refused even for
    // u1, because a file name has to follow the folder, while listing that same path is allowed.
    const struct {
        StorageOp op;
        const char *path;
        const char *uid;
        // The uid that uploaded the object already at this path, empty if there is none. With it
        // empty u2 may write f.pdf, with u1 here the same write is refused.
        const char *owner;
        // The error code, or empty if access is granted.
        const char *expected;
    } cases[] = {
        {StorageOp::Write, "user_photos/u1/p.jpg", "u1", "", ""},
        {StorageOp::Write, "user_photos/u1/p.jpg", "u2", "", "unauthorized"},
        {StorageOp::Write, "user_photos/u1", "u1", "", "unauthorized"},
        {StorageOp::Write, "user_photos/u1/p.jpg", "", "", "unauthenticated"},
        {StorageOp::List, "user_photos/u1", "u2", "", ""},
        {StorageOp::List, "users/u1/medical_reports", "u1", "", ""},
        {StorageOp::List, "users/u1/medical_reports", "u2", "", "unauthorized"},
        {StorageOp::Read, "users/u1/medical_reports/u1_1_r.pdf", "u1", "", ""},
        {StorageOp::Write, "users/u1/timetables/x", "u1", "", "unauthorized"},
        {StorageOp::Write, "marketplace_materials/i/f.pdf", "u2", "", ""},
        {StorageOp::Write, "marketplace_materials/i/f.pdf", "u2", "u1", "unauthorized"},
        {StorageOp::Delete, "marketplace_materials/i/screenshots/s.png", "u1", "u1", ""},
        {StorageOp::Delete, "marketplace_materials/i/screenshots/s.png", "u2", "u1", "unauthorized"},
        {StorageOp::List, "marketplace_materials/i", "u2", "", ""},
        {StorageOp::List, "", "u1", "", "unauthorized"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(storageAccessError(c.op, QString::fromLatin1(c.path), QString::fromLatin1(c.uid),
                                     QString::fromLatin1(c.owner)),
                  QString::fromLatin1(c.expected))
            << c.path << " as " << c.uid;
}

}  // namespace
