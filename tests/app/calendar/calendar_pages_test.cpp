/*
 * Drives the calendar pages as a user would meet them, on top of a navigator and over a seeded
 * project. Each test pushes a page, waits until its state has finished loading, and then finds
 * widgets by object name to compare their text and number. The setup has to seed before it signs
 * in, and pages are opened only after that. Expected counts and dates come from the prepared year,
 * so they change with it.
 */
#include "shown_text.h"
#include "cloud/firestore.h"
#include "calendar/working_days_list_page.h"
#include "calendar/working_days_summary_page.h"
#include "calendar/year_calendar_day_sheet.h"
#include "calendar/year_calendar_page.h"
#include "calendar/year_calendar_view.h"
#include "calendar_cloud_fixture.h"
#include "toolkit/guard.h"
#include "toolkit/testing.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace korvane {
namespace {

// Widget tests over the prepared year; with KORVANE_SHOT_DIR set they also
// leave pictures of the screens there.
class CalendarPages : public test::CalendarCloud {
protected:
    // The timetable's five school days decide which weekdays can count as working days. Both put
    // calls come before signIn(), since put() refuses to write afterwards.
    void SetUp() override
    {
        test::CalendarCloud::SetUp();
        toolkit::applyDarkTheme(*qApp);
        putTimetable("tt1", "Grade 6-11", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
        putPreparedYear();
        signIn();
        nav_.resize(1280, 720);
        nav_.show();
    }
    // The remaining pages are closed before the base class tears down, and unused answers are
    // dropped so that they don't reach a later test.
    void TearDown() override
    {
        toolkit::testing::clearAnswers();
        nav_.popUntilFirst();
        test::CalendarCloud::TearDown();
    }
    // Pushes an empty screen first if there is none, so the page under test has one below it to
    // return to. The push is launched and not awaited; the wait for the top screen tells when the
    // page has arrived.
    template <typename Page>
    Page *open(Page *page)
    {
        if (!nav_.first())
            toolkit::launch(&nav_, [this]() -> QCoro::Task<> { co_await nav_.push(new toolkit::Screen); });
        toolkit::launch(&nav_, [this, page]() -> QCoro::Task<> { co_await nav_.push(page); });
        EXPECT_TRUE(test::waitFor([&] { return nav_.top() == page; }));
        return page;
    }
    // Without the environment variable this returns at once, so ordinary runs write no files and
    // skip the delay. With no widget given, the whole window is pictured.
    void shot(const QString &name, QWidget *widget = nullptr)
    {
        const QByteArray dir = qgetenv("KORVANE_SHOT_DIR");
        if (dir.isEmpty())
            return;
        test::spin(600);
        QDir().mkpath(QString::fromLocal8Bit(dir));
        (widget ? widget : nav_.window())
            ->grab()
            .save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    template <typename T>
    static QList<T *> named(QWidget *root, const char *name)
    {
        return root->findChildren<T *>(QString::fromLatin1(name));
    }

    toolkit::Navigator nav_;
};

TEST_F(CalendarPages, YearCalendarTapOpensTheDaySheet)
{
    auto *page = open(new YearCalendarPage(uid));
    ASSERT_TRUE(test::waitFor([&] { return !page->state()->loading(); }));
    // The year is chosen explicitly so that the result doesn't depend on today's date. Choosing
    // starts another load, hence the second wait, which also covers the view being created.
    page->state()->chooseYear(2025);
    ASSERT_TRUE(test::waitFor([&] { return !page->state()->loading() && page->calendarView(); }));
    test::spin(20);
    EXPECT_EQ(page->title(), QStringLiteral("2025 අධ්යයන දින දර්ශන"));
    ASSERT_FALSE(named<QWidget>(page, "yearSummaryCard").isEmpty());

    YearCalendarView *view = page->calendarView();
    const DayNumber day = dayNumberOf(2025, 6, 10);
    // The day is focused before its rectangle is read, because the click needs a cell that is laid
    // out in the view.
    view->setFocusedDay(day);
    const QRect cell = view->rectOfDay(day);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(view, Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(test::waitFor([] { return toolkit::testing::topModal() != nullptr; }));
    auto *sheet = qobject_cast<YearCalendarDaySheet *>(toolkit::testing::topModal());
    ASSERT_TRUE(sheet);
    // 10 June lies within the Term 2 break of 9 to 13 June, which adds the last line to the text.
    EXPECT_EQ(sheet->description(), "Working Day\nTerm: Term 2\n(Mid-Term Break)");
    EXPECT_EQ(sheet->timetableId(), "tt1");
    EXPECT_EQ(named<QLabel>(sheet, "sheetDate").value(0)->text(), "Tuesday, June 10, 2025");
    EXPECT_EQ(page->state()->selectedDay(), day);
    shot(QStringLiteral("year_calendar_sheet"));

    auto *full = named<QPushButton>(sheet, "fullReport").value(0);
    ASSERT_TRUE(full);
    full->click();
    // Opening the report must both push another page and close the sheet, so the screen and the
    // modal are checked separately.
    ASSERT_TRUE(test::waitFor([&] { return nav_.top() != page; }));
    EXPECT_EQ(nav_.top()->title(), QStringLiteral("දින සටහන"));
    EXPECT_FALSE(toolkit::testing::topModal());
}

TEST_F(CalendarPages, YearCalendarWithTheSummaryCard)
{
    auto *page = open(new YearCalendarPage(uid));
    ASSERT_TRUE(test::waitFor([&] { return !page->state()->loading(); }));
    page->state()->chooseYear(2025);
    ASSERT_TRUE(test::waitFor([&] { return !page->state()->loading() && page->calendarView(); }));
    page->calendarView()->setFocusedDay(dayNumberOf(2025, 10, 1));
    // The headers are opened before the pictures are taken, so the rows show their details.
    for (QToolButton *b : named<QToolButton>(page, "expandHeader"))
        b->setChecked(true);
    shot(QStringLiteral("year_calendar"));
    shot(QStringLiteral("year_summary_card"), named<QWidget>(page, "yearSummaryCard").value(0));
    EXPECT_EQ(named<QWidget>(page, "expandableRow").size(), 4);  // three terms and the weekdays without school
}

TEST_F(CalendarPages, TheSummaryCardShowsAStoredNameAsItIsWithinTheWindow)
{
    // One name holds markup that has to appear as plain text, the other is an unbroken run of 2000
    // letters that gives a label no place to wrap and must not widen the window.
    for (const QString &name : {test::kMarkup, QStringLiteral("Grade ") + QString(2000, QLatin1Char('w'))}) {
        SCOPED_TRACE(name.left(20).toStdString());
        // Renamed as the teacher would, signed in.
        test::runTask(cloud::Firestore::instance().doc(user("timetables/tt1")).update({{"name", name}}));
        auto *page = open(new YearCalendarPage(uid));
        ASSERT_TRUE(test::waitFor([&] { return !page->state()->loading(); }));
        page->state()->chooseYear(2025);
        ASSERT_TRUE(test::waitFor([&] { return !page->state()->loading() && page->calendarView(); }));
        QWidget *card = named<QWidget>(page, "yearSummaryCard").value(0);
        ASSERT_TRUE(card);
        if (name == test::kMarkup)
            test::expectMarkupShownAsText(card);
        else
            test::expectFitsWindow(nav_.window());
        // The page is closed so that the next round opens a new one, which loads the name changed
        // in between.
        nav_.pop();
        test::spin(20);
    }
}

TEST_F(CalendarPages, SummaryShowsTotalTermsAndWeekdays)
{
    auto *page = open(new WorkingDaysSummaryPage(uid));
    ASSERT_TRUE(
        test::waitFor([&] { return !page->state()->loading() && !named<QWidget>(page, "totalCard").isEmpty(); }));
    EXPECT_EQ(page->title(), QStringLiteral("2025 වැඩකරන දින සාරාංශය"));
    // Monday to Friday gives 72 days in Term 1, 75 in Term 2 and 80 in Term 3. Term 1 loses 2 and
    // 3 January, 4 February and 14 March, leaving 68. Term 2 loses 12 May once and the five break
    // days, leaving 69. Term 3 loses the five days of the October vacation, leaving 75. Together
    // that is 212.
    EXPECT_EQ(named<QLabel>(page, "totalCount").value(0)->text(), "212");
    EXPECT_EQ(named<QLabel>(page, "calendarName").value(0)->text(), "2025 Calendar");
    EXPECT_EQ(named<QWidget>(page, "termCard").size(), 3);
    EXPECT_EQ(named<QWidget>(page, "weekdayCard").size(), 5);
    shot(QStringLiteral("working_days_summary"));

    // The app-bar action opens the list, which makes its own default selection.
    QToolButton *all = nullptr;
    for (QToolButton *b : page->findChildren<QToolButton *>())
        if (b->toolTip() == QStringLiteral("සියලු දින බලන්න"))
            all = b;
    ASSERT_TRUE(all);
    // The list chooses its calendar itself, so only its arrival on top is checked here.
    all->click();
    ASSERT_TRUE(test::waitFor([&] { return qobject_cast<WorkingDaysListPage *>(nav_.top()); }));
}

TEST_F(CalendarPages, ListNumbersEveryWorkingDay)
{
    auto *page = open(new WorkingDaysListPage(uid));
    ASSERT_TRUE(
        test::waitFor([&] { return !page->state()->loading() && !named<QWidget>(page, "workingDayRow").isEmpty(); }));
    EXPECT_EQ(page->title(), QStringLiteral("2025 Calendar වැඩකරන දින"));
    const auto rows = named<QWidget>(page, "workingDayRow");
    EXPECT_EQ(rows.size(), 212);
    // Term 1 starts on 2 January, but the Year End vacation lasts through Sunday the 5th, so
    // Monday the 6th comes first. The last row is the final day of Term 3.
    EXPECT_EQ(named<QLabel>(rows.first(), "workingDayDate").value(0)->text(), "Monday, January 6, 2025");
    EXPECT_EQ(named<QLabel>(rows.last(), "workingDayDate").value(0)->text(), "Friday, December 5, 2025");
    shot(QStringLiteral("working_days_list"));
}

// The fixture has signed the teacher in, so the signed-out text must follow from the missing user
// id passed to the page.
TEST_F(CalendarPages, SignedOutYearCalendar)
{
    auto *page = open(new YearCalendarPage(std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return !named<QLabel>(page, "signedOut").isEmpty(); }));
    EXPECT_EQ(named<QLabel>(page, "signedOut").value(0)->text(), QStringLiteral("ලොග් වීම සිදු නොවී ඇත."));
}

}  // namespace
}  // namespace korvane
