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

    // Takes the module of the given properties and what its entry is given;
    // false (with errorString) when the module's file is missing. The module
    // itself is loaded once the view has drawn its first frame.
    bool setModule(const VeyraDesktopEngineProperties &p);
    QString errorString() const { return error_; }

    MessageLink *link() const { return link_.get(); }
    BinaryMessenger *appMessenger() const { return link_->app(); }
    BinaryMessenger *platformMessenger() const { return link_->platform(); }

    PluginRegistrar *registrar(const QString &pluginName);
    // Names in the order they were first asked for.
    QStringList registrarNames() const { return registrarOrder_; }

    void setNextFrameCallback(std::function<void()> cb);
    void reloadSystemFonts();

    // Creates the root view. The module is loaded and its entry run in it once,
    // in the loop's turn after the first frame (or, when no frame is asked for,
    // after the loop's first turn). A module that cannot be loaded or has no
    // entry is logged and ends the program with exit code 1.
    QWidget *createView(int width, int height);
    QWidget *view() const;
    void forceRedraw();

    // The engine a plug-in or module was started with, if any.
    static Engine *fromMessenger(BinaryMessenger *m);

private:
    friend class RootView;
    void frameDrawn();
    void moduleDue();
    void startModule();
    void runEntry();

    std::unique_ptr<MessageLink> link_;
    std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
    QStringList registrarOrder_;
    std::function<void()> nextFrame_;
    enum class ModuleState { None, Waiting, Due, Started };
    ModuleState moduleState_ = ModuleState::None;
    bool redrawAsked_ = false;
    QString modulePath_;
    QByteArray entryName_;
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
