#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "CloudDocumentsPlugin"; channel "korvane.cloud/documents".
VEYRA_PLUGIN_EXPORT void CloudDocumentsPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
