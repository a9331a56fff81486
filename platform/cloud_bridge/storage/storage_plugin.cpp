#include "storage_plugin.h"
#include "veyra/plugin.h"

extern "C" void CloudStoragePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane.cloud/storage"));
}
