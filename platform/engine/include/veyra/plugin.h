#pragma once
// What a plug-in's registration function works with.

#include "veyra/engine.h"

namespace veyra {

inline PluginRegistrar *toRegistrar(VeyraDesktopPluginRegistrarRef r) { return reinterpret_cast<PluginRegistrar *>(r); }
inline BinaryMessenger *toMessenger(VeyraDesktopMessengerRef m) { return reinterpret_cast<BinaryMessenger *>(m); }

}  // namespace veyra

namespace veyra {

// Registers a channel whose every call answers "not implemented"; the
// registration of a plug-in whose native part is not there yet.
inline void registerUnimplementedChannel(PluginRegistrar *registrar, const QString &channel)
{
    MethodChannel(registrar->messenger(), channel)
        .setMethodCallHandler(
            [](const MethodCall &, std::shared_ptr<MethodResult> result) { result->notImplemented(); });
}

}  // namespace veyra
