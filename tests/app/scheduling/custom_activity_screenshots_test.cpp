// Pictures of the activity-set screens for a person to look at: KORVANE_SHOT_DIR=<folder>.

#include "custom_activity_fixture.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace korvane::test {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// Adds nothing to the fixture; the separate name lets the pictures be chosen or left out with a
// test filter.
class CustomActivityScreenshots : public CustomActivityFixture {};

// Compares no pictures: it fails when a screen cannot be reached, and the look is left to the
// person viewing the files. The folder must exist beforehand, as saving an image does not create
// it.
TEST_F(CustomActivityScreenshots, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    // The theme belongs to the application and not to a page, so it is set before the first page
    // opens.
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    const auto shot = [&](const char *name) {
        // Gives layouts and animations time to settle, as the grab takes the window just as it is
        // at that moment.
        spin(300);
        navigator->window()->grab().save(folder + u"/"_s + QString::fromLatin1(name) + u".png"_s);
    };

    auto *editor = open(new Editor);
    fillForm(editor, u"භාග සමඟ ක්රීඩා"_s, u"Grade 7"_s, u"ගණිතය"_s, u"35"_s);
    clickChip(editor->defaultTypeChips(), u"group"_s);
    addActivity(editor, {u"උණුසුම් කිරීම: භාග කාඩ්පත්"_s, u"5"_s, u"individual"_s,
                         u"සිසුන් එක් එක් අයට භාග කාඩ්පතක් ලැබේ; ඔවුන් එය ලඝු කර පන්තියට කියවයි. "
                         u"ඊළඟට සමාන භාග සොයා යුගල සාදයි."_s,
                         u"භාග කාඩ්පත් 40ක්, කළු ලෑල්ල, හුණු"_s});
    addActivity(editor, {u"කණ්ඩායම් පීසා ව්යාපෘතිය"_s, u"20"_s, u"creative"_s, u"කඩදාසි පීසා කපා භාග පෙන්වයි."_s,
                         u"වර්ණ කඩදාසි"_s});
    // Tests the layout with extremes: markup in the name, very long texts and long runs without a
    // space to break at. The empty duration counts as 10, so the total shows 5 + 20 + 10 = 35.
    addActivity(editor, {u"<b>x</b> "_s + QString(2000, u'ක'), u""_s, u"assessment"_s, QString(2000, u'w'),
                         QString(300, u'm')});
    editor->titleField()->setErrorText({});
    shot("custom_activity_editor");
    // The cards may lie below the visible part, so the second picture is taken from the end of the
    // page.
    if (auto *area = qobject_cast<QScrollArea *>(editor->body()))
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    shot("custom_activity_editor_cards");

    QPointer<Dialog> dialog = openDialog(named<QAbstractButton>(editor->cardList()->card(1), u"editActivity"_s));
    shot("custom_activity_dialog");
    dialog->dismiss();
    // Lets the dialog finish closing before the editor under it is popped.
    spin(100);
    navigator->pop();

    // The ages of 60, 30 and 10 seconds put s3 on top, then s2, then s1, so s1 has index 2. Its
    // last activity has an unknown type and no duration, which shows the fallbacks.
    seedSet(u"s1"_s,
            {{"title", u"භාග සමඟ ක්රීඩා"_s},
             {"subject", u"ගණිතය"_s},
             {"grade", "Grade 7"},
             {"numberOfStudents", 35},
             {"defaultActivityType", "group"},
             {"activities",
              ValueList{ValueMap{{"name", u"උණුසුම් කිරීම"_s}, {"description", u"භාග කාඩ්පත් කියවීම"_s},
                                 {"type", "individual"}, {"duration", 5}, {"materials", ""}},
                        ValueMap{{"name", u"කණ්ඩායම් පීසා ව්යාපෘතිය"_s}, {"description", u"කඩදාසි පීසා කපා භාග පෙන්වයි."_s},
                                 {"type", "creative"}, {"duration", 20}, {"materials", ""}},
                        ValueMap{{"name", u"සාකච්ඡාව"_s}, {"type", "discussion"}, {"duration", 10}},
                        ValueMap{{"name", u"කෙටි ප්රශ්නාවලිය"_s}, {"type", "quiz"}}}}},
            60);
    // The duration that is not a number makes this set's sheet show its error, which the last
    // picture needs.
    seedSet(u"s2"_s,
            {{"title", u"ශාක කොටස්"_s}, {"subject", u"විද්යාව"_s}, {"grade", "Grade 6"}, {"numberOfStudents", "35"},
             {"activities", ValueList{ValueMap{{"name", "x"}, {"duration", "ten"}}}}},
            30);
    seedSet(u"s3"_s, {{"title", QString(600, u'ශ')}, {"subject", "English"}, {"grade", "Grade 10"},
                      {"numberOfStudents", 40}, {"activities", ValueList{}}},
            10);
    auto *saved = open(new Saved);
    ASSERT_TRUE(waitFor([&] { return saved->sets().size() == 3; }));
    shot("saved_custom_activities");

    // From here on open() means clicking a card: the lambda hides the fixture's function, which
    // has already been used to open the page.
    const auto open = [saved](int index) {
        QTest::mouseClick(saved->list(), Qt::LeftButton, {}, saved->list()->cardRect(index).topLeft() + QPoint(12, 12));
    };
    open(2);
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() != nullptr; }));
    shot("custom_activity_sheet");
    toolkit::testing::topModal()->dismiss();
    // The first sheet must be gone, or the wait for a modal could be met by it and the error
    // picture would show the wrong sheet.
    spin(100);
    open(1);
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() != nullptr; }));
    shot("custom_activity_sheet_error");
}

}  // namespace
}  // namespace korvane::test
