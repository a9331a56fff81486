// The term-plan editor and its lesson dialog on a local project: the stored
// documents of a save and of a move, the checks and the failures.

#include "planning/create_edit_user_plan_page.h"
#include "planning_fixture.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/message_bar.h"
#include "toolkit/palette.h"

#include <QDate>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
namespace testing = toolkit::testing;
using test::runTask;

// The year a new plan's field starts with, and the one stored when the typed year is not a whole
// number.
const int kYear = QDate::currentDate().year();

// Goes through UserLesson::toMap(), so seeded and expected lessons have the same keys and value
// types as the ones the editor stores.
ValueMap lessonMap(const QString &id, const QString &title, const QString &description, qint64 periods)
{
    return UserLesson{id, title, description, periods}.toMap();
}

// Drives the editor through its own fields and buttons but seeds and reads the documents directly,
// so a test can tell what the page holds from what is stored.
class EditorTest : public test::PlanningFixture {
protected:
    QString plans() const { return userPath(u"user_term_plans"_s); }

    // Sets the four text fields exactly as given, spaces included, so that a test can check the
    // trimming. The term is separate and goes through chooseTerm().
    static void fill(CreateEditUserPlanPage *page, const QString &name, const QString &subject, const QString &grade,
                     const QString &year)
    {
        page->nameField()->setText(name);
        page->subjectField()->setText(subject);
        page->gradeField()->setText(grade);
        page->yearField()->setText(year);
    }
    static void chooseTerm(CreateEditUserPlanPage *page, int term)
    {
        page->termChooser()->setCurrentIndex(term - 1);
        // QComboBox sends activated() only for a choice made by the user, not for
        // setCurrentIndex(), so the signal is sent by hand. Terms count from 1 and indexes from 0:
        // term 2 is index 1.
        emit page->termChooser()->activated(term - 1);
    }
    // Answers the next lesson dialog by typing into it and pressing save.
    static void typeLesson(const QString &title, const QString &description, const QString &periods)
    {
        // Must be set up before the click that opens the dialog. The texts are captured by value
        // because the handler runs after this function has returned.
        testing::handleNext([=](toolkit::Modal *modal) {
            auto *dialog = qobject_cast<LessonEditDialog *>(modal);
            ASSERT_TRUE(dialog);
            dialog->titleField()->setText(title);
            dialog->descriptionInput()->setPlainText(description);
            dialog->periodsField()->setText(periods);
            dialog->handleSave();
        });
    }
    UserTermPlan storedPlan(const QString &id) { return UserTermPlan::fromFirestore(read(plans() + u'/' + id)); }
    // The stored document without its server time, which is checked to be one.
    ValueMap withoutTime(ValueMap data)
    {
        EXPECT_TRUE(cloud::Timestamp::isTimestamp(data.value(u"lastUpdatedAt"_s)));
        data.remove(u"lastUpdatedAt"_s);
        return data;
    }
    void seedPlan(const QString &id, const ValueMap &data) { write(plans() + u'/' + id, data); }
};

TEST_F(EditorTest, NewPlanWithTwoLessonsIsStoredWhole)
{
    auto *page = open(new CreateEditUserPlanPage);
    EXPECT_EQ(page->title(), u"නව සැලැස්මක් සාදන්න"_s);
    EXPECT_EQ(page->yearField()->text(), QString::number(kYear));
    EXPECT_EQ(page->term(), 1);
    EXPECT_TRUE(showsText(page, u"තවම පාඩම් එකතු කර නැත."_s));
    EXPECT_TRUE(showsText(page, u"පාඩම් (0)"_s));

    typeLesson(u"  Sets "_s, u" Venn diagrams \n"_s, u" 3 "_s);
    byTooltip(page, u"නව පාඩමක් එකතු කරන්න"_s)->click();
    // The dialog is answered through the event loop, so the new lesson is waited for before the
    // next one is added.
    ASSERT_TRUE(test::waitFor([&] { return page->lessons().size() == 1; }));
    test::spin(5);  // a second lesson gets a later id
    typeLesson(u"Graphs"_s, u""_s, u"1"_s);
    byTooltip(page, u"නව පාඩමක් එකතු කරන්න"_s)->click();
    ASSERT_TRUE(test::waitFor([&] { return page->lessons().size() == 2; }));
    EXPECT_TRUE(showsText(page, u"පාඩම් (2)"_s));
    EXPECT_TRUE(showsText(page, u"Venn diagrams\nඅවශ්ය කාලච්ඡේද 3කි."_s));
    const QList<UserLesson> lessons = page->lessons();
    bool numeric = false;
    // toLongLong() sets the flag to false for an empty id or one with any character that is not
    // part of a number.
    lessons[0].id.toLongLong(&numeric);
    EXPECT_TRUE(numeric) << "a new lesson's id is the time in milliseconds";

    // The spaces around each value must be gone in the stored document below, and the year must
    // have become a number.
    fill(page, u" Maths 10 "_s, u" Maths "_s, u" 10 "_s, u" 2025 "_s);
    chooseTerm(page, 2);
    page->saveButton()->click();
    ASSERT_TRUE(waitMessage(u"සැලැස්ම සුරකින ලදී!"_s));
    EXPECT_TRUE(test::waitFor([&] { return navigator->top() != page; })) << "the editor closes";
    const auto docs = docsOf(plans());
    ASSERT_EQ(docs.size(), 1);
    // Whole maps are compared, so an extra key fails the test as well as a missing one; a new plan
    // therefore has no timetable keys. The lesson ids come from the page because they cannot be
    // known beforehand.
    EXPECT_EQ(withoutTime(docs[0].data),
              (ValueMap{{u"name"_s, u"Maths 10"_s},
                        {u"year"_s, qint64(2025)},
                        {u"term"_s, qint64(2)},
                        {u"subjectName"_s, u"Maths"_s},
                        {u"gradeName"_s, u"10"_s},
                        {u"lessons"_s, ValueList{lessonMap(lessons[0].id, u"Sets"_s, u"Venn diagrams"_s, 3),
                                                 lessonMap(lessons[1].id, u"Graphs"_s, u""_s, 1)}}}));
}

TEST_F(EditorTest, FieldsAreCheckedOnlyOnSave)
{
    auto *page = open(new CreateEditUserPlanPage);
    // A new plan starts with the current year filled in, so the field is emptied to make its check
    // fail together with the other three.
    page->yearField()->setText({});
    EXPECT_TRUE(page->nameField()->errorText().isEmpty());
    page->saveButton()->click();
    test::spin(50);
    EXPECT_EQ(page->nameField()->errorText(), u"කරුණාකර නමක් ඇතුළත් කරන්න"_s);
    EXPECT_EQ(page->subjectField()->errorText(), u"කරුණාකර විෂයක් ඇතුළත් කරන්න"_s);
    EXPECT_EQ(page->gradeField()->errorText(), u"කරුණාකර ශ්රේණියක් ඇතුළත් කරන්න"_s);
    EXPECT_EQ(page->yearField()->errorText(), u"කරුණාකර වර්ෂයක් ඇතුළත් කරන්න"_s);
    EXPECT_TRUE(docsOf(plans()).isEmpty());

    // Blanks pass the check as typed; a year that is not a whole number is the current one.
    fill(page, u"Plan"_s, u"Art"_s, u" "_s, u"20x5"_s);
    page->saveButton()->click();
    ASSERT_TRUE(waitMessage(u"සැලැස්ම සුරකින ලදී!"_s));
    const auto docs = docsOf(plans());
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].data.value(u"year"_s), Value(qint64(kYear)));
    EXPECT_EQ(docs[0].data.value(u"gradeName"_s), Value(u""_s));
    EXPECT_EQ(docs[0].data.value(u"lessons"_s), Value(ValueList{}));
}

TEST_F(EditorTest, SignedOutNothingIsSavedOrMoved)
{
    // Signed out before the page opens. The lesson is given in memory, so nothing has to be read
    // for it.
    runTask(cloud::Auth::instance().signOut());
    UserTermPlan plan;
    plan.id = u"p"_s;
    plan.lessons = {{u"a"_s, u"Sets"_s, u""_s, 1}};
    auto *page = open(new CreateEditUserPlanPage(plan));
    fill(page, u"Plan"_s, u"Maths"_s, u"10"_s, u"2025"_s);
    page->saveButton()->click();
    EXPECT_TRUE(waitMessage(u"ලොග් වී නැත."_s));
    EXPECT_EQ(navigator->top(), page);
    // A yes is queued so that the move cannot stop merely because the question was declined; the
    // lesson still has to stay.
    testing::answerNext(true);
    runTask(page->moveLessonToNextTerm(0));
    EXPECT_EQ(page->lessons().size(), 1);
}

TEST_F(EditorTest, EditingAnImportedPlanKeepsItsTimetable)
{
    // The timetable keys have no field that this test fills in, so they survive the save only if
    // the editor leaves them in place.
    seedPlan(u"p"_s, {{u"name"_s, u"Imported"_s},
                      {u"year"_s, qint64(2025)},
                      {u"term"_s, qint64(3)},
                      {u"subjectName"_s, u"Maths"_s},
                      {u"gradeName"_s, u"10"_s},
                      {u"lessons"_s, ValueList{lessonMap(u"1-0"_s, u"Sets"_s, u""_s, 2)}},
                      {u"timetableId"_s, u"T1"_s},
                      {u"timetableName"_s, u"Main"_s}});
    const UserTermPlan plan = storedPlan(u"p"_s);
    auto *page = open(new CreateEditUserPlanPage(plan));
    EXPECT_EQ(page->title(), u"සැලැස්ම සංස්කරණය"_s);
    EXPECT_EQ(page->termChooser()->currentText(), u"වාරය 3"_s);
    EXPECT_EQ(countTooltip(page, u"වාරය 4 වෙත ගෙනයන්න"_s), 0) << "no move from the last term";
    page->nameField()->setText(u"Renamed"_s);
    page->deleteLesson(0);
    // Read between the deletion and the save: the page has already dropped the lesson while the
    // document still holds it.
    EXPECT_EQ(storedPlan(u"p"_s).lessons.size(), 1) << "a deleted lesson goes only with the save";
    page->saveButton()->click();
    ASSERT_TRUE(waitMessage(u"සැලැස්ම යාවත්කාලීන කරන ලදී!"_s));
    const UserTermPlan stored = storedPlan(u"p"_s);
    EXPECT_EQ(stored.name, u"Renamed"_s);
    EXPECT_TRUE(stored.lessons.isEmpty());
    EXPECT_EQ(stored.timetableId, u"T1"_s);
    EXPECT_EQ(stored.timetableName, u"Main"_s);
}

TEST_F(EditorTest, AFailedSaveKeepsTheEditorAndItsContents)
{
    seedPlan(u"p"_s, {{u"name"_s, u"Plan"_s}, {u"year"_s, qint64(2025)}});
    auto *page = open(new CreateEditUserPlanPage(storedPlan(u"p"_s)));
    // The document vanishes while the editor is open. The save of a plan with an id must then fail
    // with not-found and not create the document again.
    runTask(db().doc(plans() + u"/p"_s).remove());
    fill(page, u"Plan"_s, u"Maths"_s, u"10"_s, u"2025"_s);
    page->saveButton()->click();
    // Only the start is compared, since the rest of the error text is not fixed by this test.
    ASSERT_TRUE(test::waitFor(
        [&] { return testing::currentMessage().startsWith(u"සැලැස්ම සුරකින කිරීමේ දෝෂය: not-found"_s); }));
    EXPECT_EQ(navigator->top(), page);
    // The page must leave its busy state after a failure too, or the user could not press save
    // again.
    EXPECT_FALSE(page->busy());
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->subjectField()->text(), u"Maths"_s);
    // Clears the first error so that the wait further down can only be met by the second editor's
    // message.
    testing::clearMessages();

    auto *fresh = open(new CreateEditUserPlanPage);
    fill(fresh, u"New"_s, u"Maths"_s, u"10"_s, u"2025"_s);
    // Makes the commit itself fail, so a new plan passes all its checks and still must leave no
    // document behind.
    documents->failCommitsUnder(plans());
    fresh->saveButton()->click();
    EXPECT_TRUE(waitMessage(u"සැලැස්ම සුරකින කිරීමේ දෝෂය: unavailable: the service is unavailable"_s));
    EXPECT_EQ(navigator->top(), fresh);
    EXPECT_TRUE(docsOf(plans()).isEmpty());
}

TEST_F(EditorTest, MoveCreatesTheNextTermsPlanAndLeavesTheSourceAlone)
{
    // Has no lastUpdatedAt, which a save would add, so the comparison at the end notices even a
    // write that changes nothing else.
    const ValueMap source{{u"name"_s, u"Maths T2"_s},
                          {u"year"_s, qint64(2025)},
                          {u"term"_s, qint64(2)},
                          {u"subjectName"_s, u"Maths"_s},
                          {u"gradeName"_s, u"10"_s},
                          {u"lessons"_s, ValueList{lessonMap(u"a"_s, u"Sets"_s, u"Venn"_s, 2),
                                                   lessonMap(u"b"_s, u"Graphs"_s, u""_s, 1)}}};
    seedPlan(u"src"_s, source);
    auto *page = open(new CreateEditUserPlanPage(storedPlan(u"src"_s)));
    // One button for each of the two lessons, naming the term after the plan's own: 2 + 1 = 3.
    EXPECT_EQ(countTooltip(page, u"වාරය 3 වෙත ගෙනයන්න"_s), 2);

    // A declined question must leave the source as the only document.
    testing::answerNext(false);
    runTask(page->moveLessonToNextTerm(0));
    EXPECT_EQ(docsOf(plans()).size(), 1);

    testing::answerNext(true);
    runTask(page->moveLessonToNextTerm(0));
    EXPECT_EQ(testing::currentMessage(), u"\"Sets\" වාරය 3 වෙත සාර්ථකව ගෙනයන ලදී."_s);
    EXPECT_EQ(testing::currentMessageBackground(), toolkit::colors::green);
    // The moved lesson leaves the page's list at once, while the stored source keeps both until
    // the user saves.
    EXPECT_EQ(page->lessons(), (QList<UserLesson>{{u"b"_s, u"Graphs"_s, u""_s, 1}}));
    const auto docs = docsOf(plans());
    ASSERT_EQ(docs.size(), 2);
    // The order of the documents is not relied on: of the two, the one that is not the source is
    // the new plan.
    const cloud::DocumentSnapshot &created = docs[0].id == u"src"_s ? docs[1] : docs[0];
    // The new plan's name is put together from year, next term, subject and grade, not taken from
    // the source's "Maths T2".
    EXPECT_EQ(withoutTime(created.data), (ValueMap{{u"name"_s, u"2025 Term 3 - Maths - 10"_s},
                                                   {u"year"_s, qint64(2025)},
                                                   {u"term"_s, qint64(3)},
                                                   {u"subjectName"_s, u"Maths"_s},
                                                   {u"gradeName"_s, u"10"_s},
                                                   {u"lessons"_s, ValueList{lessonMap(u"a"_s, u"Sets"_s, u"Venn"_s, 2)}}}));
    EXPECT_EQ(read(plans() + u"/src"_s).data, source) << "the plan being edited is not written";
}

TEST_F(EditorTest, MoveAddsToAFoundPlanOnceByArrayUnion)
{
    // Matches the draft below in year, subject and grade and has the term after it, so the move
    // must add to this plan. Its timetable id shows whether the other fields are left alone.
    seedPlan(u"t3"_s, {{u"name"_s, u"Term three"_s},
                       {u"year"_s, qint64(2025)},
                       {u"term"_s, qint64(3)},
                       {u"subjectName"_s, u"Maths"_s},
                       {u"gradeName"_s, u"10"_s},
                       {u"lessons"_s, ValueList{lessonMap(u"x"_s, u"Old"_s, u""_s, 1)}},
                       {u"timetableId"_s, u"T1"_s}});
    // Another year's term-3 plan of the same subject and grade does not match.
    seedPlan(u"other"_s, {{u"name"_s, u"Other year"_s},
                          {u"year"_s, qint64(2024)},
                          {u"term"_s, qint64(3)},
                          {u"subjectName"_s, u"Maths"_s},
                          {u"gradeName"_s, u"10"_s}});
    UserTermPlan plan;
    // No document has this id: the move works from what the page holds, so an unsaved plan can
    // give lessons away.
    plan.id = u"unsaved"_s;
    plan.name = u"Draft"_s;
    plan.year = 2025;
    plan.term = 2;
    plan.subjectName = u"Maths"_s;
    plan.gradeName = u"10"_s;
    // Two equal lessons, so that both rounds send the same map.
    plan.lessons = {{u"a"_s, u"Sets"_s, u"Venn"_s, 2}, {u"a"_s, u"Sets"_s, u"Venn"_s, 2}};
    auto *page = open(new CreateEditUserPlanPage(plan));
    page->subjectField()->setText(u" Maths "_s);  // trimmed for the query

    // Round 0 turns the target's list from x into x, a. Round 1 sends a again, and an array union
    // skips an element equal to one already there, so the list stays x, a. Row 0 is right both
    // times because each successful move removes it from the page.
    for (int round = 0; round < 2; ++round) {
        // Without this the second round could pass on the message left by the first.
        testing::clearMessages();
        testing::answerNext(true);
        runTask(page->moveLessonToNextTerm(0));
        EXPECT_EQ(testing::currentMessage(), u"\"Sets\" වාරය 3 වෙත සාර්ථකව ගෙනයන ලදී."_s) << round;
        const UserTermPlan target = storedPlan(u"t3"_s);
        EXPECT_EQ(target.lessons, (QList<UserLesson>{{u"x"_s, u"Old"_s, u""_s, 1}, {u"a"_s, u"Sets"_s, u"Venn"_s, 2}}))
            << "the same map again adds nothing";
        EXPECT_EQ(target.timetableId, u"T1"_s);
    }
    EXPECT_TRUE(page->lessons().isEmpty());
    EXPECT_EQ(docsOf(plans()).size(), 2) << "no new plan";
    EXPECT_TRUE(storedPlan(u"other"_s).lessons.isEmpty());
}

TEST_F(EditorTest, AFailedMoveKeepsTheLesson)
{
    UserTermPlan plan;
    plan.id = u"p"_s;
    plan.year = 2025;
    plan.term = 1;
    plan.subjectName = u"Maths"_s;
    plan.gradeName = u"10"_s;
    plan.lessons = {{u"a"_s, u"Sets"_s, u""_s, 1}};
    auto *page = open(new CreateEditUserPlanPage(plan));
    EXPECT_EQ(countTooltip(page, u"වාරය 2 වෙත ගෙනයන්න"_s), 1);
    // No term 2 plan exists, so the move has to create one, and that commit is refused. The lesson
    // may leave the page only after the write succeeded, otherwise it would be lost from both
    // places.
    documents->failCommitsUnder(plans());
    testing::answerNext(true);
    runTask(page->moveLessonToNextTerm(0));
    EXPECT_EQ(testing::currentMessage(), u"පාඩම ගෙනයාමේ දෝෂය: unavailable: the service is unavailable"_s);
    EXPECT_EQ(testing::currentMessageBackground(), toolkit::colors::red);
    EXPECT_EQ(page->lessons().size(), 1);
    EXPECT_FALSE(page->busy());
}

TEST_F(EditorTest, TheTermChoiceDecidesTheMoveButtons)
{
    UserTermPlan plan;
    plan.id = u"p"_s;
    plan.year = 2025;
    plan.term = 3;
    plan.lessons = {{u"a"_s, u"Sets"_s, u""_s, 1}};
    auto *page = open(new CreateEditUserPlanPage(plan));
    // Searched by object name and not by tooltip, so a button with any wording would be found.
    EXPECT_EQ(page->findChildren<QToolButton *>(u"moveLesson"_s).size(), 0);
    // Calls the move directly, as no button leads to it in term 3; the method has to refuse by
    // itself.
    runTask(page->moveLessonToNextTerm(0));
    EXPECT_EQ(testing::currentMessage(), u"මෙය අවසාන වාරයයි. ඊළඟ වාරයක් නැත."_s);
    chooseTerm(page, 1);
    // Waited for, which allows the rows to be rebuilt after the signal has returned.
    EXPECT_TRUE(test::waitFor([&] { return countTooltip(page, u"වාරය 2 වෙත ගෙනයන්න"_s) == 1; }));
    chooseTerm(page, 2);
    EXPECT_TRUE(test::waitFor([&] { return countTooltip(page, u"වාරය 3 වෙත ගෙනයන්න"_s) == 1; }));
    EXPECT_EQ(page->term(), 2);
}

TEST_F(EditorTest, RowsAreToldApartByPosition)
{
    UserTermPlan plan;
    plan.id = u"p"_s;
    plan.year = 2025;
    plan.term = 1;
    plan.subjectName = u"Maths"_s;
    plan.gradeName = u"10"_s;
    // Both lessons share one id, so code that looked a lesson up by id would hit the first one.
    // The 2000 letters have no space to break at, which tests that a long word does not push the
    // row wider than the page.
    plan.lessons = {{u"same"_s, u"First"_s, QString(2000, u'ව'), 1}, {u"same"_s, u"Second"_s, u""_s, 1}};
    auto *page = open(new CreateEditUserPlanPage(plan));
    EXPECT_EQ(page->lessonList()->rowCount(), 2);
    EXPECT_LE(page->lessonList()->row(0)->width(), page->width());
    {
        QWidget *row = page->lessonList()->row(1);
        const auto *position = row->findChild<QWidget *>(u"lessonPosition"_s);
        const auto *title = row->findChild<QWidget *>(u"lessonTitle"_s);
        ASSERT_TRUE(position && title);
        // The title may sit inside a nested widget, so its left edge is converted to the row's
        // coordinates before the two are compared.
        EXPECT_LE(position->geometry().right(), title->mapTo(row, QPoint(0, 0)).x()) << "the number stays left of the title";
    }

    typeLesson(u"Second, changed"_s, u""_s, u"4"_s);
    // Index 1 picks the second edit button. Only that lesson may change, although the first has
    // the same id.
    byTooltip(page, u"පාඩම සංස්කරණය"_s, 1)->click();
    ASSERT_TRUE(test::waitFor([&] { return page->lessons()[1].title == u"Second, changed"_s; }));
    EXPECT_EQ(page->lessons()[0], (UserLesson{u"same"_s, u"First"_s, QString(2000, u'ව'), 1}));
    EXPECT_EQ(page->lessons()[1], (UserLesson{u"same"_s, u"Second, changed"_s, u""_s, 4})) << "the id is kept";

    testing::answerNext(true);
    // The plan "p" was never stored, so the one document found afterwards is the term 2 plan made
    // by this move, and it must hold the second lesson.
    runTask(page->moveLessonToNextTerm(1));
    ASSERT_EQ(page->lessons().size(), 1);
    EXPECT_EQ(page->lessons()[0].title, u"First"_s);
    const auto docs = docsOf(plans());
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(UserTermPlan::fromFirestore(docs[0]).lessons,
              (QList<UserLesson>{{u"same"_s, u"Second, changed"_s, u""_s, 4}}));
}

TEST_F(EditorTest, DraggingAHandleReordersTheRows)
{
    UserTermPlan plan;
    plan.id = u"p"_s;
    plan.year = 2025;
    plan.lessons = {{u"a"_s, u"A"_s, u""_s, 1}, {u"b"_s, u"B"_s, u""_s, 1}, {u"c"_s, u"C"_s, u""_s, 1}};
    auto *page = open(new CreateEditUserPlanPage(plan));
    LessonListView *list = page->lessonList();
    // Drags the handle of row "from" to a point given in the list's coordinates. Handle and point
    // are looked up anew for each drag, as the rows have changed places since the last one.
    const auto drag = [&](int from, QPoint target) {
        QWidget *handle = list->handle(from);
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // Built by hand so that it carries the left button as held; the button that caused the
        // event is none, as is usual for a move.
        QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFrom(list, target)),
                         handle->mapToGlobal(QPointF(handle->mapFrom(list, target))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        // The target is mapped again here because the handle may have moved with its row during
        // the drag.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(list, target));
        test::spin(5);
    };
    // Joins the titles into one string, so an order of rows reads as a word such as "BCA".
    const auto titles = [&] {
        QString out;
        for (const UserLesson &l : page->lessons())
            out += l.title;
        return out;
    };
    // Two pixels above the lower edge is in the bottom half of the last row, so the drop counts as
    // after it: A leaves position 0 and ABC becomes BCA.
    drag(0, QPoint(10, list->row(2)->geometry().bottom() - 2));  // after the last row
    EXPECT_EQ(titles(), u"BCA"_s);
    // A is now at position 2. Dropped in the top half of the first row it goes before it, and BCA
    // becomes ABC again.
    drag(2, QPoint(10, list->row(0)->geometry().top() + 2));  // before the first row
    EXPECT_EQ(titles(), u"ABC"_s);
    EXPECT_TRUE(showsText(page, u"A"_s));
}

TEST_F(EditorTest, LessonDialogChecksAndCancel)
{
    auto *page = open(new CreateEditUserPlanPage);
    LessonEditDialog *dialog = nullptr;
    // Only keeps the pointer and leaves the dialog open, so the test can work with it step by
    // step, unlike typeLesson().
    testing::handleNext([&](toolkit::Modal *modal) { dialog = qobject_cast<LessonEditDialog *>(modal); });
    byTooltip(page, u"නව පාඩමක් එකතු කරන්න"_s)->click();
    ASSERT_TRUE(test::waitFor([&] { return dialog != nullptr; }));
    EXPECT_TRUE(find<QLabel>(dialog, [](QLabel *l) { return l->text() == u"පාඩමක් එකතු කරන්න"_s; }));
    EXPECT_EQ(dialog->periodsField()->text(), u"1"_s);
    // 2.5 is a number but not a whole one, and must be refused. The title is still empty, so one
    // save has to report both errors and keep the dialog open.
    dialog->periodsField()->setText(u"2.5"_s);
    dialog->handleSave();
    EXPECT_EQ(dialog->titleField()->errorText(), u"කරුණාකර මාතෘකාවක් ඇතුළත් කරන්න"_s);
    EXPECT_EQ(dialog->periodsField()->errorText(), u"අංකයක් විය යුතුය"_s);
    EXPECT_TRUE(dialog->isOpen());
    auto *cancel = find<QPushButton>(dialog, [](QPushButton *b) { return b->text() == u"අවලංගු කරන්න"_s; });
    ASSERT_TRUE(cancel);
    cancel->click();
    // Gives a wrongly added lesson time to arrive before the list is checked to be empty. The
    // dialog pointer is not used after the cancel, as the dialog may be gone.
    test::spin(20);
    EXPECT_TRUE(page->lessons().isEmpty());
}

}  // namespace
}  // namespace korvane
