#include "app_plugin.h"
#include "veyra/plugin.h"

extern "C" void CloudAppPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane.cloud/app"));
}
