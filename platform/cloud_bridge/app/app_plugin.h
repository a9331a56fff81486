#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "CloudAppPlugin"; channel "korvane.cloud/app".
VEYRA_PLUGIN_EXPORT void CloudAppPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
