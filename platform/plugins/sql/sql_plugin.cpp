#include "plugins/sql_plugin.h"
#include "veyra/plugin.h"

// The embedded SQL database is registered for completeness only: the
// application keeps no local database, so every call answers "not implemented".
extern "C" void SqlDatabasePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::registerUnimplementedChannel(veyra::toRegistrar(registrar), QStringLiteral("korvane/sql"));
}
