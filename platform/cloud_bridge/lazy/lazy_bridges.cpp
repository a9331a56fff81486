// The four cloud bridges as the program registers them: their channels at
// once, and their handlers, with the backend and the libraries it needs (Qt
// Network, SQLite, libsodium), from cloud_bridge_handlers when the first
// message on any of the channels arrives. The library is loaded once for the
// process; each messenger gets its own bridges. Messages are handled on the UI
// thread one after the other, so those queued behind the first are handled,
// in their order, once it has loaded.
//
// The first message arrives once the application module runs, after the
// first frame: nothing of the library is loaded before the window is shown.
#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/lazy/bridge_handlers.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "cloud/types.h"
#include "cloud/wire.h"
#include "deployment/deployment_settings.h"
#include "plugins/library_beside.h"
#include "veyra/plugin.h"

#include <QPointer>

namespace {

using cloud::bridge::Handlers;
using veyra::MethodCall;
using veyra::MethodResult;
using veyra::Value;

struct Library {
    cloud::bridge::AttachFunction attach = nullptr;
    QString failure;
};

const Library &library()
{
    static const Library loaded = [] {
        Library l;
        // The library lies beside the engine's core library.
        l.attach = reinterpret_cast<cloud::bridge::AttachFunction>(korvane::plugins::symbolBeside(
            reinterpret_cast<const void *>(&VeyraDesktopPluginRegistrarGetMessenger), KORVANE_CLOUD_BRIDGE_HANDLERS,
            cloud::bridge::kAttachSymbol));
        if (!l.attach) {
            QString why = QStringLiteral(KORVANE_CLOUD_BRIDGE_HANDLERS);
#ifndef _WIN32
            if (const char *error = dlerror())
                why = QString::fromLocal8Bit(error);
#endif
            l.failure = QStringLiteral("The cloud services could not be loaded (%1).").arg(why);
        }
        return l;
    }();
    return loaded;
}

const QString kErrorCode = QStringLiteral("backend-unavailable");

// The bridges of one messenger: a child of it, found by its name.
class LazyBridges : public QObject {
public:
    static LazyBridges *of(veyra::BinaryMessenger *messenger)
    {
        const QString name = QStringLiteral("korvane-lazy-cloud-bridges");
        if (auto *found = messenger->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
            return static_cast<LazyBridges *>(found);
        auto *bridges = new LazyBridges(messenger);
        bridges->setObjectName(name);
        return bridges;
    }

    // The handlers, attached on the first call; nullptr when the library is missing.
    const Handlers *handlers()
    {
        if (!attached_) {
            attached_ = true;
            if (const auto attach = library().attach)
                attach(messenger_, korvane::deploymentSettings(), handlers_);
        }
        return library().attach ? &handlers_ : nullptr;
    }

private:
    explicit LazyBridges(veyra::BinaryMessenger *messenger) : QObject(messenger), messenger_(messenger) {}

    veyra::BinaryMessenger *messenger_;
    bool attached_ = false;
    Handlers handlers_;
};

// A channel's handler that passes each call on to the loaded one.
veyra::MethodCallHandler forwarding(veyra::BinaryMessenger *messenger, veyra::MethodCallHandler Handlers::*which)
{
    QPointer<LazyBridges> bridges = LazyBridges::of(messenger);
    return [bridges, which](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        const Handlers *handlers = bridges ? bridges->handlers() : nullptr;
        if (handlers && handlers->*which)
            (handlers->*which)(call, std::move(result));
        else
            result->error(kErrorCode, library().failure);
    };
}

class ForwardingStream : public veyra::StreamHandler {
public:
    explicit ForwardingStream(veyra::BinaryMessenger *messenger) : bridges_(LazyBridges::of(messenger)) {}

    std::optional<veyra::ChannelError> onListen(const Value &arguments, std::shared_ptr<veyra::EventSink> sink) override
    {
        const Handlers *handlers = bridges_ ? bridges_->handlers() : nullptr;
        if (!handlers || !handlers->authState)
            return veyra::ChannelError{kErrorCode, library().failure, {}};
        return handlers->authState->onListen(arguments, std::move(sink));
    }

    void onCancel(const Value &arguments) override
    {
        const Handlers *handlers = bridges_ ? bridges_->handlers() : nullptr;
        if (handlers && handlers->authState)
            handlers->authState->onCancel(arguments);
    }

private:
    QPointer<LazyBridges> bridges_;
};

veyra::BinaryMessenger *messengerOf(VeyraDesktopPluginRegistrarRef registrar)
{
    return veyra::toRegistrar(registrar)->messenger();
}

}  // namespace

extern "C" void CloudDocumentsPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    cloud::registerCloudExtensions();
    veyra::BinaryMessenger *messenger = messengerOf(registrar);
    veyra::MethodChannel(messenger, cloud::wire::kDocumentsChannel)
        .setMethodCallHandler(forwarding(messenger, &Handlers::documents));
}

extern "C" void CloudAuthPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::BinaryMessenger *messenger = messengerOf(registrar);
    veyra::MethodChannel(messenger, cloud::bridge::kAuthChannel)
        .setMethodCallHandler(forwarding(messenger, &Handlers::auth));
    veyra::EventChannel(messenger, cloud::bridge::kAuthStateChannel)
        .setStreamHandler(std::make_shared<ForwardingStream>(messenger));
}

extern "C" void CloudAppPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::BinaryMessenger *messenger = messengerOf(registrar);
    veyra::MethodChannel(messenger, cloud::bridge::kAppChannel)
        .setMethodCallHandler(forwarding(messenger, &Handlers::app));
}

extern "C" void CloudStoragePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::BinaryMessenger *messenger = messengerOf(registrar);
    veyra::MethodChannel(messenger, cloud::bridge::kStorageChannel)
        .setMethodCallHandler(forwarding(messenger, &Handlers::storage));
}
