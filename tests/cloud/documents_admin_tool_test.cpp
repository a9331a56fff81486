// korvane_admin against a local project in a temporary folder.
#include "documents_fixture.h"

#include <QProcess>

using namespace korvane::test;
using cloud::Value;

namespace {

int admin(const QString &project, const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(KORVANE_ADMIN), QStringList{"--project", project} + args);
    p.waitForFinished(30000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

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
    EXPECT_EQ(lesson.get("requiredPeriods"), Value(qint64(2)));
    EXPECT_EQ(lesson.get("weight"), Value(0.5));
    EXPECT_EQ(lesson.get("whole"), Value(3.0));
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
    f.write(R"({"syllabuses": {"s9": {"name": "x"}}, "users": {"u1": {"isAdmin": true}}})");
    f.close();
    QString err;
    EXPECT_EQ(admin(h.dir.path(), {"load", f.fileName()}, &err), 1);
    EXPECT_TRUE(err.contains("not a shared collection: users")) << err.toStdString();
    EXPECT_FALSE(read(h, "syllabuses/s9").exists) << "nothing is written from a refused file";
    EXPECT_EQ(admin(h.dir.path(), {"load", tmp.filePath("missing.json")}), 1);
}

TEST(DocumentsAdminTool, MarksATeacherAsAdministrator)
{
    DocumentsHarness h;
    runTask(h.db->doc("users/u1").set({{"fullName", "One"}}));
    EXPECT_EQ(errorOf(h.db->doc("syllabuses/s1").set({{"name", "x"}})), "permission-denied");

    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "u1"}), 0);
    EXPECT_EQ(errorOf(h.db->doc("syllabuses/s1").set({{"name", "x"}})), QString());
    EXPECT_EQ(read(h, "users/u1").get("fullName"), Value("One"));

    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "u1", "--revoke"}), 0);
    EXPECT_EQ(errorOf(h.db->doc("syllabuses/s1").set({{"name", "y"}})), "permission-denied");

    QString err;
    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "nobody"}, &err), 1);
    EXPECT_TRUE(err.contains("not-found")) << err.toStdString();
    EXPECT_EQ(admin(h.dir.path(), {"set-admin", "a/b"}), 2);
    EXPECT_EQ(admin(h.dir.path(), {"frobnicate"}), 2);
}
