/*
 * Checks how a default timetable id is found and then matched to an entry of a list. The id comes
 * first from the user document and, failing that, from a local preference, supplied either as a
 * callable or as a Preferences store. The optional id that results is what the lookups take,
 * giving back an entry or an index.
 */
#include "main/records/default_timetable.h"

#include "services/preferences.h"
#include "record_fixture.h"
#include "test_loop.h"

#include <QTemporaryDir>

using namespace korvane;
using namespace korvane::test;

namespace {
QList<Timetable> timetables(const QStringList &ids)
{
    QList<Timetable> out;
    for (const QString &id : ids)
        out.append(Timetable{.id = id, .name = id.toUpper()});
    return out;
}
}  // namespace

TEST(DefaultTimetable, DocumentIdWinsAndLocalPreferenceIsAskedOnlyWithout)
{
    // Counts calls of the fallback, since a document id must settle the matter without the local
    // preference being asked.
    int asked = 0;
    const auto localPref = [&asked]() -> std::optional<QString> {
        ++asked;
        return QStringLiteral("t2");
    };
    const Value prefs(ValueMap{{"defaultTimetableId", "t3"}, {"other", 1}});
    // An empty text still counts as an id, while null, a number or a preferences value that is not
    // a map acts as if nothing were stored.
    const struct Row {
        const char *label;
        cloud::DocumentSnapshot user;
        std::optional<QString> id;
        int asked;
    } rows[] = {
        {"document id", doc({{"preferences", prefs}}), "t3", 0},
        {"empty document id still counts", doc({{"preferences", ValueMap{{"defaultTimetableId", ""}}}}), "", 0},
        {"no preferences", doc({}), "t2", 1},
        {"preferences not a map", doc({{"preferences", "t3"}}), "t2", 1},
        {"id not a text", doc({{"preferences", ValueMap{{"defaultTimetableId", 3}}}}), "t2", 1},
        {"null id", doc({{"preferences", ValueMap{{"defaultTimetableId", Value()}}}}), "t2", 1},
        {"no user document", missingDoc(), "t2", 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        // The lambda holds the counter by reference, so it has to start from zero for each row.
        asked = 0;
        EXPECT_EQ(defaultTimetableId(documentDefaultTimetableId(r.user), localPref), r.id);
        EXPECT_EQ(asked, r.asked);
    }
}

TEST(DefaultTimetable, ChoosesNamedElseFirstElseNone)
{
    const QList<Timetable> list = timetables({"t1", "t2", "t3"});
    EXPECT_EQ(defaultTimetable(QStringLiteral("t2"), list)->id, "t2");
    EXPECT_EQ(defaultTimetableIndex(QStringLiteral("t3"), list), 2);
    // An id that is no longer in the list is treated like no id at all and gives the first entry.
    EXPECT_EQ(defaultTimetable(QStringLiteral("gone"), list)->id, "t1");
    EXPECT_EQ(defaultTimetable(std::nullopt, list)->id, "t1");
    // With an empty list there is no first entry to fall back to, so even a named id gives
    // nothing, and the index form gives -1.
    EXPECT_FALSE(defaultTimetable(QStringLiteral("t1"), {}).has_value());
    EXPECT_EQ(defaultTimetableIndex(std::nullopt, {}), -1);
}

TEST(DefaultTimetable, ReadsTheLocalPreferenceStore)
{
    // Declared before prefs and therefore destroyed after it, so the settings object is gone
    // before its directory is removed.
    QTemporaryDir dir;
    Preferences prefs(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat));
    EXPECT_EQ(defaultTimetableId(std::nullopt, prefs), std::nullopt);
    // The write must succeed before the next read means anything, hence ASSERT rather than EXPECT.
    ASSERT_TRUE(runTask(prefs.setString("defaultTimetableId", "local-1")));
    EXPECT_EQ(defaultTimetableId(std::nullopt, prefs), "local-1");
    EXPECT_EQ(defaultTimetableId(QStringLiteral("doc-1"), prefs), "doc-1");
}
