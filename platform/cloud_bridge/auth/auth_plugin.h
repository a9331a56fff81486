#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "CloudAuthPlugin"; channel "korvane.cloud/auth".
VEYRA_PLUGIN_EXPORT void CloudAuthPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
