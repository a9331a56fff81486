#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "PdfViewerPlugin"; channel "korvane/pdf_viewer".
VEYRA_EXPORT void PdfViewerPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif
