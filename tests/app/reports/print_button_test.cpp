// The grid's print button: a spinner while the report is built, the print
// dialog with "<timetable name>.pdf" and the generator's bytes, and the error bar.

#include "plugins/plugin_clients.h"
#include "print_capture.h"
#include "report_support.h"
#include "timetable_documents.h"
#include "teacher_fixture.h"
#include "main/paths.h"
#include "timetable/full_timetable_view_page.h"
#include "timetable/timetable_store.h"
#include "toolkit/testing.h"
#include "toolkit/theme.h"

#include <QApplication>

#include <QToolButton>

using namespace korvane;
using korvane::test::runTask;
using korvane::test::waitFor;
using veyra::Value;
using veyra::ValueMap;

namespace {

// Opens the grid on a signed-in teacher's timetable and collects print jobs in a list instead of
// sending them to a dialog.
class PrintButton : public test::TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        // Comes after the base SetUp(), which prepares the engine used here. TearDown() undoes the
        // two in reverse order.
        test::catchPrintJobs(engine, jobs, QStringLiteral(KORVANE_TEST_ASSETS));
    }
    void TearDown() override
    {
        test::stopCatchingPrintJobs();
        TeacherFixture::TearDown();
    }

    // Stores a timetable with one lesson and reads it back, so the page gets an object built from
    // the document. The name holds "&" and "<" to show whether it is escaped where it should not
    // be.
    FullTimetableViewPage *openGrid()
    {
        ValueMap doc = test::defaultTimetableDocument();
        doc["name"] = "Grade 10 & <Sci>";
        runTask(db().collection(paths::timetables(uid)).doc("T1").set(doc));
        runTask(db().collection(paths::timetableEntries(uid))
                    .doc("T1-Tuesday-3")
                    .set(ValueMap{{"day", "Tuesday"},
                                  {"periodNumber", "3"},
                                  {"subject", "Chemistry"},
                                  {"grade", "10-A"},
                                  {"timetableId", "T1"}}));
        const Timetable t = Timetable::fromFirestore(read(paths::timetables(uid) + "/T1"));
        auto *page = open(new FullTimetableViewPage(t, {t}));
        EXPECT_TRUE(waitFor([&] { return !page->loading(); }));
        return page;
    }

    QList<printing::CapturedJob> jobs;
};

// The button and the spinner swap places while the report is built and swap back when it is done.
TEST_F(PrintButton, PrintsTheShownTimetableUnderItsName)
{
    auto *page = openGrid();
    auto *button = page->findChild<QToolButton *>("printTimetable");
    auto *spinner = page->findChild<QWidget *>("printSpinner");
    ASSERT_TRUE(button && spinner);
    EXPECT_FALSE(spinner->isVisible());
    button->click();
    // The state changes within the click, so no wait is needed before these checks.
    EXPECT_TRUE(page->printing());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(button->isVisible());
    ASSERT_TRUE(waitFor([&] { return !page->printing(); }, 30000));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(spinner->isVisible());

    ASSERT_EQ(jobs.size(), 1);
    // The name goes into the job name as it is, with no HTML escapes.
    EXPECT_EQ(jobs[0].name, "Grade 10 & <Sci>.pdf");
    const QString text = test::pdfText(jobs[0].pdf);
    EXPECT_TRUE(text.contains("Full Timetable: Grade 10 & <Sci>"));
    EXPECT_TRUE(text.contains("Chemistry"));
    // The grid's own times reach the report.
    EXPECT_TRUE(text.contains(page->slotTimes().value("1").simplified().left(4)));
    EXPECT_TRUE(toolkit::testing::currentMessage().isEmpty());
}

TEST_F(PrintButton, AFailureShowsTheError)
{
    auto *page = openGrid();
    // Set after the grid has loaded, so the print is the step that fails.
    plugins::setMessenger(nullptr);  // no print dialog to reach
    page->printFullTimetable();
    ASSERT_TRUE(waitFor([&] { return !page->printing(); }, 30000));
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith("Error generating PDF: "))
        << toolkit::testing::currentMessage().toStdString();
    EXPECT_TRUE(jobs.isEmpty());
    // The button must return after an error, so the teacher can print again.
    EXPECT_TRUE(page->findChild<QToolButton *>("printTimetable")->isVisible());
}

// Takes pictures for a person to look at and is skipped unless a folder is given.
TEST_F(PrintButton, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    auto *page = openGrid();
    page->printFullTimetable();
    // Grabbed before the test waits for the print to end, while the spinner is still shown.
    navigator->window()->grab().save(folder + "/print_spinner.png");
    ASSERT_TRUE(waitFor([&] { return !page->printing(); }, 30000));
    plugins::setMessenger(nullptr);
    page->printFullTimetable();
    ASSERT_TRUE(waitFor([&] { return !page->printing(); }, 30000));
    // Lets the error bar come into view before the second picture.
    test::spin(300);
    navigator->window()->grab().save(folder + "/print_error.png");
}

}  // namespace
