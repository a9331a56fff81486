// The activity-set editor, its dialog and the saved sets on a local project.

#include "custom_activity_fixture.h"
#include "toolkit/modal.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace korvane::test {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
namespace testing = toolkit::testing;

class CustomActivityEditorTest : public CustomActivityFixture {
protected:
    // The form is complete except for activities, so a save from here is stopped by their absence
    // and not by a field.
    Editor *filledEditor()
    {
        auto *editor = open(new Editor);
        fillForm(editor, u"Fractions"_s, u"Grade 7"_s, u"Mathematics"_s, u"35"_s);
        return editor;
    }
    static QStringList names(Editor *editor)
    {
        QStringList out;
        for (const CustomActivity &a : editor->activities())
            out << a.name;
        return out;
    }
};

// The padded texts check trimming, and the three activities cover an inherited type, an empty
// duration and a duration of zero.
TEST_F(CustomActivityEditorTest, SavesTheSevenKeysInShownOrder)
{
    auto *editor = open(new Editor);
    fillForm(editor, u"  Fractions  "_s, u"Grade 7"_s, u" Mathematics "_s, u"35"_s);
    clickChip(editor->defaultTypeChips(), u"group"_s);
    addActivity(editor, {u" Warm-up "_s, u"5"_s, {}, u" Count aloud "_s, u" Cards "_s});
    // The explicit empty text replaces the helper's preset of 10 minutes, so the dialog has to
    // supply its own value. The total is then 5 + 10 + 0 = 15.
    addActivity(editor, {u"Pairs"_s, u""_s, u"discussion"_s});
    addActivity(editor, {u"Quiz"_s, u"0"_s, u"assessment"_s, {}, u"Paper"_s});
    EXPECT_EQ(editor->totalBadge()->text(), u"මුළු: 15 මි."_s) << "an empty duration counts as 10";
    EXPECT_EQ(editor->cardList()->count(), 3);

    // The editor may be deleted once it closes, so the wait accepts either a cleared pointer or a
    // page that is no longer open.
    QPointer<Editor> alive(editor);
    editor->appBarSaveButton()->click();
    ASSERT_TRUE(waitMessage(u"ක්රියාකාරකම් සාර්ථකව සුරකින ලදි! ✅"_s));
    ASSERT_TRUE(waitFor([&] { return !alive || !alive->isOpen(); })) << "the editor closes after saving";

    const auto stored = storedSets();
    ASSERT_EQ(stored.size(), 1);
    const ValueMap &doc = stored[0].data;
    // The whole key list is compared, so an extra key fails as well as a missing one. The keys
    // come in alphabetical order, not in the order of the form.
    EXPECT_EQ(doc.keys(), (QStringList{"activities", "createdAt", "defaultActivityType", "grade", "numberOfStudents",
                                       "subject", "title"}));
    EXPECT_EQ(doc["title"], Value(u"Fractions"_s));
    EXPECT_EQ(doc["subject"], Value(u"Mathematics"_s));
    EXPECT_EQ(doc["grade"], Value(u"Grade 7"_s));
    EXPECT_EQ(doc["numberOfStudents"], Value(qint64(35)));
    // The kind of number is checked apart from its value: the class size is typed as text but must
    // be stored as an integer.
    EXPECT_TRUE(doc["numberOfStudents"].isInt());
    EXPECT_EQ(doc["defaultActivityType"], Value(u"group"_s));
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(doc["createdAt"]));
    const auto map = [](const char *name, const char *description, const char *type, qint64 minutes,
                        const char *materials) {
        return Value(ValueMap{{"name", name},
                              {"description", description},
                              {"type", type},
                              {"duration", minutes},
                              {"materials", materials}});
    };
    // A new activity starts with the editor's default type (here "group").
    EXPECT_EQ(doc["activities"],
              Value(ValueList{map("Warm-up", "Count aloud", "group", 5, "Cards"),
                              map("Pairs", "", "discussion", 10, ""), map("Quiz", "", "assessment", 0, "Paper")}));
}

// The first half gives the editor an activity and spoils the fields; the second half fills the
// fields and leaves out the activity. Each rule is thus seen without the other.
TEST_F(CustomActivityEditorTest, FieldChecksAndTheActivityRule)
{
    struct Case {
        const char *what;
        QString title, grade, subject, size;
        // An empty string here means that the field must show no error, so a row also proves that
        // the valid fields stay quiet.
        QString titleError, gradeError, subjectError, sizeError;
    };
    const std::vector<Case> cases = {
        {"class size 0", "T", "Grade 1", "S", "0", {}, {}, {}, u"වලංගු සංඛ්යාවක් ඇතුළු කරන්න"_s},
        {"blank title", "   ", "Grade 13", "S", "20", u"මාතෘකාව ඇතුළු කරන්න"_s, {}, {}, {}},
        {"no grade", "T", {}, "S", "20", {}, u"ශ්රේණිය තෝරන්න"_s, {}, {}},
        {"nothing",
         {},
         {},
         " ",
         {},
         u"මාතෘකාව ඇතුළු කරන්න"_s,
         u"ශ්රේණිය තෝරන්න"_s,
         u"විෂය ඇතුළු කරන්න"_s,
         u"සිසු සංඛ්යාව ඇතුළු කරන්න"_s},
    };
    for (const Case &c : cases) {
        auto *editor = open(new Editor);
        // With an activity present the missing-activity message cannot appear, so the check below
        // for no message speaks for the fields alone.
        addActivity(editor, {u"A"_s});
        fillForm(editor, c.title, c.grade, c.subject, c.size);
        editor->floatingSaveButton()->click();
        // The checks include the absence of a message, which cannot be waited for, so a late one
        // gets a moment to turn up.
        spin(50);
        EXPECT_EQ(editor->titleField()->errorText(), c.titleError) << c.what;
        EXPECT_EQ(editor->gradeField()->errorText(), c.gradeError) << c.what;
        EXPECT_EQ(editor->subjectField()->errorText(), c.subjectError) << c.what;
        EXPECT_EQ(editor->classSizeField()->errorText(), c.sizeError) << c.what;
        EXPECT_EQ(testing::currentMessage(), QString()) << "field messages only: " << c.what;
        // The rejected editor is still open and is closed here, so that the next row starts with a
        // fresh form.
        navigator->pop();
    }

    auto *editor = filledEditor();
    EXPECT_FALSE(editor->floatingSaveButton()->isVisibleTo(editor)) << "no floating save without an activity";
    EXPECT_FALSE(editor->totalBadge()->isVisibleTo(editor));
    EXPECT_TRUE(editor->emptyBox()->isVisibleTo(editor));
    // The app bar button stays usable while the floating one is hidden, so this is the way to
    // reach the activity rule with an empty list.
    editor->appBarSaveButton()->click();
    EXPECT_TRUE(waitMessage(u"අවම වශයෙන් ක්රියාකාරකම් 1ක් එකතු කරන්න"_s));
    EXPECT_TRUE(editor->isOpen());
    EXPECT_TRUE(storedSets().isEmpty());
    // validate() takes both arguments by reference, so they need to be variables. Invalid, unlike
    // Intermediate, makes a line edit reject the input while it is being typed.
    QString typed = u"3a5"_s;
    int at = 0;
    EXPECT_EQ(editor->classSizeField()->lineEdit()->validator()->validate(typed, at), QValidator::Invalid)
        << "the class size takes digits only";
}

// Follows one dialog from its starting values through a refused name to a dismissal, then checks
// how two accepted durations are read.
TEST_F(CustomActivityEditorTest, DialogReadsMinutesAndRefusesABlankName)
{
    auto *editor = filledEditor();
    clickChip(editor->defaultTypeChips(), u"creative"_s);
    QPointer<Dialog> dialog = openDialog(editor->addActivityButton());
    ASSERT_TRUE(dialog);
    QStringList titles;
    // The title label is found by its toolkitRole property. Collecting the matches in a list also
    // shows that there is exactly one.
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (l->property("toolkitRole").toString() == u"dialogTitle"_s)
            titles << l->text();
    EXPECT_EQ(titles, (QStringList{u"නව ක්රියාකාරකම් එකතු කරන්න"_s}));
    EXPECT_EQ(dialog->confirmButton()->text(), u"එකතු කරන්න"_s);
    EXPECT_EQ(dialog->minutesField()->text(), u"10"_s);
    EXPECT_EQ(dialog->selectedType(), u"creative"_s) << "a new activity starts with the default type";
    // Each checked chip adds 1, so the sum proves that a single type is selected, not just that
    // the expected one is among them.
    int checked = 0;
    for (QPushButton *chip : dialog->typeChips())
        checked += chip->isChecked();
    EXPECT_EQ(checked, 1);

    dialog->nameField()->setText(u"   "_s);
    dialog->confirmButton()->click();
    EXPECT_TRUE(waitMessage(u"ක්රියාකාරකම් නම ඇතුළු කරන්න"_s));
    // The pointer is tested first because a dialog that closed by mistake may already be deleted.
    EXPECT_TRUE(dialog && dialog->isOpen()) << "a blank name keeps the dialog open";
    EXPECT_TRUE(editor->activities().isEmpty());
    dialog->dismiss();
    ASSERT_TRUE(waitFor([&] { return !dialog || !dialog->isOpen(); }));
    // Gives a result that arrives after the dialog has closed time to reach the editor before the
    // list is checked again.
    spin(50);
    EXPECT_TRUE(editor->activities().isEmpty()) << "dismissing adds nothing";

    // An empty field becomes 10 minutes, but a typed 0 stays 0, so the total is 10 + 0 = 10.
    addActivity(editor, {u"Empty"_s, u""_s});
    addActivity(editor, {u"Zero"_s, u"0"_s});
    EXPECT_EQ(editor->activities()[0].duration, 10);
    EXPECT_EQ(editor->activities()[1].duration, 0);
    EXPECT_EQ(editor->totalBadge()->text(), u"මුළු: 10 මි."_s);
    EXPECT_TRUE(editor->floatingSaveButton()->isVisibleTo(editor));
    EXPECT_FALSE(editor->emptyBox()->isVisibleTo(editor));
}

// Works through one list of three cards, so each step starts from the order the step before it
// left: 1 2 3, then 2 3 1, then 2 Three 1, and last Three 1.
TEST_F(CustomActivityEditorTest, DragEditAndDeleteKeepPositions)
{
    auto *editor = filledEditor();
    for (const QString &name : {u"1"_s, u"2"_s, u"3"_s})
        addActivity(editor, {name});
    // Lets the layout place the new cards; the drag below depends on their geometry.
    spin(50);
    scheduling::ActivityCardList *cards = editor->cardList();
    ASSERT_EQ(cards->count(), 3);

    // The first card's handle dragged below the last card.
    QWidget *grip = cards->handle(0);
    QTest::mousePress(grip, Qt::LeftButton, {}, grip->rect().center());
    // The target lies 4 pixels under the last card in the list's coordinates. It is mapped to the
    // handle because QTest takes positions relative to the widget that receives the event.
    const QPoint below = grip->mapFrom(cards, QPoint(10, cards->card(2)->geometry().bottom() + 4));
    QTest::mouseMove(grip, below);
    // Gaps are counted from 0 above the first card, so with three cards gap 3 is the place after
    // the last.
    EXPECT_EQ(cards->dropGap(), 3);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, below);
    EXPECT_EQ(names(editor), (QStringList{"2", "3", "1"}));

    // After the drag, position 1 holds the activity named 3, which the dialog must show.
    QPointer<Dialog> dialog = openDialog(named<QAbstractButton>(cards->card(1), u"editActivity"_s));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->nameField()->text(), u"3"_s);
    EXPECT_EQ(dialog->confirmButton()->text(), u"යාවත්කාලීන"_s);
    dialog->nameField()->setText(u"Three"_s);
    dialog->minutesField()->setText(u"25"_s);
    dialog->confirmButton()->click();
    // An edit leaves the number of activities unchanged, so the wait looks for a different list of
    // names. The exact result is checked afterwards.
    ASSERT_TRUE(waitFor([&] { return names(editor) != QStringList{"2", "3", "1"}; }));
    EXPECT_EQ(names(editor), (QStringList{"2", "Three", "1"})) << "an edit keeps its place";
    // The two untouched activities have the helper's 10 minutes each: 10 + 25 + 10 = 45.
    EXPECT_EQ(editor->totalBadge()->text(), u"මුළු: 45 මි."_s);

    named<QAbstractButton>(cards->card(0), u"deleteActivity"_s)->click();
    spin(20);
    EXPECT_EQ(names(editor), (QStringList{"Three", "1"})) << "deleted at once, without a question";
    // A confirmation would still be open as a modal here, so its absence shows that the delete
    // asked nothing.
    EXPECT_EQ(testing::topModal(), nullptr);
    EXPECT_EQ(cards->count(), 2);
}

// Checks scrolling during a drag in which the pointer stays still, and afterwards the jump back up
// to a field error.
TEST_F(CustomActivityEditorTest, ADragHeldAtTheBottomScrollsOnToTheEnd)
{
    auto *editor = filledEditor();
    for (int i = 1; i <= 12; ++i)
        addActivity(editor, {QString::number(i)});
    spin(50);
    auto *area = qobject_cast<QScrollArea *>(editor->body());
    ASSERT_TRUE(area);
    QScrollBar *bar = area->verticalScrollBar();
    // Starts from the top, so that the first card's handle is the one being dragged and there is a
    // way to scroll.
    bar->setValue(0);
    ASSERT_GT(bar->maximum(), 0) << "the page must scroll for this test";
    scheduling::ActivityCardList *cards = editor->cardList();
    QWidget *grip = cards->handle(0);
    // A point 6 pixels above the lower edge of the visible area, kept in screen coordinates
    // because the page moves under it.
    const QPoint nearBottom = area->viewport()->mapToGlobal(QPoint(20, area->viewport()->height() - 6));
    QTest::mousePress(grip, Qt::LeftButton, {}, grip->rect().center());
    // This is the single move of the drag. The scrolling awaited next has to continue without
    // further mouse events.
    QTest::mouseMove(grip, grip->mapFromGlobal(nearBottom));
    ASSERT_TRUE(waitFor([&] { return bar->value() == bar->maximum(); })) << "the page scrolls while the drag waits";
    // The pointer has not moved, yet the gap must follow the cards passing under it: 12 is the
    // place after the last of twelve.
    EXPECT_EQ(cards->dropGap(), 12);
    // The position is mapped again because the same screen point may have other coordinates in the
    // handle after the scroll.
    QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(nearBottom));
    EXPECT_EQ(names(editor).first(), u"2"_s);
    EXPECT_EQ(names(editor).last(), u"1"_s);

    // Released, the page stays where it is.
    const int at = bar->value();
    // Gives scrolling that wrongly outlives the drag time to show itself.
    spin(100);
    EXPECT_EQ(bar->value(), at);

    // Saved from down here with a blank title: the page goes back up to its message.
    editor->titleField()->setText(u" "_s);
    editor->floatingSaveButton()->click();
    spin(50);
    EXPECT_EQ(editor->titleField()->errorText(), u"මාතෘකාව ඇතුළු කරන්න"_s);
    // The field's rectangle is in the coordinates of the scrolled content, where the visible part
    // starts at the scroll bar's value. The field must fit in there completely, not just touch it.
    const QRect title(editor->titleField()->mapTo(area->widget(), QPoint(0, 0)), editor->titleField()->size());
    EXPECT_TRUE(QRect(QPoint(0, bar->value()), area->viewport()->size()).contains(title))
        << "the title field is in view";
}

// The first save fails in the store and the second succeeds from the same editor, without anything
// being typed again.
TEST_F(CustomActivityEditorTest, AFailedSaveKeepsEverythingAndCanBeRepeated)
{
    auto *editor = filledEditor();
    addActivity(editor, {u"Read"_s, u"12"_s, u"group"_s});
    // Makes commits below this user's sets fail, so the error comes from the store and not from a
    // check in the form.
    documents->failCommitsUnder(u"users/"_s + uid + u"/custom_activities"_s);
    editor->floatingSaveButton()->click();
    ASSERT_TRUE(waitMessage(u"සුරැකීමේ දෝෂයක්: unavailable: the service is unavailable"_s));
    EXPECT_TRUE(editor->isOpen());
    // The button must leave its saving state after a failure, or the save could not be repeated.
    EXPECT_FALSE(editor->saving());
    EXPECT_EQ(editor->floatingSaveButton()->text(), u"සුරකින්න"_s);
    EXPECT_EQ(editor->titleField()->text(), u"Fractions"_s);
    EXPECT_EQ(editor->activities().size(), 1);

    // Lifts the failure. The old error is cleared as well, so that the next message seen belongs
    // to the second save.
    documents->failCommitsUnder({});
    testing::clearMessages();
    // Pressed twice while the first save runs: one set is stored.
    editor->floatingSaveButton()->click();
    // Checked right after the click, before events are processed again: the save is still running,
    // and the two clicks below fall into it.
    EXPECT_TRUE(editor->saving());
    EXPECT_EQ(editor->floatingSaveButton()->text(), u"සුරකිමින්..."_s);
    editor->appBarSaveButton()->click();
    editor->floatingSaveButton()->click();
    ASSERT_TRUE(waitMessage(u"ක්රියාකාරකම් සාර්ථකව සුරකින ලදි! ✅"_s));
    // A second save would need a moment to be stored, so the sets are counted after a pause.
    spin(100);
    EXPECT_EQ(storedSets().size(), 1);
}

// The teacher signs out while the editor is open, so the missing user comes to light in the save
// itself. The editor has to survive this like a failed commit.
TEST_F(CustomActivityEditorTest, WithoutATeacherTheSaveFails)
{
    auto *editor = filledEditor();
    addActivity(editor, {u"Read"_s});
    runTask(cloud::Auth::instance().signOut());
    // The save is pressed once the current user is really gone; before that it could still go
    // through.
    ASSERT_TRUE(waitFor([] { return !cloud::Auth::instance().currentUser(); }));
    editor->floatingSaveButton()->click();
    EXPECT_TRUE(waitMessage(u"සුරැකීමේ දෝෂයක්: Exception: ඔබ පුරනය වී නැත."_s));
    EXPECT_TRUE(editor->isOpen());
    EXPECT_FALSE(editor->saving());
}

TEST_F(CustomActivityEditorTest, TheWheelLeavesTheGradeAlone)
{
    auto *editor = filledEditor();
    toolkit::DropDown *grade = editor->gradeDropDown();
    const Value before = grade->value();
    // The angle of -120 is one notch of a usual wheel turned down, which a plain combo box may
    // take as a step to the next entry.
    QWheelEvent wheel(QPointF(5, 5), grade->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grade, &wheel);
    EXPECT_EQ(grade->value(), before);
    // Qt offers an ignored wheel event to the parent widget, which is how the scroll area can get
    // it.
    EXPECT_FALSE(wheel.isAccepted()) << "the page scrolls instead";
}

// ---- The saved sets ----

class SavedActivitySetsTest : public CustomActivityFixture {
protected:
    // A hidden or absent list counts as 0 cards, so 0 can also mean that the page is still
    // loading. Where that matters, waiting() has to be checked too.
    static int cardCount(Saved *page) { return page->list() && page->list()->isVisible() ? page->list()->count() : 0; }
    static QStringList cardTitles(Saved *page)
    {
        QStringList out;
        for (const auto &set : page->sets())
            out << scheduling::ActivitySetList::titleText(set);
        return out;
    }
    // An index past the end gives the line of a default set instead of a crash, so a wrong count
    // shows up as a wrong text.
    static QString cardLine(Saved *page, int index) { return page->sets().value(index).cardLine(); }
    static void clickCard(Saved *page, int index)
    {
        // The cards are areas of one list widget, so the click goes to the list, at a point 12
        // pixels inside the card's corner.
        QTest::mouseClick(page->list(), Qt::LeftButton, {}, page->list()->cardRect(index).topLeft() + QPoint(12, 12));
    }
    static void clickDelete(Saved *page, int index)
    {
        QTest::mouseClick(page->list(), Qt::LeftButton, {}, page->list()->deleteRect(index).center());
    }
    Saved *openList(int expectedCards)
    {
        auto *page = open(new Saved);
        // Both conditions are needed: with 0 expected cards, the count alone would already fit
        // while the first result is outstanding.
        EXPECT_TRUE(waitFor([&] { return !page->waiting() && cardCount(page) == expectedCards; }));
        return page;
    }
    // Leaves out createdAt on purpose: seedSet() adds a time in the past, and tests that write
    // through the client put in a server timestamp.
    static ValueMap set(const QString &title, const Value &activities = ValueList{})
    {
        return {{"title", title},
                {"subject", "Science"},
                {"grade", "Grade 6"},
                {"numberOfStudents", 30},
                {"defaultActivityType", "individual"},
                {"activities", activities}};
    }
    // Opens the sheet of the card and waits for it.
    static toolkit::BottomSheet *openSheet(Saved *page, int index)
    {
        clickCard(page, index);
        toolkit::BottomSheet *sheet = nullptr;
        // Null is returned after a timeout, together with a recorded failure, so callers check the
        // sheet before using it.
        waitFor([&] { return (sheet = qobject_cast<toolkit::BottomSheet *>(testing::topModal())) != nullptr; });
        if (!sheet)
            ADD_FAILURE() << "no sheet opened";
        return sheet;
    }
};

TEST_F(SavedActivitySetsTest, ANewSetIsConfirmedTwiceAndShownOnTop)
{
    // An hour old, so the set saved during the test has to come out above it.
    seedSet(u"old"_s, set(u"Older set"_s), 3600);
    auto *page = openList(1);
    page->newButton()->click();
    Editor *editor = nullptr;
    // The new editor is opened by the page, not by the test, so it is picked up from the top of
    // the navigator.
    ASSERT_TRUE(waitFor([&] { return (editor = qobject_cast<Editor *>(navigator->top())) != nullptr; }));
    fillForm(editor, u"Fresh set"_s, u"Grade 5"_s, u"English"_s, u"28"_s);
    addActivity(editor, {u"Spell"_s});
    editor->floatingSaveButton()->click();
    ASSERT_TRUE(waitMessage(u"ක්රියාකාරකම් සාර්ථකව සුරකින ලදි! ✅"_s));
    ASSERT_TRUE(waitFor([&] { return navigator->top() == page; }));
    // The editor's message still covers the list's own one. The two texts differ in the closing
    // tick mark, so the wait below cannot be met by the first.
    toolkit::hideCurrentMessage(page);
    EXPECT_TRUE(waitMessage(u"ක්රියාකාරකම් සාර්ථකව සුරකින ලදි!"_s)) << "the list's own confirmation follows";
    ASSERT_TRUE(waitFor([&] { return cardCount(page) == 2; }));
    EXPECT_EQ(cardTitles(page), (QStringList{"Fresh set", "Older set"}));
    EXPECT_EQ(cardLine(page, 0), u"English | Grade 5 | සිසුන්: 28 | ක්රියා: 1"_s);

    // Leaving the editor without saving confirms nothing.
    testing::clearMessages();
    page->newButton()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<Editor *>(navigator->top()) != nullptr; }));
    navigator->pop();
    // Nothing is expected to happen, so a confirmation sent by mistake gets time to appear.
    spin(100);
    EXPECT_EQ(testing::currentMessage(), QString());
}

// Each seeded set breaks another expectation about stored data. The list must show all four, and a
// fault inside an activity must come up in the sheet of its own set.
TEST_F(SavedActivitySetsTest, OddStoredValuesDoNotStopTheList)
{
    seedSet(
        u"a"_s,
        set(u"Odd class"_s,
            ValueList{
                ValueMap{{"name", "Quiz time"}, {"type", "quiz"}},
                ValueMap{{"name", "Talk"}, {"description", " In pairs "}, {"type", "discussion"}, {"duration", 12}}}),
        30);
    ValueMap textSize = set(u"Text size"_s);
    // The number is stored as text. It is not converted: the card line shows 0 students, not 35.
    textSize["numberOfStudents"] = Value("35");
    seedSet(u"b"_s, textSize, 20);
    seedSet(u"c"_s, set(u"Broken activity"_s, ValueList{ValueMap{{"name", "x"}, {"duration", "ten"}}}), 10);
    seedSet(u"d"_s, ValueMap{{"title", ValueList{}}}, 5);
    auto *page = openList(4);
    // Newest first: the ages of 5, 10, 20 and 30 seconds give the order d, c, b, a. A title that
    // is not text reads N/A.
    EXPECT_EQ(cardTitles(page), (QStringList{"N/A", "Broken activity", "Text size", "Odd class"}));
    EXPECT_EQ(cardLine(page, 2), u"Science | Grade 6 | සිසුන්: 0 | ක්රියා: 0"_s);
    EXPECT_EQ(cardLine(page, 0), u" |  | සිසුන්: 0 | ක්රියා: 0"_s);

    toolkit::BottomSheet *sheet = openSheet(page, 3);
    ASSERT_TRUE(sheet);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.6);
    // Asks for the full height to reach the upper limit, which holds the sheet at 0.92.
    sheet->setFraction(1.0);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.92);
    EXPECT_EQ(texts(sheet, u"sheetTitle"_s), (QStringList{"Odd class"}));
    EXPECT_EQ(texts(sheet, u"sheetLine"_s), (QStringList{u"Science | Grade 6 | සිසුන්: 30"_s}));
    EXPECT_EQ(texts(sheet, u"activityName"_s), (QStringList{"Quiz time", "Talk"}));
    // The first activity has neither description nor duration and reads as 5 minutes, unlike the
    // 10 of an empty dialog field. In the second, the blank before the description is gone while
    // the one before the line break stays.
    EXPECT_EQ(texts(sheet, u"activityText"_s), (QStringList{u"5 මිනිත්තු"_s, u"In pairs \n12 මිනිත්තු"_s}));
    const auto numbers = allNamed<QLabel>(sheet, u"activityNumber"_s);
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers[0]->text(), u"1"_s);
    // The number label carries the colour of the type, so the fallback for the unknown quiz is
    // visible in its style sheet.
    EXPECT_TRUE(numbers[0]->styleSheet().contains(toolkit::colors::primary.name())) << "an unknown type is individual";
    sheet->dismiss();
    // The closing sheet must be gone first, or openSheet() could take it for the next one.
    ASSERT_TRUE(waitFor([] { return testing::topModal() == nullptr; }));

    sheet = openSheet(page, 1);
    ASSERT_TRUE(sheet);
    const QStringList error = texts(sheet, u"sheetError"_s);
    ASSERT_EQ(error.size(), 1);
    // Only the start is compared, which names the class and the field at fault; the rest of the
    // text is left open.
    EXPECT_TRUE(error[0].startsWith(u"දෝෂය: CustomActivity: 'duration'"_s)) << error[0].toStdString();
    EXPECT_TRUE(allNamed(sheet, u"sheetActivity"_s).isEmpty());
}

// Goes through the four outcomes in turn: answered no, dismissed, confirmed with a failing store,
// and confirmed with success. The same card is used throughout, so it must outlast the first
// three.
TEST_F(SavedActivitySetsTest, DeleteAsksFirstAndAFailureShowsNothing)
{
    // The title looks like markup, so the question shows whether it is displayed letter by letter.
    seedSet(u"x"_s, set(u"<b>x</b>"_s));
    auto *page = openList(1);

    QString question;
    // The handler is set before the click because it deals with the modal which that click opens.
    testing::handleNext([&](toolkit::Modal *m) {
        // A label that is not plain text is not accepted. The question would then stay empty and
        // the wait below would fail.
        for (QLabel *l : m->findChildren<QLabel *>())
            if (l->text().endsWith(u" මකා දමන්නද?"_s) && l->textFormat() == Qt::PlainText)
                question = l->text();
        QList<QPushButton *> buttons = m->findChildren<QPushButton *>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), u"නැත"_s);
        EXPECT_EQ(buttons[1]->text(), u"ඔව්"_s);
        buttons[0]->click();
    });
    clickDelete(page, 0);
    ASSERT_TRUE(waitFor([&] { return !question.isEmpty(); }));
    EXPECT_EQ(question, u"\"<b>x</b>\" මකා දමන්නද?"_s);
    testing::dismissNext();
    clickDelete(page, 0);
    spin(100);
    // One stored set after both attempts: closing the question without an answer counts as no.
    EXPECT_EQ(storedSets().size(), 1);

    documents->failCommitsUnder(setsPath());
    testing::answerNext(true);
    clickDelete(page, 0);
    // The failure is silent, so there is nothing to wait for. The pause lets the delete run its
    // course before the checks.
    spin(300);
    EXPECT_EQ(storedSets().size(), 1);
    EXPECT_EQ(cardCount(page), 1);
    EXPECT_EQ(testing::currentMessage(), QString()) << "a failed delete shows nothing";

    documents->failCommitsUnder({});
    testing::answerNext(true);
    clickDelete(page, 0);
    // The card goes once the delete has reached the list. The store is read afterwards to show
    // that the document is gone too.
    ASSERT_TRUE(waitFor([&] { return cardCount(page) == 0; }));
    EXPECT_TRUE(storedSets().isEmpty());
    EXPECT_EQ(testing::currentMessage(), QString());

    // The page has switched to its empty state, and a new document must bring the list back
    // without reopening the page.
    ValueMap again = set(u"Again"_s);
    again["createdAt"] = cloud::FieldValue::serverTimestamp();
    runTask(db().collection(setsPath()).add(again));
    EXPECT_TRUE(waitFor([&] { return cardCount(page) == 1; })) << "a set after an empty list shows again";
}

TEST_F(SavedActivitySetsTest, EmptyFailedAndSignedOut)
{
    // Searches the labels again on every poll, since the page may replace its content while it
    // loads. Hidden labels with the same text do not count.
    const auto shows = [](Saved *page, const QString &text) {
        return waitFor([&] {
            for (QLabel *l : page->findChildren<QLabel *>())
                if (l->text() == text && l->isVisibleTo(page))
                    return true;
            return false;
        });
    };
    auto *page = open(new Saved);
    EXPECT_TRUE(shows(page, u"සුරකින ලද ක්රියාකාරකම් නොමැත"_s));
    navigator->pop();

    // Set before the page opens, so that its query fails from the start. The view is the same as
    // for an empty collection.
    documents->failListens(true);
    page = open(new Saved);
    EXPECT_TRUE(shows(page, u"සුරකින ලද ක්රියාකාරකම් නොමැත"_s)) << "a failed query shows the empty view";
    navigator->pop();
    documents->failListens(false);

    // Signing out comes last because the two cases before it need a teacher.
    runTask(cloud::Auth::instance().signOut());
    ASSERT_TRUE(waitFor([] { return !cloud::Auth::instance().currentUser(); }));
    page = open(new Saved);
    EXPECT_TRUE(shows(page, u"පුරනය වන්න"_s));
    EXPECT_FALSE(page->waiting());
}

TEST_F(SavedActivitySetsTest, TheListFollowsTheCollectionUntilItCloses)
{
    auto *page = openList(0);
    // This local name hides the fixture's set(), hence the qualified call inside. The server
    // timestamp gives the document its place in the sorted list.
    const auto set = [this](const QString &title) {
        ValueMap data = SavedActivitySetsTest::set(title);
        data["createdAt"] = cloud::FieldValue::serverTimestamp();
        return data;
    };
    int updates = 0;
    QObject::connect(page, &Saved::updated, [&] { ++updates; });
    runTask(db().collection(setsPath()).add(set(u"One"_s)));
    ASSERT_TRUE(waitFor([&] { return cardCount(page) == 1; }));
    // The number so far is remembered instead of a fixed 1, so the test does not depend on how
    // many updates one write causes.
    const int seen = updates;
    ASSERT_GE(seen, 1);
    // The page is asked for its state directly after the pop and is not touched again once events
    // have run, when it may be deleted.
    navigator->pop();
    EXPECT_FALSE(page->isOpen());
    runTask(db().collection(setsPath()).add(set(u"Two"_s)));
    // A listener still attached would deliver the second set during this pause and raise the
    // counter.
    spin(200);
    EXPECT_EQ(updates, seen) << "no result reaches a closed list";
}

}  // namespace
}  // namespace korvane::test
