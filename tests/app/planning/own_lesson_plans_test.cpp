// The teacher's own lesson plans: the live list, the editor with its checks
// and save, and the AI dialog against the lesson-plan function's stand-in.

#include "lesson_plan_fixture.h"
#include "planning/ai/ai_lesson_plan.h"
#include "planning/edit_my_custom_lesson_plan_page.h"
#include "planning/my_lesson_plans_page.h"
#include "planning/own_plan_ai_dialog.h"
#include "toolkit/drop_down.h"
#include "toolkit/text_area.h"

#include <QProgressBar>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

namespace korvane::test {
namespace {

using cloud::Value;
using cloud::ValueMap;

// Drives the teacher's plan list, editor and AI dialog as a user would, then checks the screen,
// the document store and the request body. The fixture seeds two syllabuses with their own
// subjects and grades, so a test can switch between them and see whose rows remain. Helpers open a
// page, tap a card or register a handler for the next modal; a handler has to be registered before
// the action that opens the modal. Since pages answer asynchronously, tests wait on a condition,
// and use a fixed spin where they must show that nothing happens. The AI tests run from dialog
// choices through the request to the editor's fields and its stack of suggestions, and a save is a
// separate step.
class OwnLessonPlansTest : public LessonPlanFixture {
protected:
    void SetUp() override
    {
        LessonPlanFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the seeding would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        documents->seed(u"syllabuses/y1"_s, {{u"name"_s, u"2024 New"_s}, {u"order"_s, 1}});
        documents->seed(u"syllabuses/y2"_s, {{u"name"_s, u"Old"_s}, {u"order"_s, 2}});
        documents->seed(u"subjects/s8"_s, {{u"name"_s, u"Geometry"_s}, {u"syllabusId"_s, u"y1"_s}});
        documents->seed(u"subjects/o1"_s, {{u"name"_s, u"Old maths"_s}, {u"syllabusId"_s, u"y2"_s}});
        // Grade 10 is seeded before grade 9, and "10" also sorts before "9" as text, so the dialog
        // can list 9 first only by using the order field.
        documents->seed(u"grades/g10"_s, {{u"name"_s, u"10"_s}, {u"syllabusId"_s, u"y1"_s}, {u"order"_s, 10}});
        documents->seed(u"grades/g9"_s, {{u"name"_s, u"9"_s}, {u"syllabusId"_s, u"y1"_s}, {u"order"_s, 9}});
        documents->seed(u"grades/o9"_s, {{u"name"_s, u"Old 9"_s}, {u"syllabusId"_s, u"y2"_s}, {u"order"_s, 9}});
    }

    QString plansPath() const { return userPath(u"my_lesson_plans"_s); }
    // Reads the stored documents directly, so a test can tell what was really saved from what the
    // live list happens to show.
    QList<cloud::DocumentSnapshot> plans() { return runTask(db().collection(plansPath()).get()).docs; }
    // Gives the plan a fixed time, so its place in the list follows from the minute and not from
    // the order of seeding: minute 3 lies 120 seconds after minute 1 and is listed above it.
    void seedPlan(const QString &id, const ValueMap &data, qint64 minute)
    {
        ValueMap d = data;
        d.insert(u"lastUpdatedAt"_s, cloud::Timestamp(1735689600 + minute * 60, 0).toValue());
        documents->seed(plansPath() + u"/"_s + id, d);
    }
    // Clicks on a plan's card, and on its delete icon.
    static void tapPlan(MyLessonPlansPage *page, int index)
    {
        QTest::mouseClick(page->list(), Qt::LeftButton, {}, page->list()->rowRect(index).center());
    }
    static void tapDelete(MyLessonPlansPage *page, int index)
    {
        QTest::mouseClick(page->list(), Qt::LeftButton, {}, page->list()->deleteRect(index).center());
    }
    // Returns once the page has stopped waiting, whether it ended with rows, an error or a
    // message. The check is an EXPECT because ASSERT needs a function returning void.
    MyLessonPlansPage *openList()
    {
        auto *page = open(new MyLessonPlansPage);
        EXPECT_TRUE(waitFor([page] { return !page->waiting(); }));
        return page;
    }
    // Passing no plan is what makes the editor start a new one; the initial texts are optional.
    EditMyCustomLessonPlanPage *openNew(std::optional<QMap<QString, QString>> initial = std::nullopt)
    {
        return open(new EditMyCustomLessonPlanPage(std::nullopt, std::move(initial)));
    }

    // The next AI dialog is handed to `drive` once its syllabuses are shown.
    void driveDialog(std::function<void(OwnPlanAiDialog *)> drive)
    {
        // The cast is unchecked, so the next modal to open must be the AI dialog. A confirmation
        // box opening first would be treated as the wrong type.
        toolkit::testing::handleNext([drive](toolkit::Modal *m) { drive(static_cast<OwnPlanAiDialog *>(m)); });
    }
    // Chooses y1, Geometry and grade 10, waits for the count, types the lesson and confirms.
    static void chooseAndConfirm(OwnPlanAiDialog *d, const QString &title = u"Water cycle"_s)
    {
        d->chooseSyllabus(u"y1"_s);
        ASSERT_TRUE(waitFor([d] { return !d->isLoading(); }));
        d->chooseSubject(u"s9"_s);
        d->chooseGrade(u"g10"_s);
        ASSERT_TRUE(waitFor([d] { return d->resourceCount() == 3; }));
        d->titleField()->setText(title);
        // The spaces around unit, minutes and description are deliberate: the request is expected
        // to carry "Unit 4", "35" and "outdoors".
        d->unitField()->setText(u" Unit 4 "_s);
        d->minutesField()->setText(u" 35 "_s);
        d->descriptionField()->setText(u" outdoors "_s);
        d->confirm();
    }
    // Runs the AI action on the editor with the stand-in answering `plan`.
    void runAi(EditMyCustomLessonPlanPage *page, const QByteArray &plan)
    {
        answerPlan(plan);
        // The count is taken before the action because a test may call this more than once; the
        // second run has to wait for request 2, not find request 1 already there.
        const int before = http.requests;
        driveDialog([](OwnPlanAiDialog *d) { chooseAndConfirm(d); });
        page->generateWithAi();
        // Both conditions are needed. The request is counted when the server gets it, which is
        // before the answer has been put into the fields and the busy flag has dropped.
        ASSERT_TRUE(waitFor([&] { return http.requests == before + 1 && !page->isBusy(); }));
        spin(20);
    }
};

// ---- The list ----

TEST_F(OwnLessonPlansTest, ListShowsThePlansNewestFirstAndABrokenOneAsItsError)
{
    seedPlan(u"old"_s, {{u"title"_s, u"Old plan"_s}, {u"unit"_s, u"Unit 1"_s}}, 1);
    seedPlan(u"new"_s, {{u"title"_s, u"<b>New</b> plan"_s}}, 3);
    // A number where the title should be text makes this plan unreadable. Its minute, 2, places it
    // between the other two, so the rows must come out as new, bad, old.
    seedPlan(u"bad"_s, {{u"title"_s, 7}}, 2);
    auto *page = openList();
    ASSERT_TRUE(page->list());
    const auto &rows = page->list()->rows();
    ASSERT_EQ(rows.size(), 3);
    // The tags in the title have to survive as plain characters in the row.
    EXPECT_EQ(rows.at(0).title, u"<b>New</b> plan"_s);
    EXPECT_EQ(rows.at(0).unit, u"No unit specified"_s);
    // The unreadable plan keeps its place by time and shows its own error, while the plans around
    // it still load.
    EXPECT_EQ(rows.at(1).error, u"Error: Lesson: 'title' must be a text, found int"_s);
    EXPECT_EQ(rows.at(2).unit, u"Unit 1"_s);
    EXPECT_EQ(LessonPlanList::deleteToolTip(), u"Delete Plan"_s);
    // The broken one opens nothing.
    tapPlan(page, 1);
    // Opening a page would need a moment, so the event loop runs briefly before checking that the
    // list is still on top.
    spin(20);
    EXPECT_EQ(navigator->top(), page);
    EXPECT_EQ(page->floatingButton()->toolTip(), u"Write New Lesson Plan"_s);
    EXPECT_EQ(page->title(), u"My Lesson Plans"_s);

    // Live: a new plan comes first without reopening.
    runTask(db().doc(plansPath() + u"/newest"_s)
                .set({{u"title"_s, u"Newest"_s}, {u"lastUpdatedAt"_s, cloud::FieldValue::serverTimestamp()}}));
    // The server's time is later than the seeded minutes, which puts this plan at index 0. Reading
    // with value(0) gives an empty text rather than a crash if the list is empty during an update.
    EXPECT_TRUE(waitFor([&] { return page->shownTitles().value(0) == u"Newest"_s; }));
    // Four titles are the three seeded rows, the broken one included, plus the new plan.
    EXPECT_EQ(page->shownTitles().size(), 4);
}

// Goes through the three states in which the page shows a message in place of rows: no plans, a
// failed listen and no user. The page is opened anew for each, because the state is met when it
// starts to listen.
TEST_F(OwnLessonPlansTest, ListTextsWithoutPlans)
{
    auto *page = openList();
    EXPECT_EQ(page->message(), u"No lesson plans found. Tap + to write one."_s);
    navigator->pop();

    // Has to be set before the page opens, as the failure belongs to the listen the page starts.
    documents->failListens(true);
    page = openList();
    EXPECT_TRUE(page->message().startsWith(u"Error: permission-denied"_s)) << page->message().toStdString();
    navigator->pop();
    // Lifted again so that the last message can come from the missing user and not from a failing
    // listen.
    documents->failListens(false);

    runTask(cloud::Auth::instance().signOut());
    page = openList();
    EXPECT_EQ(page->message(), u"Not logged in."_s);
}

// Takes one plan through three attempts: dismissed, confirmed with a failing store, and confirmed
// with a working one. The order matters, since the plan has to outlive the first two.
TEST_F(OwnLessonPlansTest, DeleteAsksFirst)
{
    seedPlan(u"p1"_s, {{u"title"_s, u"Solar system"_s}}, 1);
    auto *page = openList();
    ASSERT_EQ(page->shownTitles().size(), 1);

    QString title, text, yes, no;
    // The handler copies the texts out while the box exists and compares them later, after it has
    // closed.
    toolkit::testing::handleNext([&](toolkit::Modal *m) {
        const QStringList texts = labelTexts(m);
        title = texts.value(0);
        text = texts.value(1);
        const auto buttons = m->findChildren<QPushButton *>();
        no = buttons.value(0)->text();
        yes = buttons.value(1)->text();
        m->dismiss();  // a tap outside
    });
    tapDelete(page, 0);
    // Waits for the handler to have been used up and for the box to be gone; either alone could be
    // true too early.
    ASSERT_TRUE(waitFor([] { return toolkit::testing::pendingAnswers() == 0 && !toolkit::testing::topModal(); }));
    // Leaves time for a wrongly started delete to reach the store before the plan is counted.
    spin(50);
    EXPECT_EQ(title, u"Delete Lesson Plan?"_s);
    EXPECT_EQ(text, u"Are you sure you want to permanently delete this lesson plan?"_s);
    EXPECT_EQ(no, u"Cancel"_s);
    EXPECT_EQ(yes, u"Delete"_s);
    EXPECT_EQ(plans().size(), 1);

    // Makes the commit fail after the teacher has agreed, so the error must reach the message bar.
    documents->failCommitsUnder(plansPath());
    toolkit::testing::answerNext(true);
    tapDelete(page, 0);
    EXPECT_TRUE(waitFor([&] { return barText().startsWith(u"Error deleting plan: unavailable"_s); }));
    documents->failCommitsUnder({});
    // Removes the error bar, so the next wait can be met only by a message from the new attempt.
    toolkit::testing::clearMessages();

    toolkit::testing::answerNext(true);
    tapDelete(page, 0);
    EXPECT_TRUE(waitForBar(u"Lesson plan deleted."_s));
    EXPECT_TRUE(plans().isEmpty());
    EXPECT_TRUE(waitFor([&] { return page->message() == u"No lesson plans found. Tap + to write one."_s; }));
}

// Opens the editor in both ways, from a card for an existing plan and from the add button for a
// new one, and saves the existing plan in between.
TEST_F(OwnLessonPlansTest, CardsAndTheAddButtonOpenTheEditor)
{
    seedPlan(u"p1"_s, {{u"title"_s, u"Solar system"_s}, {u"requiredPeriods"_s, 3}, {u"plannedHomework"_s, u"read"_s}},
             1);
    auto *list = openList();
    tapPlan(list, 0);
    auto *editor = qobject_cast<EditMyCustomLessonPlanPage *>(navigator->top());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), u"පාඩම් සැලසුම සංස්කරණය"_s);
    EXPECT_EQ(editor->fieldText(u"title"_s), u"Solar system"_s);
    // The stored number 3 is shown as the text "3", and the absent unit as an empty field.
    EXPECT_EQ(editor->fieldText(u"requiredPeriods"_s), u"3"_s);
    EXPECT_EQ(editor->fieldText(u"plannedHomework"_s), u"read"_s);
    EXPECT_EQ(editor->fieldText(u"unit"_s), QString());
    EXPECT_EQ(editor->aiAction()->toolTip(), u"AI පාඩම් සැලසුම සාදන්න"_s);

    // An update keeps the id and the keys the editor does not write.
    documents->seed(plansPath() + u"/p1"_s, [&] {
        // Copies the stored document and adds one key while the editor is already open, so the
        // save meets a key the editor never loaded. A save that replaced the whole document would
        // lose it.
        ValueMap d = read(plansPath() + u"/p1"_s).data;
        d.insert(u"sharedWith"_s, u"deputy"_s);
        return d;
    }());
    editor->setFieldText(u"unit"_s, u" Unit 2 "_s);
    editor->save();
    EXPECT_TRUE(waitForBar(u"Lesson Plan updated!"_s));
    // A successful save closes the editor and uncovers the list.
    EXPECT_EQ(navigator->top(), list);
    const ValueMap stored = read(plansPath() + u"/p1"_s).data;
    EXPECT_EQ(stored.value(u"unit"_s), Value(u"Unit 2"_s));
    EXPECT_EQ(stored.value(u"sharedWith"_s), Value(u"deputy"_s));
    // Still one document: the save went to p1 and did not add a second plan.
    EXPECT_EQ(plans().size(), 1);

    qobject_cast<QPushButton *>(list->floatingButton())->click();
    editor = qobject_cast<EditMyCustomLessonPlanPage *>(navigator->top());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), u"නව පාඩම් සැලසුම"_s);
    // A new plan starts with one period, so the teacher can save after typing just a title.
    EXPECT_EQ(editor->fieldText(u"requiredPeriods"_s), u"1"_s);
}

// ---- The editor ----

TEST_F(OwnLessonPlansTest, ANewPlanWritesNineteenKeysAndComesFirst)
{
    seedPlan(u"older"_s, {{u"title"_s, u"Older"_s}}, 1);
    auto *list = openList();
    auto *editor = openNew();
    editor->setFieldText(u"title"_s, u"  Solar system "_s);
    editor->save();
    EXPECT_TRUE(waitForBar(u"Lesson Plan saved!"_s));
    EXPECT_EQ(navigator->top(), list);
    ASSERT_TRUE(waitFor([&] { return list->shownTitles().size() == 2; }));
    EXPECT_EQ(list->shownTitles().first(), u"Solar system"_s);

    // The new document's id is not known beforehand, so it is found as the one that is not the
    // seeded plan.
    cloud::DocumentSnapshot added;
    for (const auto &d : plans())
        if (d.id != u"older"_s)
            added = d;
    ValueMap expected;
    // Starts from empty text for each plan key, then sets the exceptions: the trimmed title, the
    // period count as a number, and a competency level id that is null and not empty text.
    for (const QString &key : planning::lessonPlanKeys())
        expected.insert(key, QString());
    expected[u"title"_s] = u"Solar system"_s;
    expected[u"requiredPeriods"_s] = 1;
    expected[u"competencyLevelId"_s] = Value();
    ValueMap got = added.data;
    // The time differs on each run, so its type is checked and the key taken out before the exact
    // comparison.
    ASSERT_TRUE(cloud::Timestamp::isTimestamp(got.value(u"lastUpdatedAt"_s)));
    got.remove(u"lastUpdatedAt"_s);
    EXPECT_EQ(got, expected);
    // Counts the untouched data, so the 19 keys are the 18 compared above plus lastUpdatedAt.
    EXPECT_EQ(added.data.size(), 19);
}

// First tests the validation function alone with a table of inputs, then shows on a real editor
// that it runs at save time and not while typing.
TEST_F(OwnLessonPlansTest, ChecksOnlyOnSave)
{
    struct Case {
        QString periods;
        QString title;
        QString periodsMessage;
        QString titleMessage;
    };
    const QString number = u"0 ට වැඩි අංකයක් විය යුතුය"_s;
    const QString required = u"මෙම ක්ෂේත්රය හිස් විය නොහැක"_s;
    // Blank periods get the "required" message and not the number one, so emptiness is decided
    // first. "2.5" is refused because a whole number is needed, while " 3 " passes because spaces
    // around it are ignored.
    const std::vector<Case> cases = {
        {u"0"_s, u"T"_s, number, {}},     {u"-1"_s, u"T"_s, number, {}}, {u"abc"_s, u"T"_s, number, {}},
        {u"2.5"_s, u"T"_s, number, {}},   {u""_s, u"T"_s, required, {}}, {u"  "_s, u"T"_s, required, {}},
        {u"1"_s, u"   "_s, {}, required}, {u" 3 "_s, u"T"_s, {}, {}},
    };
    for (const Case &c : cases) {
        // The last argument turns on the number check: true for the periods, false for the title.
        EXPECT_EQ(EditMyCustomLessonPlanPage::validationMessage(c.periods, true, true), c.periodsMessage)
            << c.periods.toStdString();
        EXPECT_EQ(EditMyCustomLessonPlanPage::validationMessage(c.title, true, false), c.titleMessage)
            << c.title.toStdString();
    }
    // The text " 3 " must be stored as the number 3, matching what validation lets through.
    EXPECT_EQ(EditMyCustomLessonPlanPage::planDocument({{u"requiredPeriods"_s, u" 3 "_s}}).value(u"requiredPeriods"_s),
              Value(3));

    // Typing checks nothing; a refused save writes nothing and keeps the screen.
    auto *editor = openNew();
    editor->setFieldText(u"requiredPeriods"_s, u"abc"_s);
    spin(20);
    EXPECT_EQ(editor->fieldBox(u"requiredPeriods"_s)->errorText(), QString());
    editor->save();
    spin(100);
    // Both errors appear after one save: the check does not stop at the first bad field.
    EXPECT_EQ(editor->fieldBox(u"title"_s)->errorText(), required);
    EXPECT_EQ(editor->fieldBox(u"requiredPeriods"_s)->errorText(), number);
    EXPECT_EQ(navigator->top(), editor);
    EXPECT_TRUE(plans().isEmpty());
}

// An update of a plan that is gone must fail and not bring it back as a new document.
TEST_F(OwnLessonPlansTest, AnUpdateOfADeletedPlanFails)
{
    seedPlan(u"gone"_s, {{u"title"_s, u"Gone"_s}}, 1);
    // Built by hand because the list could no longer offer a deleted plan; the id is what makes
    // the editor update and not add.
    Lesson plan;
    plan.id = u"gone"_s;
    plan.title = u"Gone"_s;
    runTask(db().doc(plansPath() + u"/gone"_s).remove());
    auto *editor = open(new EditMyCustomLessonPlanPage(plan));
    editor->save();
    EXPECT_TRUE(waitFor([&] { return barText().startsWith(u"Error saving plan: not-found"_s); }))
        << barText().toStdString();
    EXPECT_EQ(navigator->top(), editor);
    // With the busy flag down and the editor still open, the teacher keeps the text and can act
    // again.
    EXPECT_FALSE(editor->isBusy());
    EXPECT_TRUE(plans().isEmpty());
}

// Initial texts fill the fields but do not make the plan an existing one: the title bar says new,
// and saving adds a document. Fields not named in the map keep their defaults, "1" for the periods
// and empty for the plan text.
TEST_F(OwnLessonPlansTest, InitialDataFillsANewPlan)
{
    auto *editor = openNew(QMap<QString, QString>{{u"title"_s, u"From the log"_s}, {u"extra"_s, u"x"_s}});
    EXPECT_EQ(editor->title(), u"නව පාඩම් සැලසුම"_s);
    EXPECT_EQ(editor->fieldText(u"title"_s), u"From the log"_s);
    EXPECT_EQ(editor->fieldText(u"requiredPeriods"_s), u"1"_s);
    EXPECT_EQ(editor->fieldText(u"lessonPlan"_s), QString());
    editor->save();
    EXPECT_TRUE(waitForBar(u"Lesson Plan saved!"_s));
    ASSERT_EQ(plans().size(), 1);
    EXPECT_EQ(plans().first().data.value(u"title"_s), Value(u"From the log"_s));
}

// ---- The AI dialog and request ----

TEST_F(OwnLessonPlansTest, AiSendsTheSevenKeysAndKeepsEachAnswer)
{
    auto *editor = openNew();
    // The answer mixes JSON types because the fields hold text: the number 2 becomes "2", the list
    // becomes "[jar, ice]" and null becomes empty.
    runAi(editor, R"({"title":"Water cycle","description":"rain","requiredPeriods":2,"unit":"4",
                      "teachingMaterials":["jar","ice"],"lessonPlan":null,"extra":{"k":1}})");
    // Compared byte for byte, so the order of the keys counts as well as their values.
    EXPECT_EQ(sentBody(), QByteArray(R"({"data":{"subjectId":"s9","gradeId":"g10","syllabusId":"y1",)"
                                     R"("lessonTitle":"Water cycle","unitTitle":"Unit 4","duration":"35",)"
                                     R"("description":"outdoors"}})"));
    EXPECT_EQ(editor->fieldText(u"title"_s), u"Water cycle"_s);
    EXPECT_EQ(editor->fieldText(u"requiredPeriods"_s), u"2"_s);
    EXPECT_EQ(editor->fieldText(u"teachingMaterials"_s), u"[jar, ice]"_s);
    EXPECT_EQ(editor->fieldText(u"lessonPlan"_s), QString());
    EXPECT_EQ(barText(), u"AI පාඩම් සැලසුම සාදන ලදී! (3 පොතක් කියවා) ✓ සංස්කරණය කර සුරකින්න."_s);
    EXPECT_EQ(barColour(), QColor(0x4C, 0xAF, 0x50));
    ASSERT_EQ(editor->suggestions().size(), 1);
    // The editor keeps the full answer with the suggestion, including a key outside the fields
    // checked above; the object {"k":1} is held as "{k: 1}".
    EXPECT_EQ(editor->suggestions().first().value(u"extra"_s), u"{k: 1}"_s);
    EXPECT_EQ(editor->suggestions().first().value(u"lessonPlan"_s), QString());

    // A second answer: 2.5 periods and no title; it goes on top.
    runAi(editor, R"({"requiredPeriods":2.5,"description":"second"})");
    // An answer replaces the fields as a set: the missing title empties the one from the first
    // answer and does not leave a mixture of two plans.
    EXPECT_EQ(editor->fieldText(u"title"_s), QString());
    // The value 2.5 is shown as it came, neither rounded nor refused; the save below is what
    // rejects it.
    EXPECT_EQ(editor->fieldText(u"requiredPeriods"_s), u"2.5"_s);
    ASSERT_EQ(editor->suggestions().size(), 2);
    EXPECT_EQ(editor->suggestions().first().value(u"description"_s), u"second"_s);
    ASSERT_EQ(editor->suggestionButtons().size(), 2);
    editor->save();
    spin(50);
    EXPECT_EQ(editor->fieldBox(u"requiredPeriods"_s)->errorText(), u"0 ට වැඩි අංකයක් විය යුතුය"_s);
    EXPECT_EQ(editor->fieldBox(u"title"_s)->errorText(), u"මෙම ක්ෂේත්රය හිස් විය නොහැක"_s);

    // The older card puts its values back into every field.
    editor->suggestionButtons().at(1)->click();
    EXPECT_EQ(editor->fieldText(u"title"_s), u"Water cycle"_s);
    EXPECT_EQ(editor->fieldText(u"requiredPeriods"_s), u"2"_s);
    EXPECT_EQ(editor->fieldText(u"description"_s), u"rain"_s);
    EXPECT_EQ(editor->fieldText(u"teachingMaterials"_s), u"[jar, ice]"_s);
    EXPECT_TRUE(plans().isEmpty());  // nothing saved until the teacher saves
}

// Follows one dialog from its untouched state through both refusals, a full choice and a change of
// syllabus. An answer is prepared although none should be asked for, so the request count at the
// end means something.
TEST_F(OwnLessonPlansTest, DialogChecksAndClears)
{
    auto *editor = openNew();
    answerPlan(R"({"title":"x"})");
    driveDialog([&](OwnPlanAiDialog *d) {
        // A tap outside must not lose the teacher's input; the explicit dismiss at the end still
        // closes the dialog.
        EXPECT_FALSE(d->dismissible());
        EXPECT_EQ(d->syllabusPicker()->count(), 2);
        EXPECT_EQ(d->syllabusPicker()->itemText(0), u"2024 New"_s);
        EXPECT_FALSE(d->subjectPicker()->isEnabled());
        EXPECT_FALSE(d->booksBox()->isVisible());
        EXPECT_EQ(d->minutesField()->text(), u"40"_s);
        // Nothing has been chosen yet, so the missing choices are reported before title and time
        // are looked at.
        d->confirm();
        EXPECT_EQ(barText(), u"Syllabus, Subject හා Grade තෝරන්න"_s);

        d->chooseSyllabus(u"y1"_s);
        // Checked without waiting: loading has to begin within the call, hiding the pickers before
        // they can offer rows of the previous syllabus.
        EXPECT_TRUE(d->isLoading());
        EXPECT_TRUE(d->progress()->isVisible());
        EXPECT_FALSE(d->subjectPicker()->isVisible());
        ASSERT_TRUE(waitFor([d] { return !d->isLoading(); }));
        EXPECT_EQ(d->subjectPicker()->count(), 2);  // Geometry, Maths: by name
        EXPECT_EQ(d->subjectPicker()->itemText(0), u"Geometry"_s);
        EXPECT_EQ(d->gradePicker()->itemText(0), u"9"_s);  // by order
        d->chooseSubject(u"s8"_s);
        d->chooseGrade(u"g9"_s);
        // The expected count is 0, which is also the starting value, so there is no change to wait
        // for and a fixed pause is used.
        spin(100);
        EXPECT_TRUE(d->booksBox()->isVisible());
        // Zero-width spaces, the breaking points in the label's text, are taken out so the visible
        // words can be compared.
        EXPECT_EQ(d->booksText()->text().remove(QChar(0x200B)), u"මෙම combination සඳහා පොත් නොමැත — prompt පමණි"_s);
        d->chooseSubject(u"s9"_s);
        d->chooseGrade(u"g10"_s);
        ASSERT_TRUE(waitFor([d] { return d->resourceCount() == 3; }));
        EXPECT_EQ(d->booksText()->text().remove(QChar(0x200B)), u"AI 3 පොතක් කියවනු ඇත"_s);

        // Minutes made of spaces count as empty, which brings up the second refusal although the
        // title is filled.
        d->minutesField()->setText(u"  "_s);
        d->titleField()->setText(u"Rain"_s);
        toolkit::testing::clearMessages();
        d->confirm();
        EXPECT_EQ(barText(), u"Lesson Title හා Time පිරවිය යුතුය"_s);
        EXPECT_EQ(barColour(), QColor(0xFF, 0x98, 0x00));
        EXPECT_TRUE(d->isOpen());

        // Another syllabus clears both pickers and the box.
        d->chooseSyllabus(u"y2"_s);
        // The box and its count of 3 belong to the earlier choice, so they go at once and not when
        // the new lists arrive.
        EXPECT_FALSE(d->booksBox()->isVisible());
        EXPECT_EQ(d->resourceCount(), 0);
        ASSERT_TRUE(waitFor([d] { return !d->isLoading(); }));
        EXPECT_EQ(d->subjectPicker()->value(), Value());
        EXPECT_EQ(d->subjectPicker()->itemText(0), u"Old maths"_s);
        d->dismiss();
    });
    editor->generateWithAi();
    ASSERT_TRUE(waitFor([] { return toolkit::testing::pendingAnswers() == 0 && !toolkit::testing::topModal(); }));
    spin(50);
    EXPECT_EQ(http.requests, 0);
    EXPECT_FALSE(editor->isBusy());
}

// Makes the answers arrive out of order: y1's subjects are held back until y2 has loaded, and must
// then be ignored.
TEST_F(OwnLessonPlansTest, ALateAnswerForAnEarlierSyllabusIsDropped)
{
    auto *editor = openNew();
    answerPlan(R"({"title":"x"})");
    HoldingDocuments &held = holdQueries();
    held.holdWhen([](const HoldingDocuments::Spec &q) {
        // Holds just the subjects of y1; the queries for y2 pass, so the second choice can finish
        // loading.
        return q.collection == u"subjects"_s && filtersOn(q, u"syllabusId"_s, u"y1"_s);
    });
    driveDialog([&](OwnPlanAiDialog *d) {
        d->chooseSyllabus(u"y1"_s);
        ASSERT_TRUE(waitFor([&] { return held.heldCount() == 1; }));
        d->chooseSyllabus(u"y2"_s);
        ASSERT_TRUE(waitFor([d] { return !d->isLoading(); }));
        held.release();  // y1's subjects arrive now
        // Gives the late answer time to do harm. Accepted by mistake, it would put y1's subjects
        // in place of the single y2 subject.
        spin(200);
        EXPECT_EQ(d->subjects().size(), 1);
        EXPECT_EQ(d->subjects().first().id, u"o1"_s);
        EXPECT_EQ(d->grades().first().id, u"o9"_s);
        d->chooseSubject(u"o1"_s);
        d->chooseGrade(u"o9"_s);
        d->titleField()->setText(u"Rain"_s);
        d->confirm();
    });
    editor->generateWithAi();
    ASSERT_TRUE(waitFor([&] { return http.requests == 1; }));
    // The request has to name y2 together with its own subject and grade, so the late answer has
    // not slipped into what is sent either.
    EXPECT_TRUE(sentBody().startsWith(R"({"data":{"subjectId":"o1","gradeId":"o9","syllabusId":"y2",)"))
        << sentBody().toStdString();
}

// The same race for the book count: the 3 for grade 10 arrives after grade 9 was chosen, whose
// count is 0.
TEST_F(OwnLessonPlansTest, ALateCountForAnEarlierChoiceIsDropped)
{
    auto *editor = openNew();
    HoldingDocuments &held = holdQueries();
    held.holdWhen([](const HoldingDocuments::Spec &q) {
        return q.collection == u"resources"_s && filtersOn(q, u"gradeId"_s, u"g10"_s);
    });
    // Set at the end of the handler. An ASSERT inside the handler leaves only the handler, so this
    // flag proves that its checks were reached.
    bool checked = false;
    driveDialog([&](OwnPlanAiDialog *d) {
        d->chooseSyllabus(u"y1"_s);
        ASSERT_TRUE(waitFor([d] { return !d->isLoading(); }));
        d->chooseSubject(u"s9"_s);
        d->chooseGrade(u"g10"_s);
        ASSERT_TRUE(waitFor([&] { return held.heldCount() == 1; }));
        d->chooseGrade(u"g9"_s);
        spin(100);
        held.release();  // the count of 3 for grade 10 arrives now
        spin(200);
        EXPECT_EQ(d->resourceCount(), 0);
        checked = true;
        d->dismiss();
    });
    editor->generateWithAi();
    ASSERT_TRUE(waitFor([&] { return checked; }));
}

// The dialog sends "Water cycle", yet the field must still say "Mine" afterwards: dialog values do
// not enter the editor, and a failure adds no suggestion.
TEST_F(OwnLessonPlansTest, AFailedRequestKeepsTheFields)
{
    auto *editor = openNew();
    editor->setFieldText(u"title"_s, u"Mine"_s);
    http.routes[path] = {403, "denied"};
    // Created before the action so that it catches the line logged during the failure.
    DebugLog log;
    driveDialog([](OwnPlanAiDialog *d) { chooseAndConfirm(d); });
    editor->generateWithAi();
    EXPECT_TRUE(waitForBar(u"AI දෝෂය: Exception: AI API Error (403): denied"_s));
    EXPECT_TRUE(log.hasPrefix(u"AI lesson plan error: "_s));
    EXPECT_FALSE(editor->isBusy());
    EXPECT_EQ(editor->fieldText(u"title"_s), u"Mine"_s);
    EXPECT_TRUE(editor->suggestions().isEmpty());
}

// Covers two reasons to stop before the dialog, in the order they are checked: first the
// function's address, then the syllabuses.
TEST_F(OwnLessonPlansTest, NoSyllabusesOrNoAddressOpenNoDialog)
{
    auto *editor = openNew();
    HoldingDocuments &recorded = holdQueries();
    useAddress(QString());
    editor->generateWithAi();
    EXPECT_TRUE(waitForBar(u"AI දෝෂය: Exception: AI functions are not configured for this installation."_s));
    spin(50);
    // The address is checked first, so without one the syllabuses are not even read.
    EXPECT_FALSE(recorded.queriedCollections().contains(u"syllabuses"_s));
    EXPECT_EQ(toolkit::testing::topModal(), nullptr);

    useAddress(http.baseUrl());
    toolkit::testing::clearMessages();
    // A failed read counts as none.
    recorded.failWhen([](const HoldingDocuments::Spec &q) { return q.collection == u"syllabuses"_s; });
    editor->generateWithAi();
    EXPECT_TRUE(waitForBar(u"විෂය නිර්දේශ (syllabuses) ලබා ගැනීමට නොහැකි විය."_s));
    EXPECT_EQ(toolkit::testing::topModal(), nullptr);
    EXPECT_EQ(http.requests, 0);
}

}  // namespace
}  // namespace korvane::test
