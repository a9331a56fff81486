/*
 * Checks how a navigator stacks screens, hands results back and closes what it removes. Tests
 * usually start a coroutine with launch, which runs at once up to its first wait, then pop or
 * replace a screen and spin the loop until the coroutine has gone on. Changes to the stack and the
 * closing of a screen are checked right after the call, while results reach the waiting task
 * through the loop and need waitFor. The screen pushed in SetUp is the first of the stack and
 * stays there through all of this.
 */
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"

#include "test_loop.h"

#include <QCoroTimer>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korvane::toolkit;
using korvane::test::waitFor;

namespace {

// Starts every test with one screen on the stack. The navigator is not shown here, so tests that
// depend on real visibility have to show it themselves.
struct NavigatorFixture : ::testing::Test {
    Navigator nav;
    Screen *base = new Screen;
    void SetUp() override
    {
        nav.resize(400, 600);
        auto t = nav.push(base);
        // The base screen is never popped, so nothing waits for its result.
        Q_UNUSED(t);
    }
};

TEST_F(NavigatorFixture, PushedScreenHandsItsResultToTheScreenBelow)
{
    std::optional<int> got;
    bool done = false;
    auto *top = new Screen;
    // The body runs up to the co_await inside this call, which is why the new screen is already on
    // top below.
    launch(base, [&]() -> QCoro::Task<> {
        got = co_await nav.pushFor<int>(top);
        done = true;
    });
    EXPECT_EQ(nav.top(), top);
    EXPECT_TRUE(top->backButtonShown());
    EXPECT_FALSE(base->backButtonShown());
    EXPECT_TRUE(nav.pop(42));
    // The waiting coroutine may go on only once the loop runs, so the result is read after waiting
    // for the flag.
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(got, 42);
    EXPECT_EQ(nav.top(), base);

    // No result, or one of another type, reads as none.
    done = false;
    launch(base, [&]() -> QCoro::Task<> {
        got = co_await nav.pushFor<int>(new Screen);
        done = true;
    });
    // The value is a string while the caller asked for an int. The variable still holds 42 from
    // the first round, so finding it empty shows that this result was delivered as none.
    nav.pop(QStringLiteral("text"));
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(got.has_value());
}

TEST_F(NavigatorFixture, FirstScreenIsNeverPopped)
{
    EXPECT_FALSE(nav.canPop());
    EXPECT_FALSE(nav.pop());
    // Removing the first screen by name is refused just as popping it is, and it stays open.
    EXPECT_FALSE(nav.remove(base));
    EXPECT_EQ(nav.top(), base);
    EXPECT_TRUE(base->isOpen());

    auto a = nav.push(new Screen);
    auto b = nav.push(new Screen);
    EXPECT_EQ(nav.depth(), 3);
    // Takes the depth from 3 to 1, closing whatever lies above the first screen.
    nav.popUntilFirst();
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.top(), base);
}

TEST_F(NavigatorFixture, ClearedActionsLeaveTheBarAtOnce)
{
    // The QPointer becomes null when the button is deleted, which lets the test tell a hidden
    // button from a destroyed one.
    QPointer<QToolButton> action = base->addAction(QIcon(), QStringLiteral("Import"), [] {});
    // The screen is not on display, so isVisible() would be false in any case; isVisibleTo() asks
    // whether the button would show along with the screen.
    ASSERT_TRUE(action->isVisibleTo(base));
    base->clearActions();
    ASSERT_FALSE(action.isNull()) << "deleted later, as it may be the sender";
    EXPECT_FALSE(action->isVisibleTo(base));
}

TEST_F(NavigatorFixture, ATitleIsPlainTextAndNeverWidensTheScreen)
{
    // Taken before the title is set, so the two minimum widths can be compared. A plain label with
    // 2000 letters would push the second one far up.
    const int narrow = base->minimumSizeHint().width();
    base->setTitle(QStringLiteral("<b>x</b>") + QString(2000, QLatin1Char('w')));
    const auto *label = base->findChild<QLabel *>(QStringLiteral("toolkitAppBarTitle"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(base->minimumSizeHint().width(), narrow);
}

TEST_F(NavigatorFixture, ReplaceClosesTheReplacedScreen)
{
    auto *old = new Screen;
    bool cleaned = false, closed = false, oldAnswered = false;
    // Three separate signs of the closing are recorded: the owned cleanup, the closed signal and
    // the end of the task that waits for the screen.
    old->own([&] { cleaned = true; });
    QObject::connect(old, &Screen::closed, [&] { closed = true; });
    launch(base, [&]() -> QCoro::Task<> {
        std::any r = co_await nav.push(old);
        // Turns true only if the wait ended without a value, as a replaced screen has no result to
        // give.
        oldAnswered = !r.has_value();
    });
    auto *next = new Screen;
    auto t = nav.replace(next);
    // Read without running the loop: the old screen is closed inside replace() itself.
    EXPECT_TRUE(cleaned);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(old->isOpen());
    EXPECT_EQ(nav.top(), next);
    // One screen took the place of another above the base, so the depth stays 2 and the new one
    // still has somewhere to go back to.
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_TRUE(next->backButtonShown());
    EXPECT_TRUE(waitFor([&] { return oldAnswered; }));
}

TEST_F(NavigatorFixture, ReplacingTheContentOfASlotKeepsTheSlotFirst)
{
    // A navigator of its own is needed, since the slot must be the first screen and the fixture's
    // navigator already has one.
    Navigator gateNav;
    auto *slot = new SlotScreen;
    auto t0 = gateNav.push(slot);
    auto *home = new Screen;
    slot->setContent(home);
    // With another screen above the slot, the replacement below has to work on a screen that is
    // not on top.
    auto above = gateNav.push(new Screen);

    auto *editor = new Screen;
    // The named screen is the slot's content and not an entry of the stack. The slot therefore
    // stays where it is and only what it holds is exchanged.
    auto t1 = gateNav.replace(editor, home);
    EXPECT_FALSE(home->isOpen());
    EXPECT_EQ(slot->content(), editor);
    EXPECT_EQ(gateNav.first(), slot);
    EXPECT_EQ(gateNav.depth(), 2);
    // The editor fills the first slot, so there is nothing to go back to, even though another
    // screen lies above.
    EXPECT_FALSE(editor->backButtonShown());
    EXPECT_EQ(navigatorOf(editor), &gateNav);

    // Without a named screen, the top is replaced; a slot on top swaps its content.
    gateNav.popUntilFirst();
    auto *again = new Screen;
    auto t2 = gateNav.replace(again);
    EXPECT_EQ(slot->content(), again);
    EXPECT_FALSE(editor->isOpen());
}

TEST_F(NavigatorFixture, ContinuationAfterTheScreenClosedDoesNotRun)
{
    auto *screen = new Screen;
    auto t = nav.push(screen);
    bool before = false, after = false;
    // The screen closes while this coroutine sleeps. The guard notices it, and the macro leaves
    // the coroutine before the next line can touch a closed screen.
    launch(screen, [&, screen]() -> QCoro::Task<> {
        Guard guard(screen);
        before = true;
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        KORVANE_RETURN_IF_GONE(guard);
        after = true;
    });
    EXPECT_TRUE(before);
    nav.pop();
    // Well past the 50 ms sleep, so the coroutine had its chance to go on; a shorter spin would
    // prove nothing.
    korvane::test::spin(120);
    EXPECT_FALSE(after);

    // A closed screen starts nothing, and a thrown error stays inside the task.
    bool started = false;
    launch(screen, [&]() -> QCoro::Task<> {
        started = true;
        co_return;
    });
    EXPECT_FALSE(started);
    // The throw comes after a wait, so it is raised from the loop and not inside launch(). The
    // test passes if nothing escapes from the spin below.
    launch(base, []() -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw std::runtime_error("boom");
    });
    korvane::test::spin(30);
}

TEST_F(NavigatorFixture, ClosingRunsOwnedCleanupsOnce)
{
    auto *screen = new Screen;
    auto t = nav.push(screen);
    int runs = 0;
    // The timer has no parent, so only own() makes the screen responsible for deleting it.
    auto *timer = new QTimer;
    QPointer<QTimer> timerGuard(timer);
    screen->own([&] { ++runs; });
    screen->own(timer);
    nav.pop();
    // The pop has already closed the screen. Closing it again must not run the cleanups a second
    // time.
    screen->closeScreen();
    EXPECT_EQ(runs, 1);
    // Checked without running the loop, so the owned object has to be deleted during the closing
    // and not later.
    EXPECT_TRUE(timerGuard.isNull());
}

}  // namespace

TEST_F(NavigatorFixture, ABarShownBeforeAScreenClosesStaysInFront)
{
    // The navigator must be on display, since childAt() passes over hidden widgets and isVisible()
    // needs a shown window.
    nav.show();
    auto *second = new Screen;
    auto t = nav.push(second);
    Q_UNUSED(t);
    showMessage(second, QStringLiteral("Saved!"));
    nav.pop();
    // Stacking is checked after posted events have run, so that late work from the closing is
    // covered too.
    QCoreApplication::processEvents();
    QWidget *bar = nav.findChild<QWidget *>(QStringLiteral("toolkitMessageBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    // Null when nothing lies at that point. The check then fails and its message says "none".
    QWidget *front = nav.childAt(bar->geometry().center());
    EXPECT_TRUE(front == bar || bar->isAncestorOf(front)) << (front ? front->metaObject()->className() : "none");

    // Pushing a screen over a bar keeps it in front too.
    auto t2 = nav.push(new Screen);
    Q_UNUSED(t2);
    QCoreApplication::processEvents();
    front = nav.childAt(bar->geometry().center());
    EXPECT_TRUE(front == bar || bar->isAncestorOf(front)) << (front ? front->metaObject()->className() : "none");
}
