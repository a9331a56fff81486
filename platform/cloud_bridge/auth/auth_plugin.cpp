#include "auth_plugin.h"
#include "veyra/plugin.h"

extern "C" void CloudAuthPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane.cloud/auth"));
}
