// A stand-in plug-in library: one registration function that records the
// registrar it was given. STAND_IN_PLUGIN names the plug-in and
// STAND_IN_PLUGIN_HEADER its real header.
#include STAND_IN_PLUGIN_HEADER

#include "trace.h"

#define STAND_IN_STRINGIFY2(x) #x
#define STAND_IN_STRINGIFY(x) STAND_IN_STRINGIFY2(x)
#define STAND_IN_CONCAT2(a, b) a##b
#define STAND_IN_CONCAT(a, b) STAND_IN_CONCAT2(a, b)

extern "C" void STAND_IN_CONCAT(STAND_IN_PLUGIN, RegisterWithRegistrar)(VeyraDesktopPluginRegistrarRef registrar)
{
    StandInTrace("plugin %s %p", STAND_IN_STRINGIFY(STAND_IN_PLUGIN), static_cast<void *>(registrar));
}
