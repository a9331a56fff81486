#include "pdf_viewer_plugin.h"
#include "veyra/plugin.h"

extern "C" void PdfViewerPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane/pdf_viewer"));
}
