/*
 * Drives the catalogue screens as a teacher would, from syllabuses through subjects, grades and
 * term plans to lessons, and then through the two imports. Screens are opened on the navigator of
 * the fixture, and rows are tapped to reach the next level. Dialog handlers are registered before
 * the click that opens the dialog, and their findings are checked once a wait has shown that they
 * ran. The interceptor holds or refuses reads to bring out loading and error states, and its
 * record shows when a screen reads.
 */
#include "catalogue_fixture.h"
#include "planning/my_user_plans_page.h"
#include "toolkit/drop_down.h"
#include "toolkit/spinner.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace korvane;
using namespace korvane::test;
using namespace Qt::StringLiterals;
namespace tk = korvane::toolkit;

namespace {

const QString kImportAll = u"සියලුම වාර ආනයනය කරන්න"_s;

// Finds the button by its tool tip. Null is a normal answer here and means that the button is not
// shown, as during a running import.
QToolButton *importAllButton(QWidget *page)
{
    for (QToolButton *b : page->findChildren<QToolButton *>())
        if (b->toolTip() == kImportAll && b->isVisibleTo(page))
            return b;
    return nullptr;
}

// Finds a button by its exact label; a missing one is recorded as a failure and null is returned.
QPushButton *dialogButton(tk::Modal *modal, const QString &label)
{
    for (QPushButton *b : modal->findChildren<QPushButton *>())
        if (b->text() == label)
            return b;
    ADD_FAILURE() << "no button " << label.toStdString();
    return nullptr;
}

// Collects texts by object name, hidden labels included, in the order the labels are found.
QStringList labelTexts(QWidget *root, const QString &objectName)
{
    QStringList texts;
    for (QLabel *l : root->findChildren<QLabel *>(objectName))
        texts << l->text();
    return texts;
}

}  // namespace

class CataloguePagesTest : public CatalogueFixture {
protected:
    // Two syllabuses, the subjects of the first, grades and plans of maths.
    void seedCatalogue()
    {
        // Documents are seeded out of order, here and below, so that a screen which kept the order
        // of seeding would fail.
        seed(u"syllabuses/sy2"_s, {{u"name"_s, u"English Medium"_s}, {u"order"_s, qint64(2)}});
        seed(u"syllabuses/sy1"_s, {{u"name"_s, u"<b>සිංහල</b> මාධ්ය"_s}, {u"order"_s, qint64(1)}});
        // Has no order field and therefore must not appear in the list.
        seed(u"syllabuses/unordered"_s, {{u"name"_s, u"Without order"_s}});
        seed(u"subjects/science"_s, {{u"name"_s, u"Science"_s}, {u"syllabusId"_s, u"sy1"_s}});
        seed(u"subjects/maths"_s, {{u"name"_s, u"Maths"_s}, {u"syllabusId"_s, u"sy1"_s}});
        seed(u"subjects/english"_s, {{u"name"_s, u"English"_s}, {u"syllabusId"_s, u"sy2"_s}});
        seed(u"grades/g7"_s, {{u"name"_s, u"Grade 7"_s}, {u"syllabusId"_s, u"sy1"_s}, {u"order"_s, qint64(7)}});
        seed(u"grades/g6"_s, {{u"name"_s, u"Grade 6"_s}, {u"syllabusId"_s, u"sy1"_s}, {u"order"_s, qint64(6)}});
        seedLesson(u"a"_s, u"Alpha"_s, {{u"unit"_s, u"Unit 1: Numbers"_s}});
        seedLesson(u"b"_s, u"Beta"_s);
        seedLesson(u"c"_s, u"Gamma"_s);
        seedPlan(u"p3"_s, u"Maths 6 - Term 3"_s, 3, {});
        // Four ids, one of which names no lesson: the plan's row counts four, while its lesson
        // screen lists three.
        seedPlan(u"p1"_s, u"Maths 6 - Term 1"_s, 1, {u"c"_s, u"gone"_s, u"a"_s, u"b"_s});
        seedPlan(u"p2"_s, u"Maths 6 - Term 2"_s, 2, {u"b"_s});
        // Has no term and is left out of the plans of grade 6.
        seed(u"term_plans/noterm"_s, {{u"name"_s, u"Revision"_s}, {u"subjectId"_s, u"maths"_s}, {u"gradeId"_s, u"g6"_s}});
        seedPlan(u"p7"_s, u"Maths 7 - Term 1"_s, 1, {u"a"_s}, u"maths"_s, u"g7"_s);
    }

    // This subject and the grade below carry the ids that seedPlan uses by default, so screens
    // opened with them find the seeded plans.
    ZideveviSubject maths() const { return {u"maths"_s, u"Maths"_s, u"sy1"_s}; }
    ZideveviGrade grade6() const { return {u"g6"_s, u"Grade 6"_s, u"sy1"_s}; }
    // Builds a plan in memory without storing it, which lets a lesson screen be opened without
    // walking there.
    ZideveviTermPlan plan(const QString &name, QStringList lessonIds, qint64 term = 1) const
    {
        ZideveviTermPlan p;
        p.name = name;
        p.year = 2026;
        p.term = term;
        p.subjectId = u"maths"_s;
        p.gradeId = u"g6"_s;
        p.lessonIds = std::move(lessonIds);
        return p;
    }
    BrowseSyllabusesPage *openSyllabuses()
    {
        // The syllabus list is a page body and not a screen of its own, because the plans screen
        // also shows it inside a tab; here it gets a screen around it.
        auto *screen = new tk::Screen;
        auto *page = new BrowseSyllabusesPage;
        screen->setBody(page);
        open(screen);
        loaded(page);
        return page;
    }
    // The term plans and the lessons of a plan on top of them, as the teacher reaches them.
    LessonsListPage *openLessons(const ZideveviTermPlan &p)
    {
        // With the first screen this makes a depth of 3, so an import that leaves the catalogue
        // can be seen by the depth falling to 1.
        open(new BrowseTermPlansPage(maths(), grade6()));
        auto *page = open(new LessonsListPage(p, maths(), grade6()));
        loaded(page);
        return page;
    }
    QList<cloud::DocumentSnapshot> ownPlans() { return docsOf(userPath(u"user_term_plans"_s)); }
    static bool importShown(LessonsListPage *page)
    {
        // The floating button may not exist at all, hence the null check before its visibility.
        return page->floatingButton() && page->floatingButton()->isVisibleTo(page);
    }
};

TEST_F(CataloguePagesTest, TheCatalogueIsWalkedLevelByLevelAndComingBackDoesNotReload)
{
    seedCatalogue();
    BrowseSyllabusesPage *syllabuses = openSyllabuses();
    EXPECT_EQ(rowTitles(syllabuses), (QStringList{u"<b>සිංහල</b> මාධ්ය"_s, u"English Medium"_s}));
    // One name contains markup. Labels must show it as written, so each label with text has to be
    // set to plain text.
    for (QLabel *l : syllabuses->findChildren<QLabel *>())
        if (!l->text().isEmpty()) {
            EXPECT_EQ(l->textFormat(), Qt::PlainText);
        }

    auto *subjects = tap<BrowseSubjectsPage>(syllabuses, u"<b>සිංහල</b> මාධ්ය"_s);
    ASSERT_TRUE(subjects);
    EXPECT_EQ(subjects->title(), u"<b>සිංහල</b> මාධ්ය"_s);
    EXPECT_EQ(rowTitles(subjects), (QStringList{u"Maths"_s, u"Science"_s}));

    auto *grades = tap<BrowseGradesPage>(subjects, u"Maths"_s);
    ASSERT_TRUE(grades);
    EXPECT_EQ(grades->title(), u"Maths"_s);
    EXPECT_EQ(rowTitles(grades), (QStringList{u"Grade 6"_s, u"Grade 7"_s}));

    auto *plans = tap<BrowseTermPlansPage>(grades, u"Grade 6"_s);
    ASSERT_TRUE(plans);
    EXPECT_EQ(plans->title(), u"Grade 6 - Maths"_s);
    EXPECT_EQ(rowTitles(plans), (QStringList{u"Maths 6 - Term 1"_s, u"Maths 6 - Term 2"_s, u"Maths 6 - Term 3"_s}));
    EXPECT_EQ(row(plans, u"Maths 6 - Term 1"_s)->subtitleText(), u"පාඩම් 4ක්"_s) << "the missing lesson counts";
    EXPECT_EQ(row(plans, u"Maths 6 - Term 3"_s)->subtitleText(), u"පාඩම් 0ක්"_s);
    EXPECT_TRUE(importAllButton(plans));

    auto *lessons = tap<LessonsListPage>(plans, u"Maths 6 - Term 1"_s);
    ASSERT_TRUE(lessons);
    EXPECT_EQ(lessons->title(), u"Maths 6 - Term 1"_s);
    EXPECT_EQ(rowTitles(lessons), (QStringList{u"Gamma"_s, u"Alpha"_s, u"Beta"_s}));
    const auto rows = shown<CatalogueRow>(lessons);
    // Rows are numbered by the lessons found: Beta is fourth in the plan's ids but shows 3, as the
    // missing lesson takes no number.
    EXPECT_EQ(rows[2]->leadingText(), u"3"_s);
    EXPECT_EQ(rows[2]->subtitleText(), u"About Beta"_s);
    EXPECT_TRUE(importShown(lessons));

    // Cleared just before going back two levels, so a reload by either screen would be recorded.
    intercepted->clearQueries();
    navigator->pop();
    navigator->pop();
    spin(50);
    EXPECT_EQ(navigator->top(), grades);
    EXPECT_EQ(rowTitles(grades), (QStringList{u"Grade 6"_s, u"Grade 7"_s}));
    EXPECT_TRUE(intercepted->queries().isEmpty()) << "a level shows what it read when it opened";
}

TEST_F(CataloguePagesTest, ThePlansScreensBankTabReadsTheCatalogueWhenFirstShown)
{
    seedCatalogue();
    auto *plans = open(new MyUserPlansPage);
    // Leaves time for a read that should not happen; without the pause the check could pass too
    // early.
    spin(100);
    EXPECT_TRUE(queriesOf(u"syllabuses"_s).isEmpty()) << "nothing is read for a tab not shown";
    plans->setCurrentTab(1);
    auto *bank = plans->findChild<BrowseSyllabusesPage *>();
    ASSERT_TRUE(bank);
    ASSERT_TRUE(loaded(bank));
    EXPECT_EQ(rowTitles(bank), (QStringList{u"<b>සිංහල</b> මාධ්ය"_s, u"English Medium"_s}));
    // Leaving the tab and returning must reuse the page made the first time: one page and one
    // query in total.
    plans->setCurrentTab(0);
    plans->setCurrentTab(1);
    spin(50);
    EXPECT_EQ(plans->findChildren<BrowseSyllabusesPage *>().size(), 1);
    EXPECT_EQ(queriesOf(u"syllabuses"_s).size(), 1);
    // A row inside the tab still pushes the next level on the navigator, over the whole plans
    // screen.
    auto *subjects = tap<BrowseSubjectsPage>(bank, u"English Medium"_s);
    ASSERT_TRUE(subjects);
    EXPECT_EQ(subjects->title(), u"English Medium"_s);
}

TEST_F(CataloguePagesTest, LongNamesNeverWidenTheScreen)
{
    // One unbroken word with no place to wrap, so a label that asked for its full text width would
    // force the screen wide.
    const QString endless = u"ගණිතය"_s.repeated(400);
    seed(u"syllabuses/long"_s, {{u"name"_s, endless}, {u"order"_s, qint64(1)}});
    seed(u"subjects/long"_s, {{u"name"_s, endless}, {u"syllabusId"_s, u"long"_s}});
    BrowseSyllabusesPage *syllabuses = openSyllabuses();
    ASSERT_EQ(rowTitles(syllabuses), QStringList{endless});
    // The size hint is checked as well as the width, since a large minimum could widen the window
    // later.
    EXPECT_LT(navigator->top()->minimumSizeHint().width(), 400);
    auto *subjects = tap<BrowseSubjectsPage>(syllabuses, endless);
    ASSERT_TRUE(subjects);
    EXPECT_LT(subjects->minimumSizeHint().width(), 400);
    EXPECT_LE(subjects->width(), navigator->width());
}

TEST_F(CataloguePagesTest, EachLevelSaysWhenItFindsNothing)
{
    seed(u"syllabuses/sy1"_s, {{u"name"_s, u"Only"_s}, {u"order"_s, qint64(1)}});
    // A grade does exist for the syllabus, so the empty grades screen below is due to the missing
    // term plans.
    seed(u"grades/g6"_s, {{u"name"_s, u"Grade 6"_s}, {u"syllabusId"_s, u"sy1"_s}, {u"order"_s, qint64(6)}});
    intercepted->clearQueries();
    auto *subjects = open(new BrowseSubjectsPage({u"sy1"_s, u"Only"_s}));
    ASSERT_TRUE(loaded(subjects));
    EXPECT_EQ(message(subjects), u"No subjects found for this syllabus."_s);
    auto *grades = open(new BrowseGradesPage(maths(), {u"sy1"_s, u"Only"_s}));
    ASSERT_TRUE(loaded(grades));
    EXPECT_EQ(message(grades), u"No grades found for this syllabus."_s);
    EXPECT_TRUE(queriesOf(u"grades"_s).isEmpty()) << "no term plan of the subject: one read";
    auto *plans = open(new BrowseTermPlansPage(maths(), grade6()));
    ASSERT_TRUE(loaded(plans));
    EXPECT_EQ(message(plans), u"වාර සැලැස්ම් හමු නොවීය."_s);

    // A plan without ids ends as empty without asking for lessons, and has nothing to import.
    auto *lessons = open(new LessonsListPage(plan(u"Empty"_s, {}), maths(), grade6()));
    ASSERT_TRUE(loaded(lessons));
    EXPECT_EQ(message(lessons), u"No lessons found for this plan."_s);
    EXPECT_FALSE(importShown(lessons));
    EXPECT_TRUE(queriesOf(u"lessons"_s).isEmpty());
    // Ids that name no lesson show the same.
    auto *missing = open(new LessonsListPage(plan(u"Missing"_s, {u"gone"_s}), maths(), grade6()));
    ASSERT_TRUE(loaded(missing));
    EXPECT_EQ(message(missing), u"No lessons found for this plan."_s);
    EXPECT_FALSE(importShown(missing));

    // Returns to the first screen, so that the syllabus list opens on a clean stack.
    navigator->popUntilFirst();
    spin(20);
    documents->seed(u"syllabuses/sy1"_s, {{u"name"_s, u"Only"_s}});  // no order: not listed
    BrowseSyllabusesPage *none = openSyllabuses();
    EXPECT_EQ(none->state(), LoadState::Empty);
    EXPECT_EQ(message(none), u"විෂය මාලා හමු නොවීය."_s);
}

TEST_F(CataloguePagesTest, AFailedReadShowsTheLevelsErrorText)
{
    struct Level {
        const char *collection;
        QString prefix;
        std::function<QWidget *()> open;
    };
    // Each level has its own prefix in front of the same error text. The grades level is refused
    // on term_plans because it reads those before the grades.
    const QList<Level> levels{
        {"syllabuses", u"දෝෂය: "_s, [&]() -> QWidget * { return openSyllabuses(); }},
        {"subjects", u"Error: "_s, [&]() -> QWidget * { return open(new BrowseSubjectsPage({u"sy1"_s, u"S"_s})); }},
        {"term_plans", u"Error: "_s, [&]() -> QWidget * { return open(new BrowseGradesPage(maths(), {u"sy1"_s, u"S"_s})); }},
        {"term_plans", u"දෝෂය: "_s, [&]() -> QWidget * { return open(new BrowseTermPlansPage(maths(), grade6())); }},
        {"lessons", u"Error: "_s,
         [&]() -> QWidget * { return open(new LessonsListPage(plan(u"P"_s, {u"a"_s}), maths(), grade6())); }},
    };
    for (const Level &level : levels) {
        SCOPED_TRACE(level.collection);
        // Set before the screen opens, as the read starts with it.
        intercepted->refuse(QString::fromLatin1(level.collection));
        QWidget *page = level.open();
        // The page is held as a plain widget here, so the wait looks for the message instead of
        // the load state.
        EXPECT_TRUE(waitFor([&] { return !message(page).isEmpty(); }));
        EXPECT_EQ(message(page), level.prefix + u"permission-denied: reading is refused"_s);
        if (auto *lessons = qobject_cast<LessonsListPage *>(page)) {
            EXPECT_FALSE(importShown(lessons));
        }
        // Ends the refusal, so that the next level meets its own failure alone.
        intercepted->refuse({});
    }
}

TEST_F(CataloguePagesTest, ATermPlanWhoseGradeIsNotTextFailsTheGrades)
{
    seed(u"term_plans/bad"_s, {{u"name"_s, u"Bad"_s}, {u"subjectId"_s, u"maths"_s}, {u"gradeId"_s, qint64(6)}});
    auto *grades = open(new BrowseGradesPage(maths(), {u"sy1"_s, u"S"_s}));
    ASSERT_TRUE(loaded(grades));
    EXPECT_EQ(grades->state(), LoadState::Failed);
    // The record's own error reaches the screen and names the type and field at fault.
    EXPECT_TRUE(message(grades).startsWith(u"Error: ZideveviTermPlan: 'gradeId'"_s)) << message(grades).toStdString();
}

TEST_F(CataloguePagesTest, TheDetailsDialogLeavesOutRowsWithoutAValue)
{
    seedLesson(u"full"_s, u"Full"_s, {{u"unit"_s, u"Unit 2: Fractions"_s}, {u"requiredPeriods"_s, qint64(3)}});
    // No unit and an empty description: both rows are left out, and the periods value is the one
    // that remains.
    seedLesson(u"bare"_s, u"Bare"_s, {{u"description"_s, QString()}, {u"requiredPeriods"_s, qint64(1)}});
    auto *lessons = openLessons(plan(u"P"_s, {u"full"_s, u"bare"_s}));
    struct Case {
        QString title;
        QStringList values;
    };
    for (const Case &c : {Case{u"Full"_s, {u"Unit 2: Fractions"_s, u"About Full"_s, u"3"_s}}, Case{u"Bare"_s, {u"1"_s}}}) {
        SCOPED_TRACE(c.title.toStdString());
        QStringList values;
        QStringList notes;
        QString title;
        // The values are copied out before Close is clicked, because the labels go away with the
        // dialog.
        tk::testing::handleNext([&](tk::Modal *modal) {
            values = labelTexts(modal, u"detailValue"_s);
            notes = labelTexts(modal, u"detailNote"_s);
            for (QLabel *l : modal->findChildren<QLabel *>())
                if (l->property("toolkitRole") == u"dialogTitle"_s)
                    title = l->text();
            dialogButton(modal, u"Close"_s)->click();
        });
        row(lessons, c.title)->click();
        // The note is part of each details dialog, so a filled list shows that the handler has
        // run.
        ASSERT_TRUE(waitFor([&] { return !notes.isEmpty(); }));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(notes, QStringList{u"සටහන: \"නිපුණතාවය\" සහ \"නිපුණතා අංකය\" තවම පාඩම් ආකෘතියේ ගබඩා කර නැත."_s});
        // The next round must not start while this dialog is still open.
        EXPECT_TRUE(waitFor([] { return tk::testing::topModal() == nullptr; }));
    }
}

TEST_F(CataloguePagesTest, ALongLessonStaysInsideItsDialog)
{
    const QString endless = u"ගණිතය"_s.repeated(400);
    seedLesson(u"long"_s, endless, {{u"unit"_s, endless}, {u"description"_s, endless}});
    auto *lessons = openLessons(plan(u"P"_s, {u"long"_s}));
    int panelWidth = 0;
    int widest = 0;
    tk::testing::handleNext([&](tk::Modal *modal) {
        // Lets the layout settle before sizes are measured.
        spin(50);
        panelWidth = modal->panel()->width();
        for (QLabel *l : modal->panel()->findChildren<QLabel *>())
            if (l->isVisibleTo(modal->panel()))
                widest = std::max(widest, l->mapTo(modal->panel(), QPoint(l->width(), 0)).x());
        modal->dismiss();
    });
    row(lessons, endless)->click();
    // A width above 0 tells that the handler has run; it starts at 0.
    ASSERT_TRUE(waitFor([&] { return panelWidth > 0; }));
    EXPECT_LE(panelWidth, navigator->width());
    EXPECT_LE(widest, panelWidth) << "a text runs past the dialog's edge";
}

TEST_F(CataloguePagesTest, ALoadStillRunningWhenItsScreenClosesEndsUnseen)
{
    seedLesson(u"a"_s, u"Alpha"_s);
    intercepted->hold(u"lessons"_s);
    QPointer<LessonsListPage> page = open(new LessonsListPage(plan(u"P"_s, {u"a"_s}), maths(), grade6()));
    EXPECT_EQ(page->state(), LoadState::Loading);
    navigator->pop();
    // Deferred deletion would otherwise wait for the event loop. Forcing it makes sure that the
    // page is gone before its read is answered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(page.isNull());
    // The answer now arrives for a deleted page and must touch nothing.
    intercepted->release();
    spin(100);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(CataloguePagesTest, ImportOfOnePlanStoresACopyAndLeavesTheCatalogue)
{
    seedCatalogue();
    auto *lessons = openLessons(plan(u"Maths 6 - Term 1"_s, {u"c"_s, u"gone"_s, u"a"_s, u"b"_s}, 1));
    ASSERT_TRUE(importShown(lessons));
    // The two clock readings around the import bound the time part of the new lesson ids.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QString asked;
    tk::testing::handleNext([&](tk::Modal *modal) {
        for (QLabel *l : modal->findChildren<QLabel *>())
            if (l->property("toolkitRole") == u"dialogText"_s)
                asked = l->text();
        dialogButton(modal, u"Import"_s)->click();
    });
    lessons->floatingButton()->click();
    ASSERT_TRUE(waitMessage(u"Plan imported successfully to \"My Manual Plans\"!"_s));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_EQ(asked, u"This will create a copy of \"Maths 6 - Term 1\" in your \"My Manual Plans\" list. "
                     u"Do you want to continue?"_s);
    // Success closes both the lessons and the term plans, leaving the first screen.
    EXPECT_TRUE(waitFor([&] { return navigator->depth() == 1; }));

    const auto stored = ownPlans();
    ASSERT_EQ(stored.size(), 1);
    const cloud::ValueMap &doc = stored[0].data;
    // A single plan is imported without a timetable, so no timetable fields are stored.
    EXPECT_EQ(doc.keys(), (QStringList{u"gradeName"_s, u"lastUpdatedAt"_s, u"lessons"_s, u"name"_s, u"subjectName"_s,
                                       u"term"_s, u"year"_s}));
    const UserTermPlan copy = UserTermPlan::fromFirestore(stored[0]);
    EXPECT_EQ(copy.name, u"Maths 6 - Term 1 (Imported)"_s);
    EXPECT_EQ(copy.year, 2026);
    EXPECT_EQ(copy.term, 1);
    EXPECT_EQ(copy.subjectName, u"Maths"_s);
    EXPECT_EQ(copy.gradeName, u"Grade 6"_s);
    ASSERT_EQ(copy.lessons.size(), 3);
    const QStringList titles{u"Gamma"_s, u"Alpha"_s, u"Beta"_s};
    for (int i = 0; i < 3; ++i) {
        // An id is the time in milliseconds, a dash and the position among the copied lessons: 0,
        // 1 and 2, with no gap for the missing one.
        const auto m = QRegularExpression(u"^(\\d+)-(\\d+)$"_s).match(copy.lessons[i].id);
        ASSERT_TRUE(m.hasMatch()) << copy.lessons[i].id.toStdString();
        EXPECT_GE(m.captured(1).toLongLong(), before);
        EXPECT_LE(m.captured(1).toLongLong(), after);
        EXPECT_EQ(m.captured(2).toInt(), i);
        EXPECT_EQ(copy.lessons[i].title, titles[i]);
        EXPECT_EQ(copy.lessons[i].requiredPeriods, 2);
    }

    // Again: refused, nothing written, the button back.
    tk::testing::clearMessages();
    // This plan has the same name but different lessons; the name alone decides that it is a
    // duplicate.
    auto *again = openLessons(plan(u"Maths 6 - Term 1"_s, {u"a"_s}));
    again->floatingButton()->click();
    ASSERT_TRUE(waitMessage(u"This plan is already in \"My Manual Plans\"."_s));
    // The refusal comes before the question, so no dialog may be open.
    EXPECT_EQ(tk::testing::topModal(), nullptr);
    EXPECT_EQ(ownPlans().size(), 1);
    EXPECT_TRUE(waitFor([&] { return importShown(again); }));
    EXPECT_EQ(navigator->top(), again);
}

TEST_F(CataloguePagesTest, ImportOfOnePlanWritesNothingUnlessConfirmed)
{
    seedLesson(u"a"_s, u"Alpha"_s);
    auto *lessons = openLessons(plan(u"P"_s, {u"a"_s}));
    // Answering no and closing the dialog without an answer must both count as a refusal.
    for (const bool dismiss : {false, true}) {
        if (dismiss)
            tk::testing::dismissNext();
        else
            tk::testing::answerNext(false);
        lessons->floatingButton()->click();
        // The button is also visible before the click, so the wait asks in addition that the
        // prepared answer has been used up.
        EXPECT_TRUE(waitFor([&] { return tk::testing::pendingAnswers() == 0 && importShown(lessons); }));
    }
    spin(50);
    EXPECT_TRUE(ownPlans().isEmpty());
    EXPECT_EQ(navigator->top(), lessons);

    // From here writes fail although the teacher confirms; the screen must stay and offer the
    // import again.
    documents->failCommitsUnder(userPath(u"user_term_plans"_s));
    tk::testing::answerNext(true);
    lessons->floatingButton()->click();
    ASSERT_TRUE(waitFor([] { return tk::testing::currentMessage().startsWith(u"Error importing plan: "_s); }));
    EXPECT_TRUE(waitFor([&] { return importShown(lessons); }));
    EXPECT_TRUE(ownPlans().isEmpty());
    EXPECT_EQ(navigator->top(), lessons);
}

TEST_F(CataloguePagesTest, ImportOfOnePlanNeedsATeacher)
{
    // Lessons shown to nobody signed in, as a catalogue open to all would show them.
    cloud::DocumentSnapshot lesson{u"a"_s, u"lessons/a"_s, true, {{u"title"_s, u"Alpha"_s}}};
    // Canned lessons are answered whoever is asking, so the screen fills even after the sign-out.
    intercepted->answer(u"lessons"_s, {lesson});
    runTask(cloud::Auth::instance().signOut());
    ASSERT_TRUE(waitFor([] { return !cloud::Auth::instance().currentUser(); }));
    auto *lessons = open(new LessonsListPage(plan(u"P"_s, {u"a"_s}), maths(), grade6()));
    ASSERT_TRUE(loaded(lessons));
    ASSERT_TRUE(importShown(lessons));
    lessons->floatingButton()->click();
    EXPECT_TRUE(waitMessage(u"Error: Not logged in."_s));
    // The sign-in check comes before the question, so nothing is asked of a visitor.
    EXPECT_EQ(tk::testing::topModal(), nullptr);
    EXPECT_TRUE(importShown(lessons));
}

TEST_F(CataloguePagesTest, ImportOfAllTermsTiesTheNewPlansToTheChosenTimetable)
{
    seedCatalogue();
    seedTimetable(u"t1"_s, u"Main"_s);
    seedTimetable(u"t2"_s, u"Second"_s);
    runTask(db().doc(u"users/"_s + uid).set({{u"preferences"_s, cloud::ValueMap{{u"defaultTimetableId"_s, u"t2"_s}}}}));
    // Term 2 is already there, so of the three plans the screen lists, two are added and one is
    // skipped.
    runTask(db().collection(userPath(u"user_term_plans"_s)).add({{u"name"_s, u"Maths 6 - Term 2 (Imported)"_s}}));
    auto *plans = open(new BrowseTermPlansPage(maths(), grade6()));
    ASSERT_TRUE(loaded(plans));
    intercepted->clearQueries();

    QString text;
    QString offered;
    bool importEnabled = false;
    // Holds the read of existing names, which keeps the import running long enough to look at the
    // spinner.
    intercepted->hold(userPath(u"user_term_plans"_s));
    tk::testing::handleNext([&](tk::Modal *modal) {
        for (QLabel *l : modal->findChildren<QLabel *>())
            if (l->text().startsWith(u'"'))
                text = l->text();
        auto *choice = modal->findChild<tk::DropDown *>();
        if (choice) {
            // Taken before the other entry is picked: this is the default timetable, t2.
            offered = choice->value().toString();
            // The teacher picks the other one.
            choice->setCurrentIndex(0);
            // Changing the index in code is not a user's pick, so the signal for one is sent by
            // hand.
            emit choice->activated(0);
        }
        QPushButton *all = dialogButton(modal, u"සියල්ල ආනයනය"_s);
        importEnabled = all->isEnabled();
        all->click();
    });
    importAllButton(plans)->click();
    ASSERT_TRUE(waitFor([&] { return plans->importing(); }));
    EXPECT_EQ(text, u"\"Maths - Grade 6\" සඳහා පවතින සියලුම වාර ආනයනය කරනු ලැබේ.\n\n"
                    u"දැනටමත් ඇති (අනුපිටපත්) සැලැස්ම් මඟ හැරේ."_s);
    EXPECT_EQ(offered, u"t2"_s);
    EXPECT_TRUE(importEnabled);
    // While the import runs, the spinner stands in for the button, which also prevents a second
    // start.
    EXPECT_FALSE(importAllButton(plans));
    EXPECT_TRUE(plans->findChild<tk::Spinner *>(u"importSpinner"_s));
    intercepted->release();

    ASSERT_TRUE(waitMessage(u"ආනයනය සම්පූර්ණයි. නව සැලැස්ම් 2ක් එකතු කරන ලදී. අනුපිටපත් 1ක් මඟ හැරීය."_s));
    EXPECT_TRUE(waitFor([&] { return navigator->depth() == 1; }));
    ASSERT_EQ(intercepted->commits().size(), 1);
    // Both new plans go into one commit, so they are stored together or not at all.
    EXPECT_EQ(intercepted->commits()[0].size(), 2);
    QMap<QString, UserTermPlan> byName;
    for (const auto &doc : ownPlans())
        byName.insert(doc.data[u"name"_s].toString(), UserTermPlan::fromFirestore(doc));
    // The map sorts by name; the Term 2 entry is the one stored before the import.
    EXPECT_EQ(byName.keys(), (QStringList{u"Maths 6 - Term 1 (Imported)"_s, u"Maths 6 - Term 2 (Imported)"_s,
                                          u"Maths 6 - Term 3 (Imported)"_s}));
    const UserTermPlan t1 = byName[u"Maths 6 - Term 1 (Imported)"_s];
    EXPECT_EQ(t1.timetableId, u"t1"_s);
    // The tie follows the timetable picked in the dialog, not the default that was offered first.
    EXPECT_EQ(t1.timetableName, u"Main"_s);
    EXPECT_EQ(t1.lessons.size(), 3);
    EXPECT_TRUE(byName[u"Maths 6 - Term 3 (Imported)"_s].lessons.isEmpty());
}

TEST_F(CataloguePagesTest, ImportOfAllTermsWithEveryPlanThereStillLeavesTheCatalogue)
{
    seedPlan(u"p1"_s, u"T1"_s, 1, {});
    seedTimetable(u"t1"_s, u"Main"_s);
    runTask(db().collection(userPath(u"user_term_plans"_s)).add({{u"name"_s, u"T1 (Imported)"_s}}));
    auto *plans = open(new BrowseTermPlansPage(maths(), grade6()));
    ASSERT_TRUE(loaded(plans));
    intercepted->clearQueries();
    tk::testing::handleNext([&](tk::Modal *modal) { dialogButton(modal, u"සියල්ල ආනයනය"_s)->click(); });
    importAllButton(plans)->click();
    ASSERT_TRUE(waitMessage(u"ආනයනය සම්පූර්ණයි. නව සැලැස්ම් 0ක් එකතු කරන ලදී. අනුපිටපත් 1ක් මඟ හැරීය."_s));
    EXPECT_TRUE(waitFor([&] { return navigator->depth() == 1; }));
    // Skipping everything still counts as a finished import: the screen closes, but nothing is
    // written.
    EXPECT_TRUE(intercepted->commits().isEmpty());
    EXPECT_EQ(ownPlans().size(), 1);
}

TEST_F(CataloguePagesTest, WithoutATimetableOnlyCancelIsEnabled)
{
    seedPlan(u"p1"_s, u"T1"_s, 1, {});
    auto *plans = open(new BrowseTermPlansPage(maths(), grade6()));
    ASSERT_TRUE(loaded(plans));
    QStringList none;
    // The flags start with the opposite of what is expected, so a handler that never ran could not
    // make the checks pass.
    bool importEnabled = true;
    bool cancelEnabled = false;
    bool hasChoice = true;
    tk::testing::handleNext([&](tk::Modal *modal) {
        none = labelTexts(modal, u"noTimetable"_s);
        hasChoice = modal->findChild<tk::DropDown *>() != nullptr;
        importEnabled = dialogButton(modal, u"සියල්ල ආනයනය"_s)->isEnabled();
        QPushButton *cancel = dialogButton(modal, u"අවලංගු කරන්න"_s);
        cancelEnabled = cancel->isEnabled();
        cancel->click();
    });
    importAllButton(plans)->click();
    ASSERT_TRUE(waitFor([&] { return !none.isEmpty(); }));
    EXPECT_EQ(none, QStringList{u"කාලසටහනක් නැත. කරුණාකර පළමුව කාලසටහනක් සාදන්න."_s});
    EXPECT_FALSE(hasChoice);
    EXPECT_FALSE(importEnabled);
    EXPECT_TRUE(cancelEnabled);
    // Leaves time for an import wrongly started by Cancel to show itself.
    spin(50);
    EXPECT_FALSE(plans->importing());
    EXPECT_TRUE(ownPlans().isEmpty());
    EXPECT_EQ(navigator->top(), plans);
}

TEST_F(CataloguePagesTest, ImportOfAllTermsReportsAFailureAndStays)
{
    // A timetable exists but no term plan does, so the dialog can be confirmed and the import
    // finds nothing to copy.
    seedTimetable(u"t1"_s, u"Main"_s);
    auto *empty = open(new BrowseTermPlansPage(maths(), grade6()));
    ASSERT_TRUE(loaded(empty));
    tk::testing::handleNext([&](tk::Modal *modal) { dialogButton(modal, u"සියල්ල ආනයනය"_s)->click(); });
    importAllButton(empty)->click();
    ASSERT_TRUE(waitMessage(u"ආනයනය කිරීමට ප්රධාන සැලැස්ම් හමු නොවීය."_s));
    // The button returns after the message, so the teacher can try again from the same screen.
    EXPECT_TRUE(waitFor([&] { return importAllButton(empty) != nullptr; }));
    EXPECT_EQ(navigator->top(), empty);

    tk::testing::clearMessages();
    seedPlan(u"p1"_s, u"T1"_s, 1, {});
    // A new screen is needed, because the first one keeps the empty list it read when it opened.
    auto *plans = open(new BrowseTermPlansPage(maths(), grade6()));
    ASSERT_TRUE(loaded(plans));
    documents->failCommitsUnder(userPath(u"user_term_plans"_s));
    tk::testing::handleNext([&](tk::Modal *modal) { dialogButton(modal, u"සියල්ල ආනයනය"_s)->click(); });
    importAllButton(plans)->click();
    // Only the start is compared, as the store's own error text follows it.
    ASSERT_TRUE(waitFor([] { return tk::testing::currentMessage().startsWith(u"සියලුම වාර ආනයනයේ දෝෂය: "_s); }));
    EXPECT_TRUE(waitFor([&] { return importAllButton(plans) != nullptr; }));
    EXPECT_FALSE(plans->importing());
    EXPECT_EQ(navigator->top(), plans);
    EXPECT_TRUE(ownPlans().isEmpty());
}
