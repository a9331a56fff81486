/*
 * These tests drive an engine and its view: a redraw is asked for, the event loop runs, and then a
 * frame callback, a paint count or properties on the view are checked. The test module's entry
 * leaves its run count and its context as properties of the view, which is how the tests see that
 * it ran and what it was given. Other cases cover registrar names and creation that must fail with
 * null.
 */
#include "test_loop.h"
#include "veyra/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

using korvane::test::spin;
using korvane::test::waitFor;

TEST(EngineView, NextFrameCallbackFiresOnceAfterTheFrame)
{
    veyra::Engine engine;
    QWidget window;
    QWidget *view = engine.createView(320, 200);
    view->setParent(&window);
    int frames = 0;
    engine.setNextFrameCallback([&] { ++frames; });
    engine.forceRedraw();  // window hidden: drawn offscreen
    ASSERT_TRUE(waitFor([&] { return frames == 1; }));
    // The callback was used up by the first frame. This redraw and the paint caused by showing the
    // window must leave the count at 1.
    engine.forceRedraw();
    window.show();
    spin(100);
    EXPECT_EQ(frames, 1);

    // A new callback sees the next real paint of the shown view.
    engine.setNextFrameCallback([&] { ++frames; });
    engine.forceRedraw();
    EXPECT_TRUE(waitFor([&] { return frames == 2; }));
}

TEST(EngineView, HiddenFrameDrawsTheWholeView)
{
    // The offscreen frame is drawn in bands; a child in the last, partial one
    // (the view is 3 bands and 8 lines tall) is drawn too.
    struct Child : QWidget {
        using QWidget::QWidget;
        int paints = 0;
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    veyra::Engine engine;
    QWidget window;
    QWidget *view = engine.createView(320, 200);
    view->setParent(&window);
    auto *child = new Child(view);
    child->setGeometry(10, 194, 50, 4);
    bool drawn = false;
    engine.setNextFrameCallback([&] { drawn = true; });
    engine.forceRedraw();
    ASSERT_TRUE(waitFor([&] { return drawn; }));
    EXPECT_GE(child->paints, 1);
}

TEST(EngineView, RegistrarsAreKeptByNameInFirstRequestOrder)
{
    veyra::Engine engine;
    auto *a = engine.registrar("A");
    engine.registrar("B");
    // Asking again for a known name returns the same object and adds no second entry to the list.
    EXPECT_EQ(engine.registrar("A"), a);
    EXPECT_EQ(engine.registrarNames(), (QStringList{"A", "B"}));
    EXPECT_EQ(a->messenger(), engine.platformMessenger());
}

TEST(EngineView, CreationFailsWithoutAModule)
{
    VeyraDesktopEngineProperties p{};
    // Held in a named variable because module_path is a bare pointer into it and must stay valid
    // during the create call.
    const std::u16string missing = u"/nonexistent/app.so";
    p.module_path = missing.c_str();
    EXPECT_EQ(VeyraDesktopEngineCreate(&p), nullptr);
    EXPECT_EQ(VeyraDesktopViewControllerCreate(100, 100, nullptr), nullptr);
}

namespace {
// Properties of an engine on the test module, with entry arguments a, "", c.
struct ModuleProperties {
    // The structure from get() points into these members, so this object must outlive every use of
    // that structure.
    std::u16string module = QStringLiteral(ENGINE_TEST_MODULE).toStdU16String();
    std::u16string assets = u"assets";
    const char *arguments[3] = {"a", "", "c"};
    VeyraDesktopEngineProperties get()
    {
        VeyraDesktopEngineProperties p{};
        p.module_path = module.c_str();
        p.assets_path = assets.c_str();
        p.entry_argument_count = 3;
        p.entry_arguments = arguments;
        return p;
    }
};
// An unset property reads as an invalid QVariant, whose toInt() is 0, so this is 0 until the entry
// has run.
int entryRuns(const QWidget *view) { return view->property("entryRuns").toInt(); }
}  // namespace

TEST(EngineView, ModuleRunsOnceAfterTheFirstFrameWithItsContext)
{
    ModuleProperties props;
    veyra::Engine engine;
    ASSERT_TRUE(engine.setModule(props.get()));
    QWidget window;
    QWidget *view = engine.createView(320, 200);
    view->setParent(&window);
    // Starts at -1 so that a callback that never ran cannot be mistaken for one that ran before
    // the entry and saw 0.
    int runsAtFrame = -1;
    engine.setNextFrameCallback([&] { runsAtFrame = entryRuns(view); });
    engine.forceRedraw();
    ASSERT_TRUE(waitFor([&] { return entryRuns(view) == 1; }));
    EXPECT_EQ(runsAtFrame, 0);  // the frame came first

    // Later frames do not run the entry again.
    window.show();
    engine.forceRedraw();
    spin(100);
    EXPECT_EQ(entryRuns(view), 1);
    // The empty argument in the middle must keep its place and not be dropped.
    EXPECT_EQ(view->property("entryArguments").toStringList(), (QStringList{"a", "", "c"}));
    // The assets path was given as the relative "assets" and must reach the module resolved
    // against the program's own folder, not the current directory.
    EXPECT_EQ(view->property("entryAssets").toString(),
              QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("assets"));
    EXPECT_EQ(view->property("entryMessenger").value<quintptr>(), quintptr(engine.appMessenger()));
}

TEST(EngineView, ModuleRunsWithoutAFrameAskedFor)
{
    ModuleProperties props;
    veyra::Engine engine;
    ASSERT_TRUE(engine.setModule(props.get()));
    // Without a parent widget nothing else deletes this view. It is declared after the engine, so
    // it is destroyed before it.
    std::unique_ptr<QWidget> view(engine.createView(320, 200));
    EXPECT_EQ(entryRuns(view.get()), 0);  // never inside createView
    ASSERT_TRUE(waitFor([&] { return entryRuns(view.get()) == 1; }));
    spin(50);
    EXPECT_EQ(entryRuns(view.get()), 1);
}
