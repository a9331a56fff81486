#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "CloudStoragePlugin"; channel "korvane.cloud/storage".
VEYRA_PLUGIN_EXPORT void CloudStoragePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
