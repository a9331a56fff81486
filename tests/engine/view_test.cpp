#include "test_loop.h"
#include "veyra/engine.h"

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
    engine.forceRedraw();
    window.show();
    spin(100);
    EXPECT_EQ(frames, 1);

    // A new callback sees the next real paint of the shown view.
    engine.setNextFrameCallback([&] { ++frames; });
    engine.forceRedraw();
    EXPECT_TRUE(waitFor([&] { return frames == 2; }));
}

TEST(EngineView, RegistrarsAreKeptByNameInFirstRequestOrder)
{
    veyra::Engine engine;
    auto *a = engine.registrar("A");
    engine.registrar("B");
    EXPECT_EQ(engine.registrar("A"), a);
    EXPECT_EQ(engine.registrarNames(), (QStringList{"A", "B"}));
    EXPECT_EQ(a->messenger(), engine.platformMessenger());
}

TEST(EngineView, CreationFailsWithoutAModule)
{
    VeyraDesktopEngineProperties p{};
    const std::u16string missing = u"/nonexistent/app.so";
    p.module_path = missing.c_str();
    EXPECT_EQ(VeyraDesktopEngineCreate(&p), nullptr);
    EXPECT_EQ(VeyraDesktopViewControllerCreate(100, 100, nullptr), nullptr);
}
