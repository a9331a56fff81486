// The activity-set logic without a window: types, minutes, class sizes, moves
// and stored sets of any shape.

#include "main/records/record_error.h"
#include "scheduling/create_custom_activity_page.h"
#include "scheduling/custom_activity_set.h"
#include "toolkit/theme.h"

#include <QImage>

#include <gtest/gtest.h>

namespace korvane::scheduling {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// QIcon has no equality operator, so icons are compared by their pixels. The fixed size of 24 by
// 24 keeps two pictures comparable.
QImage picture(const QIcon &icon) { return icon.pixmap(24, 24).toImage(); }

// The table's order is part of the check, because keys and labels are gathered in the order
// activityTypes() gives them and compared as whole lists.
TEST(ActivityTypes, TableInOrderWithTheIndividualFallback)
{
    QStringList keys, labels;
    for (const ActivityType &t : activityTypes()) {
        keys << t.key;
        labels << t.label;
    }
    EXPECT_EQ(keys, (QStringList{"individual", "group", "creative", "discussion", "assessment"}));
    EXPECT_EQ(labels, (QStringList{u"තනි"_s, u"කණ්ඩායම්"_s, u"නිර්මාණාත්මක"_s, u"සාකච්ඡා"_s, u"ඇගයීම"_s}));
    EXPECT_EQ(actColor(u"individual"_s), toolkit::colors::primary);
    EXPECT_EQ(actColor(u"group"_s), toolkit::colors::secondary);
    EXPECT_EQ(actColor(u"creative"_s), toolkit::colors::tertiary);

    // Five different drawings.
    QList<QImage> drawings;
    // Each icon is compared with those gathered before it, which covers all pairs. They are all
    // drawn in white, so the difference has to come from the shape and not from the colour.
    for (const ActivityType &t : activityTypes()) {
        const QImage image = picture(typeIcon(t.key, Qt::white));
        EXPECT_FALSE(drawings.contains(image)) << t.key.toStdString();
        drawings << image;
    }
    // An unknown key, an empty one and one in the wrong case all fall back to the individual type.
    // "Group" shows that the lookup is case-sensitive.
    for (const QString &unknown : {u"quiz"_s, u""_s, u"Group"_s}) {
        EXPECT_EQ(typeLabel(unknown), u"තනි"_s) << unknown.toStdString();
        EXPECT_EQ(actColor(unknown), toolkit::colors::primary);
        EXPECT_EQ(picture(typeIcon(unknown, Qt::white)), picture(typeIcon(u"individual"_s, Qt::white)));
    }
}

TEST(ActivitySetInput, MinutesAndClassSizes)
{
    // Text that is no number, or too large for qint64 like the twenty nines, gives the default of
    // 10. A typed "0" is a valid number and stays 0.
    const std::vector<std::pair<QString, qint64>> minutes = {
        {"", 10}, {"0", 0}, {"25", 25}, {"007", 7}, {"abc", 10}, {"99999999999999999999", 10}};
    for (const auto &[text, expected] : minutes)
        EXPECT_EQ(activityMinutes(text), expected) << text.toStdString();

    // A class size has no default: unusable text gives nullopt, and so does 0. Blanks around the
    // number are accepted, so " 35 " reads as 35.
    const std::vector<std::pair<QString, std::optional<qint64>>> sizes = {
        {"", std::nullopt}, {"0", std::nullopt}, {"1", 1}, {" 35 ", 35}, {"99999999999999999999", std::nullopt}};
    for (const auto &[text, expected] : sizes)
        EXPECT_EQ(classSize(text), expected) << text.toStdString();
}

// The target is a gap between items, counted while the moved item is still in the list. For 0 to
// 3, "1" is taken out and gap 3 becomes index 2, which gives 2,3,1.
TEST(ActivitySetInput, MovesCountTheGapBeforeTheRemoval)
{
    const auto names = [](const QList<CustomActivity> &list) {
        QStringList out;
        for (const CustomActivity &a : list)
            out << a.name;
        return out.join(u',');
    };
    struct Case {
        int from, to;
        QString order;
    };
    // Moving an item to the gap on either side of it changes nothing, as 0 to 1 and 1 to 1 show. A
    // source of 3 or -1 and a gap of 4 lie outside the three items and leave the list as it was.
    const std::vector<Case> cases = {
        {0, 3, "2,3,1"}, {0, 2, "2,1,3"}, {2, 0, "3,1,2"}, {1, 0, "2,1,3"}, {0, 1, "1,2,3"},
        {1, 1, "1,2,3"}, {2, 3, "1,2,3"}, {3, 0, "1,2,3"}, {0, 4, "1,2,3"}, {-1, 0, "1,2,3"},
    };
    for (const Case &c : cases) {
        // moveActivity changes the list in place, so each case starts from a new one.
        QList<CustomActivity> list{{"1"}, {"2"}, {"3"}};
        moveActivity(list, c.from, c.to);
        EXPECT_EQ(names(list), c.order) << c.from << " -> " << c.to;
    }
}

// A stored field of the wrong type must not make the whole set unreadable. The class size counts
// only when stored as an integer: both "35" and 35.0 show as 0.
TEST(StoredActivitySet, ValuesOfAnotherTypeReadAsMissing)
{
    const ValueMap good{{"name", "Read"}, {"description", "Aloud"}, {"type", "group"}, {"duration", 15},
                        {"materials", "Books"}};
    struct Case {
        const char *what;
        ValueMap data;
        QString card;
        QString title;  // as the card shows it
    };
    const std::vector<Case> cases = {
        {"complete",
         {{"title", "Fractions"}, {"subject", "Maths"}, {"grade", "Grade 7"}, {"numberOfStudents", 35},
          {"activities", ValueList{good, good}}},
         u"Maths | Grade 7 | සිසුන්: 35 | ක්රියා: 2"_s, "Fractions"},
        {"nothing stored", {}, u" |  | සිසුන්: 0 | ක්රියා: 0"_s, "N/A"},
        {"text class size and number title",
         {{"title", 12}, {"subject", "Maths"}, {"grade", "Grade 7"}, {"numberOfStudents", "35"}},
         u"Maths | Grade 7 | සිසුන්: 0 | ක්රියා: 0"_s, "N/A"},
        {"real class size, activities not a list",
         {{"title", "T"}, {"numberOfStudents", 35.0}, {"activities", "many"}, {"subject", ValueList{}}},
         u" |  | සිසුන්: 0 | ක්රියා: 0"_s, "T"},
    };
    for (const Case &c : cases) {
        const auto set = StoredActivitySet::fromDocument({"id", "users/u/custom_activities/id", true, c.data});
        EXPECT_EQ(set.cardLine(), c.card) << c.what;
        // The title is optional in the set; "N/A" is supplied here by value_or.
        EXPECT_EQ(set.title.value_or(u"N/A"_s), c.title) << c.what;
    }
}

// Building the set only counts the activities. Their fields are checked in readActivities(), so a
// set with a malformed activity can still be listed and fails only when its activities are wanted.
TEST(StoredActivitySet, ActivitiesAreReadOnlyWhenAsked)
{
    const auto setWith = [](const Value &activities) {
        return StoredActivitySet::fromDocument({"id", "p", true, ValueMap{{"activities", activities}}});
    };
    // An empty map is a valid activity, so both items are read. Missing texts become empty, and
    // the unknown type "quiz" is kept as stored.
    const QList<CustomActivity> read =
        setWith(ValueList{ValueMap{{"name", "Quiz"}, {"type", "quiz"}}, ValueMap{}}).readActivities();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], (CustomActivity{"Quiz", "", "quiz", 5, ""})) << "no duration reads as 5 minutes";
    EXPECT_EQ(activitySheetText(read[0]), u"5 මිනිත්තු"_s);
    // Blanks before the description are dropped, while those between it and the line break stay.
    // An empty description, as in the line above, leaves no blank line.
    EXPECT_EQ(activitySheetText({"n", "  Pairs  ", "group", 12, ""}), u"Pairs  \n12 මිනිත්තු"_s);
    // A null activities value reads as an empty list, unlike the text value refused below.
    EXPECT_TRUE(setWith(Value()).readActivities().isEmpty());

    const std::vector<std::pair<Value, const char *>> refused = {
        {ValueList{ValueMap{{"duration", "ten"}}}, "duration"},
        {ValueList{ValueMap{{"name", 4}}}, "name"},
        {ValueList{Value("x")}, "activities[0]"},
        {Value("x"), "activities"},
    };
    for (const auto &[activities, key] : refused) {
        // The set is built outside the try block, so an exception from fromDocument would fail the
        // test instead of passing for the expected one.
        const auto set = setWith(activities);
        // The count is the list's length whatever its items are, and 0 for a value that is no
        // list.
        EXPECT_EQ(set.activityCount, activities.isList() ? 1 : 0);
        try {
            set.readActivities();
            ADD_FAILURE() << key << " was read";
        } catch (const RecordError &e) {
            // The error names the field that failed, or the position, "activities[0]", when the
            // item itself is no map.
            EXPECT_EQ(e.key(), QString::fromLatin1(key));
        }
    }
}

}  // namespace
}  // namespace korvane::scheduling
