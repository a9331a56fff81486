#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "PrintingPlugin"; channel "korvane/printing".
VEYRA_PLUGIN_EXPORT void PrintingPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
