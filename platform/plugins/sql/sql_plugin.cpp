#include "sql_plugin.h"
#include "veyra/plugin.h"

extern "C" void SqlDatabasePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane/sql"));
}
