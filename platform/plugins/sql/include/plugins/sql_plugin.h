#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "SqlDatabasePlugin"; channel "korvane/sql".
VEYRA_PLUGIN_EXPORT void SqlDatabasePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
