// Shared by both hosts: the nine plug-ins in their fixed order.
#include "plugin_registrant.h"

#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "plugins/file_selection_plugin.h"
#include "plugins/pdf_viewer_plugin.h"
#include "plugins/printing_plugin.h"
#include "plugins/sql_plugin.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "plugins/url_launcher_plugin.h"

// Paired by index with the functions in RegisterAllPlugins: entry 2, CloudAuthPlugin, goes with
// CloudAuthPluginRegisterWithRegistrar. A reordering must be made in both lists.
const char *const kPluginRegistrarNames[9] = {
    "CloudDocumentsPlugin", "FileSelectionPlugin", "CloudAuthPlugin", "CloudAppPlugin",    "CloudStoragePlugin",
    "PrintingPlugin",       "SqlDatabasePlugin",   "PdfViewerPlugin", "UrlLauncherPlugin",
};

void RegisterAllPlugins(VeyraDesktopEngineRef engine)
{
    using RegisterFn = void (*)(VeyraDesktopPluginRegistrarRef);
    // The size is fixed at 9, so a missing entry would compile as a null pointer and be called by
    // the loop below.
    static const RegisterFn functions[9] = {
        CloudDocumentsPluginRegisterWithRegistrar, FileSelectionPluginRegisterWithRegistrar,
        CloudAuthPluginRegisterWithRegistrar,      CloudAppPluginRegisterWithRegistrar,
        CloudStoragePluginRegisterWithRegistrar,   PrintingPluginRegisterWithRegistrar,
        SqlDatabasePluginRegisterWithRegistrar,    PdfViewerPluginRegisterWithRegistrar,
        UrlLauncherPluginRegisterWithRegistrar,
    };
    // Each plug-in gets the registrar the engine keeps under its own name. The bound has to follow
    // both arrays when a plug-in is added or removed.
    for (int i = 0; i < 9; ++i)
        functions[i](VeyraDesktopEngineGetPluginRegistrar(engine, kPluginRegistrarNames[i]));
}
