#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "PdfViewerPlugin"; channel "korvane/pdf_viewer".
VEYRA_PLUGIN_EXPORT void PdfViewerPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
