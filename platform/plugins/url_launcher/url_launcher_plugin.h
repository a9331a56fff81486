#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "UrlLauncherPlugin"; channel "korvane/url_launcher".
VEYRA_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
