/*
 * Loads the sample catalogue into the test project by running the admin tool, then walks the real
 * pages over it from syllabuses down to lessons. Each tap returns the page it leads to, and that
 * page is the root for the next tap, so a test follows one path down and pops the navigator to
 * come back up. The pages are checked by their rows and by the queries they caused, and the stored
 * documents are also counted directly. Pictures are saved only when a folder is given.
 */
#include "catalogue_fixture.h"
#include "main/routes.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

using namespace korvane;
using namespace korvane::test;
using namespace Qt::StringLiterals;
namespace tk = korvane::toolkit;

class SampleCatalogueTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it must be asked
        // for here before the project folder is used.
        if (HasFatalFailure())
            return;
        QProcess admin;
        admin.start(QStringLiteral(KORVANE_ADMIN_TOOL),
                    {u"--project"_s, dir.path(), u"load"_s, QStringLiteral(KORVANE_SAMPLE_CATALOGUE)});
        // False when the tool could not start or ran longer than 30 seconds; the exit code below
        // means something only after the process has finished.
        ASSERT_TRUE(admin.waitForFinished(30000));
        ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    }

    BrowseSyllabusesPage *openSyllabuses()
    {
        auto *screen = new tk::Screen;
        screen->setTitle(u"වාර සටහන් බැංකුව"_s);
        auto *page = qobject_cast<BrowseSyllabusesPage *>(routes::embed(routes::kBrowseSyllabuses));
        if (!page) {
            // ASSERT macros need a void function, so the failure is recorded and a page built
            // directly stands in, which spares callers a null check.
            ADD_FAILURE() << "the catalogue is not found by its route";
            page = new BrowseSyllabusesPage;
        }
        screen->setBody(page);
        open(screen);
        loaded(page);
        return page;
    }
    // Uses the position only to find the row's title, then taps by that title. Returns null after
    // recording a failure, so callers assert the result before going on.
    template <typename Page>
    Page *tapAt(QWidget *root, int index)
    {
        const auto rows = shown<CatalogueRow>(root);
        if (index >= rows.size()) {
            ADD_FAILURE() << "no row " << index;
            return nullptr;
        }
        return tap<Page>(root, rows[index]->titleText());
    }
    static QStringList subtitles(QWidget *root)
    {
        QStringList texts;
        for (CatalogueRow *r : shown<CatalogueRow>(root))
            texts << r->subtitleText();
        return texts;
    }
    // Number of values in the first "in" filter of a query, or -1 when it has none, which matches
    // no expected chunk size.
    static qsizetype inSize(const cloud::wire::QuerySpec &q)
    {
        for (const auto &f : q.filters)
            if (f.op == u"in"_s)
                return f.value.list().size();
        return -1;
    }
};

TEST_F(SampleCatalogueTest, EveryLevelOfTheSampleShows)
{
    BrowseSyllabusesPage *syllabuses = openSyllabuses();
    ASSERT_EQ(rowTitles(syllabuses).size(), 2);
    auto *subjects = tapAt<BrowseSubjectsPage>(syllabuses, 0);
    ASSERT_TRUE(subjects);
    EXPECT_EQ(rowTitles(subjects).size(), 6);
    auto *grades = tap<BrowseGradesPage>(subjects, u"ගණිතය"_s);
    ASSERT_TRUE(grades);
    ASSERT_EQ(rowTitles(grades).size(), 1) << "one grade of the subject has plans";
    auto *plans = tapAt<BrowseTermPlansPage>(grades, 0);
    ASSERT_TRUE(plans);
    EXPECT_EQ(subtitles(plans), (QStringList{u"පාඩම් 61ක්"_s, u"පාඩම් 8ක්"_s, u"පාඩම් 6ක්"_s}));

    // One plan to open: its row, the lesson rows it should show, and the sizes of the "in" lists
    // in the order the queries were sent.
    struct Plan {
        int row;
        qsizetype lessons;
        QList<qsizetype> chunks;
    };
    // A query takes at most 30 ids here, so 61 lessons need 30 + 30 + 1. The second plan asks for
    // 8 ids, as its subtitle says, but only 7 rows appear.
    for (const Plan &p : {Plan{0, 61, {30, 30, 1}}, Plan{1, 7, {8}}, Plan{2, 6, {6}}}) {
        SCOPED_TRACE(p.row);
        // Cleared before the tap, so the chunks counted below belong to this plan alone.
        intercepted->clearQueries();
        auto *lessons = tapAt<LessonsListPage>(plans, p.row);
        ASSERT_TRUE(lessons);
        const QStringList titles = rowTitles(lessons);
        EXPECT_EQ(titles.size(), p.lessons);
        QList<qsizetype> chunks;
        for (const auto &q : queriesOf(u"lessons"_s))
            chunks << inSize(q);
        EXPECT_EQ(chunks, p.chunks);
        if (p.row == 2) {
            EXPECT_EQ(titles.count(titles[2]), 2) << "the lesson named twice shows twice";
        }
        navigator->pop();
    }

    // The loop ended on the term plans; two pops lead back through the grades to the subjects,
    // whose pointer is then used again.
    navigator->pop();
    navigator->pop();
    // The escape is a zero-width joiner, invisible if typed directly, and the title must contain
    // it to match.
    auto *science = tapAt<BrowseGradesPage>(subjects, rowTitles(subjects).indexOf(u"විද්\u200dයාව"_s));
    ASSERT_TRUE(science);
    auto *sciencePlans = tapAt<BrowseTermPlansPage>(science, 0);
    ASSERT_TRUE(sciencePlans);
    EXPECT_EQ(rowTitles(sciencePlans).size(), 3) << "the plan without a term is not listed";

    navigator->popUntilFirst();
    spin(20);
    syllabuses = openSyllabuses();
    auto *english = tapAt<BrowseSubjectsPage>(syllabuses, 1);
    ASSERT_TRUE(english);
    auto *enGrades = tap<BrowseGradesPage>(english, u"Science"_s);
    ASSERT_TRUE(enGrades);
    auto *enPlans = tap<BrowseTermPlansPage>(enGrades, u"Grade 10"_s);
    ASSERT_TRUE(enPlans);
    EXPECT_EQ(rowTitles(enPlans), (QStringList{u"Science Grade 10 - Term 1"_s, u"Science Grade 10 - Term 2"_s,
                                               u"Science Grade 10 - Term 3"_s}));

    EXPECT_EQ(docsOf(u"term_plans/si-math-g06-t1/lessons"_s).size(), 61);
    EXPECT_EQ(docsOf(u"lessons"_s).size(), 91);
    EXPECT_FALSE(docsOf(u"competencies"_s).isEmpty());
    EXPECT_FALSE(docsOf(u"zidevevi_lessons"_s).isEmpty());
    EXPECT_FALSE(docsOf(u"resources"_s).isEmpty());
}

TEST_F(SampleCatalogueTest, TheLongestLessonListEndsEightyPixelsBelowItsLastCard)
{
    BrowseSyllabusesPage *syllabuses = openSyllabuses();
    auto *subjects = tapAt<BrowseSubjectsPage>(syllabuses, 0);
    ASSERT_TRUE(subjects);
    auto *grades = tap<BrowseGradesPage>(subjects, u"ගණිතය"_s);
    ASSERT_TRUE(grades);
    auto *plans = tapAt<BrowseTermPlansPage>(grades, 0);
    ASSERT_TRUE(plans);
    auto *lessons = tapAt<LessonsListPage>(plans, 0);
    ASSERT_TRUE(lessons);
    spin(100);
    const auto rows = shown<CatalogueRow>(lessons);
    ASSERT_EQ(rows.size(), 61);
    const QWidget *inner = rows.last()->parentWidget();
    // QRect::bottom() is top + height - 1, hence the extra 1. A card at y 920 with height 60 has
    // bottom 979, and in a widget 1060 high that leaves 1060 - 979 - 1 = 80.
    EXPECT_EQ(inner->height() - rows.last()->geometry().bottom() - 1, 80) << "no empty room beyond the button's";
}

// Pictures for a person to look at: KORVANE_SHOT_DIR=<folder>.
TEST_F(SampleCatalogueTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    // Comes after the skip, so a run without the folder leaves the application's look alone.
    tk::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    // Waits 400 ms for the window to settle before grabbing it. The folder must exist already,
    // since saving does not create it.
    const auto shot = [&](const QString &name) {
        spin(400);
        navigator->window()->grab().save(folder + u"/catalogue_"_s + name + u".png"_s);
    };
    seedTimetable(u"t1"_s, u"ප්රධාන කාලසටහන"_s);
    seedTimetable(u"t2"_s, u"දෙවන වාරයේ කාලසටහන"_s);

    BrowseSyllabusesPage *syllabuses = openSyllabuses();
    shot(u"1_syllabuses"_s);
    auto *subjects = tapAt<BrowseSubjectsPage>(syllabuses, 0);
    ASSERT_TRUE(subjects);
    shot(u"2_subjects"_s);
    auto *grades = tap<BrowseGradesPage>(subjects, u"ගණිතය"_s);
    ASSERT_TRUE(grades);
    shot(u"3_grades"_s);
    auto *plans = tapAt<BrowseTermPlansPage>(grades, 0);
    ASSERT_TRUE(plans);
    shot(u"4_term_plans"_s);
    auto *lessons = tapAt<LessonsListPage>(plans, 0);
    ASSERT_TRUE(lessons);
    shot(u"5_lessons"_s);
    // The first and the last of the 61 lessons, saved as 6_details_1 and 6_details_61.
    for (const int index : {0, 60}) {
        bool taken = false;
        // Set before the click that opens the dialog. The wait below keeps the captured flag alive
        // until the handler has run.
        tk::testing::handleNext([&](tk::Modal *modal) {
            shot(u"6_details_%1"_s.arg(index + 1));
            taken = true;
            modal->dismiss();
        });
        shown<CatalogueRow>(lessons)[index]->click();
        ASSERT_TRUE(waitFor([&] { return taken; }));
    }
    navigator->pop();
    spin(50);
    bool taken = false;
    tk::testing::handleNext([&](tk::Modal *modal) {
        shot(u"7_import_all"_s);
        taken = true;
        modal->dismiss();
    });
    for (QToolButton *b : plans->findChildren<QToolButton *>())
        if (b->toolTip() == u"සියලුම වාර ආනයනය කරන්න"_s)
            b->click();
    ASSERT_TRUE(waitFor([&] { return taken; }));
}
