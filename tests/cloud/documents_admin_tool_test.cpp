// korvane_admin against a local project in a temporary folder.
#include "documents_fixture.h"
#include "cloud_bridge/local_auth/local_auth_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace korvane::test;
using cloud::Value;

namespace {

// Runs the tool as a separate process and waits for it, so whatever it changes must reach the test
// through the project folder. The input is sent as standard input, and the output and error texts
// are handed back where a pointer is given.
int admin(const QString &project, const QStringList &args, QString *err = nullptr, QString *out = nullptr,
          const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(KORVANE_ADMIN), QStringList{"--project", project} + args);
    p.write(input);
    // Closing the channel lets a tool that reads standard input see its end instead of waiting for
    // more.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    // An exit code means something after a normal exit alone. A crash gives -1, which is none of
    // the codes 0, 1 and 2 that the tests expect, so it cannot pass for a refusal.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Reads as the harness's signed-in user, not as the administrator. The outcome's error is dropped,
// so a test that must tell a failed read from an absent document has to call the service itself.
cloud::DocumentSnapshot read(DocumentsHarness &h, const QString &path)
{
    return awaitService<cloud::DocumentSnapshot>([&](auto done) { h.service->get(path, done); }).value;
}

}  // namespace

TEST(DocumentsAdminTool, LoadsSharedCollectionsWithTheirTypes)
{
    DocumentsHarness h;
    ASSERT_EQ(admin(h.dir.path(), {"load", KORVANE_FIXTURES "/documents_shared.json"}), 0);

    // Read as a teacher, through the policy.
    EXPECT_EQ(read(h, "syllabuses/local").get("name"), Value("දේශීය විෂය නිර්දේශය"));
    EXPECT_EQ(read(h, "syllabuses/local/subjects/maths").get("name"), Value("ගණිතය"));
    const auto lesson = read(h, "lessons/L1");
    // An integer, a fraction and a whole number expected as a double: the last is the one a loader
    // could most easily turn into an integer.
    EXPECT_EQ(lesson.get("requiredPeriods"), Value(qint64(2)));
    EXPECT_EQ(lesson.get("weight"), Value(0.5));
    EXPECT_EQ(lesson.get("whole"), Value(3.0));
    // 1736726400 is 20101 times 86400, so midnight UTC. The field has to arrive as a timestamp,
    // not as text or a plain number.
    EXPECT_EQ(read(h, "public_holidays/LK/years/2025/holidays/h1").get("date"),
              cloud::Timestamp(1736726400, 0).toValue());
    EXPECT_TRUE(read(h, "public_academic_calendars/LK/years/2025/terms/t1").exists);
    EXPECT_EQ(read(h, "resources/r1").get("tags"), Value(cloud::ValueList{"book", "pdf"}));
}

TEST(DocumentsAdminTool, RefusesAFileThatWritesBeyondTheSharedCollections)
{
    DocumentsHarness h;
    QTemporaryDir tmp;
    QFile f(tmp.filePath("bad.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The allowed collection comes first in the file, so a loader that wrote as it read would
    // leave s9 behind before it met users.
    f.write(R"({"syllabuses": {"s9": {"name": "x"}}, "users": {"u1": {"isAdmin": true}}})");
    // Closing flushes the buffered text, which the other process could otherwise miss.
    f.close();
    QString err;
    EXPECT_EQ(admin(h.dir.path(), {"load", f.fileName()}, &err), 1);
    EXPECT_TRUE(err.contains("not a shared collection: users")) << err.toStdString();
    EXPECT_FALSE(read(h, "syllabuses/s9").exists) << "nothing is written from a refused file";
    // A file that cannot be opened ends with 1, like a refused one; code 2 is kept for wrong
    // arguments.
    EXPECT_EQ(admin(h.dir.path(), {"load", tmp.filePath("missing.json")}), 1);
}

TEST(DocumentsAdminTool, MarksATeacherAsAdministrator)
{
    DocumentsHarness h;
    // The user document must exist first, since set-admin answers not-found for a user without
    // one. Its fullName later shows whether the rest of the document was kept.
    runTask(h.db->doc("users/u1").set({{"fullName", "One"}}));
    // The same user tries this write before the grant, during it and after it is revoked, so the
    // administrator mark is what decides the answer. The harness's service stays open throughout
    // and has to notice what the other process wrote.
    EXPECT_EQ(errorOf(h.db->doc("syllabuses/s1").set({{"name", "x"}})), "permission-denied");

    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "u1"}), 0);
    EXPECT_EQ(errorOf(h.db->doc("syllabuses/s1").set({{"name", "x"}})), QString());
    // The mark is added to the document; replacing the document would lose this field.
    EXPECT_EQ(read(h, "users/u1").get("fullName"), Value("One"));

    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "u1", "--revoke"}), 0);
    EXPECT_EQ(errorOf(h.db->doc("syllabuses/s1").set({{"name", "y"}})), "permission-denied");

    QString err;
    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "nobody"}, &err), 1);
    EXPECT_TRUE(err.contains("not-found")) << err.toStdString();
    // An id with a slash and an unknown command are both wrong usage, code 2, unlike the
    // well-formed but unknown user above, which gives 1.
    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "a/b"}), 2);
    EXPECT_EQ(admin(h.dir.path(), {"frobnicate"}), 2);
}

TEST(DocumentsAdminTool, LoadsAFileOfManyDocumentsInOneGo)
{
    DocumentsHarness h;
    QJsonObject lessons;
    // Ids run from l0 to l1199 and n equals the number in the id, so any one document can be
    // checked by its name.
    for (int i = 0; i < 1200; ++i)
        lessons.insert(QStringLiteral("l%1").arg(i), QJsonObject{{"n", i}});
    QTemporaryDir tmp;
    QFile f(tmp.filePath("many.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(QJsonObject{{"lessons", lessons}}).toJson());
    f.close();
    QString out;
    EXPECT_EQ(admin(h.dir.path(), {"load", f.fileName()}, nullptr, &out), 0);
    EXPECT_TRUE(out.contains("loaded 1200 documents")) << out.toStdString();
    EXPECT_EQ(read(h, "lessons/l1199").get("n"), Value(qint64(1199)));

    // A file with one unusable document: a message naming it, and nothing written.
    lessons.insert("bad", QJsonObject{{"", 1}});
    // Replaces the earlier l0, whose n was 0. Had the refused file been written in part, n could
    // read -1 at the end; it must still be 0.
    lessons.insert("l0", QJsonObject{{"n", -1}});
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(QJsonObject{{"lessons", lessons}}).toJson());
    f.close();
    QString err;
    EXPECT_EQ(admin(h.dir.path(), {"load", f.fileName()}, &err), 1);
    EXPECT_TRUE(err.contains("lessons/bad: a field name is empty")) << err.toStdString();
    EXPECT_EQ(read(h, "lessons/l0").get("n"), Value(qint64(0)));
}

TEST(DocumentsAdminTool, ListsTheOutboxAndAppliesItsTokens)
{
    QTemporaryDir dir;
    cloud::local::LocalAuthOptions options;
    // The account has to start unverified, or applying the token would prove nothing.
    options.autoVerifyEmail = false;
    auto auth = cloud::local::makeLocalAuthService(dir.path(), options);
    // Shortens the calls that report success or failure without a value of interest.
    const auto call = [&](auto start) { return awaitService<cloud::backend::Done>(start); };
    ASSERT_TRUE(awaitService<cloud::backend::AuthSession>([&](auto done) {
                    auth->createUserWithEmailAndPassword("a@school.lk", "old-secret-1", done);
                }).ok());
    // No address is passed, so this relies on the account created just above being the current
    // user.
    ASSERT_TRUE(call([&](auto done) { auth->sendEmailVerification(done); }).ok());

    QString out, err;
    ASSERT_EQ(admin(dir.path(), {"list-mails"}, &err, &out), 0) << err.toStdString();
    // A mail is one line of tab-separated fields: kind first, address second, token fourth.
    // Trimming removes the final newline. A second mail would raise the count to 7, so the check
    // for 4 also shows that creating the account sent nothing by itself.
    const QStringList fields = out.trimmed().split('\t');
    ASSERT_EQ(fields.size(), 4) << out.toStdString();
    EXPECT_EQ(fields[0], "verifyEmail");
    EXPECT_EQ(fields[1], "a@school.lk");
    const QString verifyToken = fields[3];
    EXPECT_EQ(admin(dir.path(), {"apply-token", verifyToken}, &err, &out), 0) << err.toStdString();
    EXPECT_EQ(out, "verified a@school.lk\n");
    // A token works once; the second use is refused.
    EXPECT_EQ(admin(dir.path(), {"apply-token", verifyToken}, &err), 1);
    EXPECT_TRUE(err.contains("unknown or already used token"));
    // The tool verified the address from another process, so this service has to reload the user
    // before its flag is read.
    const auto user = awaitService<std::optional<cloud::backend::AuthUser>>([&](auto done) { auth->reload(done); });
    EXPECT_TRUE(user.value && user.value->emailVerified);

    ASSERT_TRUE(call([&](auto done) { auth->sendPasswordResetEmail("a@school.lk", done); }).ok());
    // Using value(0) gives an empty mail when the outbox is empty, so the test then fails at the
    // next check instead of reading out of range.
    const QString resetToken = cloud::local::outboxMails(dir.path()).value(0).token;
    // The password goes in on standard input. A refused password must not use up the token,
    // because the next call applies the same one.
    EXPECT_EQ(admin(dir.path(), {"apply-token", resetToken}, &err, nullptr, "short\n"), 1);
    EXPECT_TRUE(err.contains("at least 6 characters")) << err.toStdString();
    EXPECT_EQ(admin(dir.path(), {"apply-token", resetToken}, &err, &out, "new-secret-7\n"), 0) << err.toStdString();
    EXPECT_EQ(out, "new password set for a@school.lk\n");
    EXPECT_TRUE(awaitService<cloud::backend::AuthSession>([&](auto done) {
                    auth->signInWithEmailAndPassword("a@school.lk", "new-secret-7", done);
                }).ok());
    EXPECT_EQ(admin(dir.path(), {"list-mails"}, nullptr, &out), 0);
    // Both tokens are spent, so nothing is left to list. An empty outbox is still a success, and
    // QString() compares equal to empty text.
    EXPECT_EQ(out, QString());
    EXPECT_EQ(admin(dir.path(), {"apply-token"}), 2);
}
