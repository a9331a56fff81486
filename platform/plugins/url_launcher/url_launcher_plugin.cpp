#include "url_launcher_plugin.h"
#include "veyra/plugin.h"

extern "C" void UrlLauncherPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane/url_launcher"));
}
