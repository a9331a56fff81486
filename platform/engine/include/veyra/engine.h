#pragma once
// The engine: owns the message link, the plug-in registrars, the loaded
// application module and its root view. The view's part (createView, view,
// forceRedraw, reloadSystemFonts) lives in the veyra_engine library, on Qt
// Widgets; the rest in veyra_core, on Qt Core alone.

#include "veyra/messenger.h"
#include "veyra_desktop.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace veyra {

class Engine;

// What a plug-in's registration is given.
class PluginRegistrar {
public:
    PluginRegistrar(Engine *engine, QString name) : engine_(engine), name_(std::move(name)) {}
    const QString &name() const { return name_; }
    BinaryMessenger *messenger() const;
    Engine *engine() const { return engine_; }

private:
    Engine *engine_;
    QString name_;
};

// What the module's entry receives.
struct ModuleContext {
    BinaryMessenger *messenger;  // the application end of the link
    QWidget *view;               // the root view to build the interface in
    QStringList arguments;       // the entry arguments
    QString assetsPath;
};

using ModuleEntry = void (*)(const ModuleContext *context);

class Engine {
public:
    // An engine without a module, for tests and tools.
    Engine();
    ~Engine();

    // Loads the module of the given properties; false (with errorString) when it cannot.
    bool loadModule(const VeyraDesktopEngineProperties &p);
    QString errorString() const { return error_; }

    MessageLink *link() const { return link_.get(); }
    BinaryMessenger *appMessenger() const { return link_->app(); }
    BinaryMessenger *platformMessenger() const { return link_->platform(); }

    PluginRegistrar *registrar(const QString &pluginName);
    // Names in the order they were first asked for.
    QStringList registrarNames() const { return registrarOrder_; }

    void setNextFrameCallback(std::function<void()> cb);
    void reloadSystemFonts();

    // Creates the root view and runs the module entry in it (queued to the loop).
    QWidget *createView(int width, int height);
    QWidget *view() const;
    void forceRedraw();

    // The engine a plug-in or module was started with, if any.
    static Engine *fromMessenger(BinaryMessenger *m);

private:
    friend class RootView;
    void frameDrawn();
    void runEntry();

    std::unique_ptr<MessageLink> link_;
    std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
    QStringList registrarOrder_;
    std::function<void()> nextFrame_;
    std::unique_ptr<QLibrary> module_;
    ModuleEntry entry_ = nullptr;
    QStringList arguments_;
    QString assetsPath_;
    QPointer<QObject> view_;  // the root view, a QWidget
    QString error_;
};

}  // namespace veyra

// The engine behind the C interface's handle; tests and tools may create one
// directly and pass its address wherever a VeyraDesktopEngineRef is taken.
struct VeyraDesktopEngineState : veyra::Engine {};
