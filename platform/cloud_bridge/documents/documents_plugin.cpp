#include "documents_plugin.h"
#include "veyra/plugin.h"

extern "C" void CloudDocumentsPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane.cloud/documents"));
}
