/*
 * Drives dialogs, message bars, pickers and bottom sheets the way a user would, over a navigator
 * that is shown with one screen on it. The usual path is to queue an action with handleNext,
 * answerNext or dismissNext, then to run the function that opens the modal through runTask; the
 * action closes the modal and its answer comes back as the task's value. The order matters,
 * because runTask blocks until the modal closes and throws if that never happens. Message bars
 * need no answer and are read through currentMessage(). Some picker rules are checked on a picker
 * built directly, without showing it.
 */
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"
#include "toolkit/pickers.h"
#include "toolkit/testing.h"
#include "toolkit/texts.h"

#include "test_loop.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane::toolkit;
namespace hooks = korvane::toolkit::testing;
using korvane::test::runTask;
using korvane::test::waitFor;

namespace {

// Gives each test its own navigator with one open screen, which serves as the place the modals and
// message bars are shown from.
struct ModalFixture : ::testing::Test {
    Navigator nav;
    Screen *screen = new Screen;
    void SetUp() override
    {
        // The height is used again by the bottom sheet test, which expects its panel to be a
        // fraction of 720.
        nav.resize(480, 720);
        nav.show();
        auto t = nav.push(screen);
        // Queued answers and messages are reached through free functions, not through the
        // navigator, so leftovers of an earlier test are dropped before this one starts.
        hooks::clearAnswers();
        hooks::clearMessages();
    }
};

// Tests pick buttons by their place in this list: in a confirmation 0 declines and 1 accepts, and
// in the time picker the last one accepts.
QList<QPushButton *> buttonsOf(Modal *m) { return m->panel()->findChildren<QPushButton *>(); }

TEST_F(ModalFixture, ConfirmationAnswersYesOnlyOnTheSecondButton)
{
    struct Case {
        const char *name;
        std::function<void(Modal *)> act;
        bool expected;
    };
    // Only the second button may answer true. The scrim click lands at (2, 2), in the corner of
    // the modal and away from its panel.
    const Case cases[] = {
        {"second button", [](Modal *m) { buttonsOf(m).at(1)->click(); }, true},
        {"first button", [](Modal *m) { buttonsOf(m).at(0)->click(); }, false},
        {"escape", [](Modal *m) { QTest::keyClick(m, Qt::Key_Escape); }, false},
        {"scrim", [](Modal *m) { QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(2, 2)); }, false},
    };
    for (const Case &c : cases) {
        // Queued before confirm() runs, since nothing could click once runTask is waiting for the
        // answer.
        hooks::handleNext(c.act);
        const bool answer = runTask(confirm(screen, QStringLiteral("කාලසටහන මකන්න"), QStringLiteral("text"),
                                            QStringLiteral("අවලංගු කරන්න"), QStringLiteral("මකන්න")));
        EXPECT_EQ(answer, c.expected) << c.name;
        // The answer must come with the dialog gone, or the next case would act while an old modal
        // is still open.
        EXPECT_EQ(hooks::topModal(), nullptr) << c.name;
    }
}

TEST_F(ModalFixture, ConfirmationButtonsKeepTheirOrderAndLabels)
{
    hooks::handleNext([](Modal *m) {
        const auto buttons = buttonsOf(m);
        // A failed assertion leaves only this lambda, so the dialog stays open and runTask then
        // ends with its timeout error.
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("අවලංගු කරන්න"));
        EXPECT_EQ(buttons[1]->text(), QStringLiteral("ලබාගන්න"));
        m->dismiss();
    });
    EXPECT_FALSE(runTask(confirm(screen, QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("අවලංගු කරන්න"),
                                 QStringLiteral("ලබාගන්න"))));
}

TEST_F(ModalFixture, MessageBarShowsForFourSecondsThenHides)
{
    showMessage(screen, QStringLiteral("Holiday deleted."));
    // The second message must wait for the first, whose default time is four seconds. The check at
    // 3.8 s still finds the first; the next wait allows until about 4.4 s for the change, and the
    // 100 ms bar must then be gone within 500 ms.
    showMessage(screen, QStringLiteral("next"), {.durationMs = 100});
    EXPECT_EQ(hooks::currentMessage(), QStringLiteral("Holiday deleted."));
    korvane::test::spin(3800);
    EXPECT_EQ(hooks::currentMessage(), QStringLiteral("Holiday deleted."));
    // Queued bars follow one after another.
    ASSERT_TRUE(waitFor([] { return hooks::currentMessage() == QStringLiteral("next"); }, 600));
    ASSERT_TRUE(waitFor([] { return hooks::currentMessage().isEmpty(); }, 500));

    // The shown text is the prefix followed by the exception's what(), here "offline".
    showFailure(screen, QStringLiteral("Error deleting holiday: "),
                std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_EQ(hooks::currentMessage(), QStringLiteral("Error deleting holiday: offline"));
    // Hiding takes effect at once: the text is read as empty without running the loop in between.
    hideCurrentMessage(screen);
    EXPECT_TRUE(hooks::currentMessage().isEmpty());
}

TEST_F(ModalFixture, MessageBarStaysAboveTheScreensAsTheyChange)
{
    auto *next = new Screen;
    auto pushed = nav.push(next);
    showMessage(next, QStringLiteral("Saved!"));
    // The bar is looked up under the navigator, because it has to outlive the screen it was shown
    // from.
    QWidget *bar = nav.findChild<QWidget *>(QStringLiteral("toolkitMessageBar"));
    ASSERT_TRUE(bar);
    // Asks which widget lies at the middle of the bar. childAt returns the deepest child, often
    // something inside the bar, so a descendant counts as the bar too.
    const auto onTop = [&] {
        QWidget *hit = nav.childAt(bar->geometry().center());
        return hit && (hit == bar || bar->isAncestorOf(hit));
    };
    EXPECT_TRUE(onTop());
    nav.pop();  // the screen below is raised
    EXPECT_TRUE(onTop());
    // A new screen is a newer child and would be stacked over the bar if the bar were not raised
    // again.
    auto again = nav.push(new Screen);
    EXPECT_TRUE(onTop());
}

TEST_F(ModalFixture, MessageBarAndDialogShowMarkupAsText)
{
    const QString markup = QStringLiteral("<b>x</b><img src=https://example.org/a.png>");
    // Finds the label whose text is exactly the given one and tells whether it is set to plain
    // text. A missing label gives false, so text that was changed or escaped on its way fails as
    // well.
    const auto plain = [&](QWidget *root, const QString &text) {
        for (QLabel *l : root->findChildren<QLabel *>())
            if (l->text() == text)
                return l->textFormat() == Qt::PlainText;
        return false;
    };
    showMessage(screen, markup);
    EXPECT_EQ(hooks::currentMessage(), markup);
    EXPECT_TRUE(plain(&nav, markup));
    // The title and the message are checked apart, as each has its own label. The button texts are
    // left empty because the dialog is dismissed, not answered.
    hooks::handleNext([&](Modal *m) {
        EXPECT_TRUE(plain(m, QStringLiteral("<i>title</i>")));
        EXPECT_TRUE(plain(m, markup));
        m->dismiss();
    });
    runTask(confirm(screen, QStringLiteral("<i>title</i>"), markup, {}, {}));
}

TEST_F(ModalFixture, DatePickerClampsTheInitialDateIntoItsRange)
{
    const QDate first(2020, 1, 1), last(2030, 1, 1);
    struct Case {
        QDate initial, expected;
    };
    // One date before the range, one after it and one inside; the first two move to the nearest
    // end.
    const Case cases[] = {
        {QDate(2019, 5, 3), first},
        {QDate(2031, 2, 1), last},
        {QDate(2024, 3, 15), QDate(2024, 3, 15)},
    };
    for (const Case &c : cases) {
        DatePicker picker({.first = first, .last = last, .initial = c.initial});
        EXPECT_EQ(picker.selected(), c.expected);
        // The shown month is held as its first day: 15 March 2024 gives 1 March 2024.
        EXPECT_EQ(picker.shownMonth(), QDate(c.expected.year(), c.expected.month(), 1));
    }
    // An invalid initial date stands for today. Today is clamped on both sides of the comparison,
    // so the check still holds once the current date has passed the end of the range.
    EXPECT_EQ(clampedInitialDate(QDate(), first, last), clampedInitialDate(QDate::currentDate(), first, last));

    // OK hands back the clamped day; a dismissed picker gives none.
    hooks::handleNext([](Modal *m) { static_cast<DatePicker *>(m)->confirm(); });
    EXPECT_EQ(runTask(pickDate(screen, {.first = first, .last = last, .initial = QDate(2035, 1, 1)})), last);
    hooks::dismissNext();
    // A dismissal is told apart from a chosen day by the empty optional.
    EXPECT_EQ(runTask(pickDate(screen, {.first = first, .last = last})), std::nullopt);
}

TEST_F(ModalFixture, DatePickerOffersOnlySelectableDays)
{
    // Qt counts days from Monday as 1 to Sunday as 7, so this leaves out 6 and 7.
    auto weekdaysOnly = [](const QDate &d) { return d.dayOfWeek() <= 5; };
    DatePicker picker({.first = QDate(2024, 1, 1),
                       .last = QDate(2024, 12, 31),
                       .initial = QDate(2024, 3, 16),
                       .selectable = weekdaysOnly});
    EXPECT_FALSE(picker.selected().isValid());  // a Saturday is not chosen
    // The 17th is a Sunday and is refused like the Saturday before it, leaving the selection
    // empty. The 18th is a Monday and is taken.
    picker.select(QDate(2024, 3, 17));
    EXPECT_FALSE(picker.selected().isValid());
    picker.select(QDate(2024, 3, 18));
    EXPECT_EQ(picker.selected(), QDate(2024, 3, 18));
    // A month outside the range is moved to the nearest one inside it: May 2026 becomes December
    // 2024.
    picker.showMonth(QDate(2026, 5, 1));
    EXPECT_EQ(picker.shownMonth(), QDate(2024, 12, 1));
}

TEST_F(ModalFixture, DatePickerKeepsOneSizeForEveryMonth)
{
    // Months of four, five and six week rows; long and short month names.
    hooks::handleNext([](Modal *m) {
        auto *picker = static_cast<DatePicker *>(m);
        QToolButton *next = nullptr;
        // The button is known by its tooltip in the current interface language, so the lookup does
        // not depend on which language an earlier test left set.
        for (QToolButton *b : m->panel()->findChildren<QToolButton *>())
            if (b->toolTip() == text(Text::NextMonth))
                next = b;
        ASSERT_TRUE(next);
        // The first layout must be finished before the reference positions are taken.
        korvane::test::spin(20);
        const QRect panel = m->panel()->geometry();
        // Measured in the modal's coordinates, so the arrow is caught moving whether the panel
        // moves or its contents shift inside it.
        const QPoint arrow = next->mapTo(m, QPoint(0, 0));
        // Fourteen steps lead from February 2026 to April 2027. They pass August 2026, which needs
        // six week rows, and both Februaries: 2026 fills four rows when weeks start on Sunday,
        // 2027 when they start on Monday.
        for (int i = 0; i < 14; ++i) {
            next->click();
            korvane::test::spin(10);
            EXPECT_EQ(m->panel()->geometry(), panel) << picker->shownMonth().toString().toStdString();
            EXPECT_EQ(next->mapTo(m, QPoint(0, 0)), arrow) << picker->shownMonth().toString().toStdString();
        }
        // The modal has to be closed from here, or the waiting task would never end.
        m->dismiss();
    });
    runTask(pickDate(screen, {.first = QDate(2026, 1, 1), .last = QDate(2027, 12, 31), .initial = QDate(2026, 2, 1)}));
}

TEST_F(ModalFixture, TimePickerReturnsTheChosenTime)
{
    // answerNext closes the next picker with this value, without touching its controls. It differs
    // from the initial 7:30, so an unchanged picker would be noticed.
    hooks::answerNext(QTime(20, 15));
    EXPECT_EQ(runTask(pickTime(screen, {.initial = QTime(7, 30)})), QTime(20, 15));
    hooks::handleNext([](Modal *m) {
        auto *picker = static_cast<TimePicker *>(m);
        EXPECT_EQ(picker->time(), QTime(0, 5));
        // Accepting without a change must give back the initial time exactly, including hour 0 and
        // a minute of 5.
        buttonsOf(m).last()->click();
    });
    EXPECT_EQ(runTask(pickTime(screen, {.initial = QTime(0, 5)})), QTime(0, 5));
}

TEST_F(ModalFixture, BottomSheetDragsInsideItsRangeAndDismisses)
{
    auto *sheet = new BottomSheet;
    sheet->setContent(new QWidget);
    sheet->setDraggable(0.55, 0.4, 0.92);
    bool done = false;
    // Starts with a value, so finding it empty at the end proves that the task stored the empty
    // result of the dismissed sheet.
    std::any result = 1;
    // launch is used instead of runTask because the test has to act on the sheet while the task
    // waits. The task runs up to its co_await right away, so the sheet is already laid out on the
    // next line.
    korvane::toolkit::launch(screen, [&]() -> QCoro::Task<> {
        result = co_await showBottomSheet(screen, sheet);
        done = true;
    });
    EXPECT_EQ(sheet->panel()->height(), int(720 * 0.55));
    // Past the upper limit, so the fraction stops at 0.92. The panel then still leaves a strip
    // free at the top, where the click at (5, 5) lands.
    sheet->setFraction(0.99);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.92);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));  // tap outside
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(result.has_value());
}

}  // namespace
