// The C interface over veyra::Engine: the application object and the view.
#include "veyra/engine.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

using veyra::Engine;

// Owns its engine: destroying the controller deletes both.
struct VeyraDesktopViewControllerState {
    VeyraDesktopEngineState *engine;
};

namespace {
// When the host has no application object of its own, the engine makes one.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, so these must be static,
    // not locals.
    static int argc = 1;
    static char name[] = "korvane_desk";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
}  // namespace

extern "C" {

VeyraDesktopEngineRef VeyraDesktopEngineCreate(const VeyraDesktopEngineProperties *properties)
{
    if (!properties)
        return nullptr;
    // Has to precede setModule, which resolves relative paths through applicationDirPath() and so
    // needs an application object.
    ensureApplication();
    auto state = std::make_unique<VeyraDesktopEngineState>();
    // On failure the unique_ptr frees the engine and the caller gets only null; the reason goes to
    // stderr.
    if (!state->setModule(*properties)) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(state->errorString()));
        return nullptr;
    }
    return state.release();
}

void VeyraDesktopEngineReloadSystemFonts(VeyraDesktopEngineRef engine)
{
    if (engine)
        engine->reloadSystemFonts();
}

VeyraDesktopViewControllerRef VeyraDesktopViewControllerCreate(int width, int height, VeyraDesktopEngineRef engine)
{
    if (!engine)
        return nullptr;
    // The controller takes the engine over whatever happens: if the view cannot be made, the
    // engine is deleted and the caller's handle is dead. Only a null engine leaves nothing to own.
    if (!engine->createView(width, height)) {
        delete engine;
        return nullptr;
    }
    return new VeyraDesktopViewControllerState{engine};
}

void VeyraDesktopViewControllerDestroy(VeyraDesktopViewControllerRef controller)
{
    if (!controller)
        return;
    // The view goes with the engine, so handles obtained from GetEngine and GetView are invalid
    // afterwards.
    delete controller->engine;
    delete controller;
}

VeyraDesktopEngineRef VeyraDesktopViewControllerGetEngine(VeyraDesktopViewControllerRef controller)
{
    return controller ? controller->engine : nullptr;
}

VeyraDesktopViewRef VeyraDesktopViewControllerGetView(VeyraDesktopViewControllerRef controller)
{
    if (!controller)
        return nullptr;
    return reinterpret_cast<VeyraDesktopViewRef>(controller->engine->view());
}

void VeyraDesktopViewControllerForceRedraw(VeyraDesktopViewControllerRef controller)
{
    if (controller)
        controller->engine->forceRedraw();
}

bool VeyraDesktopViewControllerHandleTopLevelWindowProc(VeyraDesktopViewControllerRef, VeyraNativeWindow, unsigned int,
                                                        uintptr_t, intptr_t, intptr_t *)
{
    // Qt delivers its own window events; no plug-in claims top-level messages here.
    return false;
}

VeyraNativeWindow VeyraDesktopViewGetHWND(VeyraDesktopViewRef view)
{
#ifdef _WIN32
    // On Windows winId() gives the real window handle, creating the native window if needed.
    // Elsewhere the handle is just the QWidget pointer and means nothing to the window system.
    auto *w = reinterpret_cast<QWidget *>(view);
    return w ? reinterpret_cast<VeyraNativeWindow>(w->winId()) : nullptr;
#else
    return reinterpret_cast<VeyraNativeWindow>(view);
#endif
}

unsigned int VeyraDesktopGetDpiForMonitor(void *)
{
    // The monitor argument is ignored and the primary screen answers for all: a ratio of 1.5 gives
    // 144. Without a GUI application or a screen the result is 96.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *s = app->primaryScreen())
            return unsigned(qRound(96.0 * s->devicePixelRatio()));
    return 96;
}

}  // extern "C"
