/*
 * Checks that settings written through the shared Preferences instance come back from disk with
 * both value and type. The fixture points the store at a file in a temporary folder, and restart()
 * opens that same file anew, so later reads rely on what was saved. The last test works without
 * the fixture to look at the default location.
 */
#include "services/preferences.h"

#include "test_loop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using korvane::Preferences;
using korvane::test::runTask;

namespace {

// Gives each test its own folder and file, and takes the store off that file again before the
// folder is removed.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("prefs.json"));
        Preferences::useFile(path);
    }
    void TearDown() override { Preferences::useFile({}); }
    // A new store on the same file, as after a restart of the program.
    Preferences &restart()
    {
        // Callers use the reference returned here and not one from before, since choosing a file
        // may replace the store.
        Preferences::useFile(path);
        return Preferences::instance();
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(PreferencesTest, TypedValuesSurviveARestart)
{
    Preferences &p = Preferences::instance();
    EXPECT_TRUE(runTask(p.setString(QStringLiteral("languageCode"), QStringLiteral("si"))));
    // Text that looks like a number, kept to show below that it is read neither as an integer nor
    // as a boolean.
    EXPECT_TRUE(runTask(p.setString(QStringLiteral("digits"), QStringLiteral("1"))));
    EXPECT_TRUE(runTask(p.setBool(QStringLiteral("reminders"), false)));
    EXPECT_TRUE(runTask(p.setInt(QStringLiteral("hour"), 7)));
    // This is 2 to the power 53 plus 1, which a double cannot hold; a detour through one would
    // give a number ending in 992.
    EXPECT_TRUE(runTask(p.setInt(QStringLiteral("big"), Q_INT64_C(9007199254740993))));
    // The list has letters outside Latin-1, an empty item and an item with a comma, so joining the
    // items with a separator would not bring it back whole.
    const QStringList list = {QStringLiteral("ගණිතය"), QString(), QStringLiteral("a,b")};
    EXPECT_TRUE(runTask(p.setStringList(QStringLiteral("list"), list)));
    EXPECT_TRUE(runTask(p.setStringList(QStringLiteral("empty"), {})));

    Preferences &q = restart();
    EXPECT_EQ(q.getString(QStringLiteral("languageCode")), QStringLiteral("si"));
    // The getters return optionals. A missing key would be nullopt, which does not equal false, so
    // this shows that false itself was stored.
    EXPECT_EQ(q.getBool(QStringLiteral("reminders")), false);
    EXPECT_EQ(q.getInt(QStringLiteral("hour")), 7);
    EXPECT_EQ(q.getInt(QStringLiteral("big")), Q_INT64_C(9007199254740993));
    EXPECT_EQ(q.getStringList(QStringLiteral("list")), list);
    // A stored empty list is a value of its own and differs from a missing key, which gives
    // nullopt.
    EXPECT_EQ(q.getStringList(QStringLiteral("empty")), QStringList());
    // A value reads only as the type it was written with.
    EXPECT_EQ(q.getInt(QStringLiteral("digits")), std::nullopt);
    EXPECT_EQ(q.getBool(QStringLiteral("digits")), std::nullopt);
    EXPECT_EQ(q.getString(QStringLiteral("hour")), std::nullopt);
    EXPECT_EQ(q.getStringList(QStringLiteral("languageCode")), std::nullopt);
    EXPECT_EQ(q.getString(QStringLiteral("missing")), std::nullopt);
    EXPECT_TRUE(q.containsKey(QStringLiteral("digits")));
    EXPECT_FALSE(q.containsKey(QStringLiteral("missing")));
}

TEST_F(PreferencesTest, RemoveAndOverwriteAreStored)
{
    Preferences &p = Preferences::instance();
    runTask(p.setString(QStringLiteral("timetable_times_abc"), QStringLiteral("{\"1\":\"7:30 AM - 8:10 AM\"}")));
    runTask(p.setString(QStringLiteral("defaultTimetableId"), QStringLiteral("t1")));
    // The second write changes the type as well as the value. One key holds one value, so the
    // earlier text must be gone after the restart.
    runTask(p.setInt(QStringLiteral("defaultTimetableId"), 3));
    EXPECT_TRUE(runTask(p.remove(QStringLiteral("timetable_times_abc"))));

    Preferences &q = restart();
    EXPECT_FALSE(q.containsKey(QStringLiteral("timetable_times_abc")));
    EXPECT_EQ(q.getInt(QStringLiteral("defaultTimetableId")), 3);
    EXPECT_EQ(q.getString(QStringLiteral("defaultTimetableId")), std::nullopt);

    // The file is plain JSON with the values' own types.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    // isDouble is true for a JSON number, so a 3 stored as quoted text would fail here.
    EXPECT_TRUE(o.value(QStringLiteral("defaultTimetableId")).isDouble());
}

TEST_F(PreferencesTest, ACorruptFileReadsAsEmpty)
{
    {
        // The inner block closes the file, so the broken text is on disk before the store opens
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{not json");
    }
    Preferences &q = restart();
    EXPECT_EQ(q.getString(QStringLiteral("languageCode")), std::nullopt);
}

TEST(PreferencesDefault, TestProgramsGetAPrivateStore)
{
    // An empty path takes the store back to its default file, which for a test program must lie
    // outside the user's own settings folder.
    Preferences::useFile({});
    const QString file = Preferences::instance().fileName();
    EXPECT_FALSE(file.contains(QStringLiteral("/.config/"))) << file.toStdString();
    // The write is waited for, so the file must exist on the next line.
    runTask(Preferences::instance().setBool(QStringLiteral("x"), true));
    EXPECT_TRUE(QFile::exists(file));
    Preferences::useFile({});
}

}  // namespace
