#include "printing_plugin.h"
#include "veyra/plugin.h"

extern "C" void PrintingPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane/printing"));
}
