#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "FileSelectionPlugin"; channel "korvane/file_selection".
VEYRA_PLUGIN_EXPORT void FileSelectionPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
