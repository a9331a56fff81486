// The C interface over veyra::Engine: the calls that need no view.
#include "veyra/engine.h"

#include <cstdio>
#include <iostream>

extern "C" {

bool VeyraDesktopEngineDestroy(VeyraDesktopEngineRef engine)
{
    // Deleting null does nothing, so a null engine also yields true. An engine handed to a view
    // controller must not come here as well: destroying the controller deletes it.
    delete engine;
    return true;
}

VeyraDesktopMessengerRef VeyraDesktopEngineGetMessenger(VeyraDesktopEngineRef engine)
{
    return engine ? reinterpret_cast<VeyraDesktopMessengerRef>(engine->platformMessenger()) : nullptr;
}

VeyraDesktopPluginRegistrarRef VeyraDesktopEngineGetPluginRegistrar(VeyraDesktopEngineRef engine, const char *name)
{
    if (!engine || !name)
        return nullptr;
    return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine->registrar(QString::fromUtf8(name)));
}

void VeyraDesktopEngineSetNextFrameCallback(VeyraDesktopEngineRef engine, VeyraDesktopNextFrameCallback cb,
                                            void *user_data)
{
    if (!engine)
        return;
    // A null callback becomes an empty std::function. Wrapped in the lambda below it would look
    // set, and the next frame would call through a null pointer.
    if (!cb) {
        engine->setNextFrameCallback({});
        return;
    }
    engine->setNextFrameCallback([cb, user_data] { cb(user_data); });
}

VeyraDesktopMessengerRef VeyraDesktopPluginRegistrarGetMessenger(VeyraDesktopPluginRegistrarRef registrar)
{
    if (!registrar)
        return nullptr;
    return reinterpret_cast<VeyraDesktopMessengerRef>(
        reinterpret_cast<veyra::PluginRegistrar *>(registrar)->messenger());
}

void VeyraDesktopResyncOutputStreams(void)
{
    std::ios::sync_with_stdio(true);
    // Clears failure bits left by earlier writes; while they are set, the stream discards all
    // further output.
    std::cout.clear();
    std::cerr.clear();
}

}  // extern "C"
