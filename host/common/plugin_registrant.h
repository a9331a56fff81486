#pragma once
#include "veyra_desktop.h"

// Registers the nine native plug-ins with the engine, in their fixed order.
void RegisterAllPlugins(VeyraDesktopEngineRef engine);

// The registrar names in the order RegisterAllPlugins uses them.
extern const char *const kPluginRegistrarNames[9];
