#include "file_selection_plugin.h"
#include "veyra/plugin.h"

extern "C" void FileSelectionPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane/file_selection"));
}
