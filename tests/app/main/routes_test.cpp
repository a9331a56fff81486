// The route registry: registered screens, dialogs and widgets by name, the
// placeholder for names not built yet, and results handed back.
#include "main/routes.h"
#include "test_loop.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"
#include "toolkit/placeholder.h"
#include "toolkit/testing.h"

#include <QDate>
#include <QLabel>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Gives a test an empty registry and a visible navigator with one screen, so first_ can act as the
// widget from which others are opened. The registry is reached through free functions and outlives
// the fixture, so it is cleared before and after; a registration left behind would reach the next
// test.
class Routes : public ::testing::Test {
protected:
    void SetUp() override
    {
        routes::clear();
        nav.resize(800, 600);
        nav.show();
        auto first = nav.push(first_ = new toolkit::Screen);
        Q_UNUSED(first);
    }
    void TearDown() override
    {
        toolkit::testing::clearAnswers();
        routes::clear();
    }

    toolkit::Navigator nav;
    toolkit::Screen *first_ = nullptr;
};

TEST_F(Routes, PlaceholderForNamesNotBuilt)
{
    // An unknown name falls back to the name itself as title. The lessonTitle argument of the
    // second case leaves that page's fixed title alone.
    const struct {
        QString name;
        routes::Args args;
        QString title;
    } cases[] = {
        {routes::kMarketplace, {}, QStringLiteral("වෙලඳපොළ")},
        {routes::kPerformanceAnalytics, {{QStringLiteral("lessonTitle"), QStringLiteral("Cells")}},
         QStringLiteral("ස්වයං කාර්යය දර්ශකය")},
        {QStringLiteral("nowhere.unknown"), {}, QStringLiteral("nowhere.unknown")},
    };
    for (const auto &c : cases) {
        std::unique_ptr<toolkit::Screen> screen(routes::screen(c.name, c.args));
        // A fatal check, because the next line uses the pointer.
        ASSERT_TRUE(qobject_cast<toolkit::PlaceholderPage *>(screen.get())) << c.name.toStdString();
        EXPECT_EQ(screen->title(), c.title);
    }
    // Plain arguments become properties; others do not.
    std::unique_ptr<toolkit::Screen> community(routes::screen(
        routes::kTeachersCommunity, {{QStringLiteral("initialTab"), 1}, {QStringLiteral("list"), QStringList{"x"}}}));
    EXPECT_EQ(community->property("initialTab").toInt(), 1);
    EXPECT_FALSE(community->property("list").isValid());
}

TEST_F(Routes, OpenPushesTheRegisteredScreenAndReturnsItsResult)
{
    QString shown;
    // The factory refers to a local variable and stays registered until TearDown clears the
    // registry, so it must not be called after the test body has ended.
    routes::registerScreen(QStringLiteral("t.page"), [&](const routes::Args &args) {
        shown = args.value<QString>(QStringLiteral("name"));
        auto *page = new toolkit::Screen;
        page->setTitle(shown);
        return page;
    });
    std::optional<int> result;
    // The captures of a coroutine lambda live in the closure and not in the coroutine, so open
    // needs to stay alive while its task is suspended.
    auto open = [&]() -> QCoro::Task<> {
        const routes::Args args{{QStringLiteral("name"), QStringLiteral("A")}};
        result = co_await routes::openFor<int>(first_, QStringLiteral("t.page"), args);
    };
    auto task = open();
    ASSERT_TRUE(test::waitFor([&] { return nav.depth() == 2; }));
    EXPECT_EQ(nav.top()->title(), "A");
    // The value travels from pop to the waiting openFor, which resumes the coroutine and fills
    // result. Until then the task stays suspended and the test drives the event loop with waitFor.
    nav.pop(42);
    ASSERT_TRUE(test::waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);

    // Without a navigator nothing opens and nothing comes back.
    QWidget alone;
    // The page is registered, so the empty result comes from the widget having no navigator above
    // it.
    EXPECT_FALSE(test::runTask(routes::open(&alone, QStringLiteral("t.page"))).has_value());
}

TEST_F(Routes, DialogsAnswerWithTheirResult)
{
    routes::registerDialog(QStringLiteral("t.dialog"), [](const routes::Args &args) {
        auto *dialog = new toolkit::Dialog(args.value<QString>(QStringLiteral("title")));
        dialog->addButton(QStringLiteral("Yes"), std::any(QStringLiteral("picked")));
        return dialog;
    });
    // The answer is queued first because runTask does not return until the dialog has closed. The
    // value must be a QString: std::any gives it back only as the exact type that was stored.
    toolkit::testing::handleNext([](toolkit::Modal *m) { m->close(std::any(QStringLiteral("picked"))); });
    const auto picked = test::runTask(routes::showDialogFor<QString>(first_, QStringLiteral("t.dialog"),
                                                                     {{QStringLiteral("title"), QStringLiteral("T")}}));
    EXPECT_EQ(picked, QStringLiteral("picked"));
    // A dialog not registered answers at once with nothing.
    EXPECT_FALSE(test::runTask(routes::showDialog(first_, QStringLiteral("t.none"))).has_value());
}

TEST_F(Routes, EmbeddedWidgets)
{
    // An unregistered name still gives a widget, though an empty one, so a caller has something to
    // put in its layout.
    std::unique_ptr<QWidget> empty(routes::embed(routes::kDailyReportPreview));
    EXPECT_TRUE(empty->children().isEmpty());
    routes::registerWidget(routes::kDailyReportPreview, [](const routes::Args &args) {
        return new QLabel(args.value<QDate>(QStringLiteral("date")).toString(Qt::ISODate));
    });
    std::unique_ptr<QWidget> preview(
        routes::embed(routes::kDailyReportPreview, {{QStringLiteral("date"), QDate(2025, 6, 10)}}));
    ASSERT_TRUE(qobject_cast<QLabel *>(preview.get()));
    EXPECT_EQ(static_cast<QLabel *>(preview.get())->text(), "2025-06-10");
}

}  // namespace
}  // namespace korvane
