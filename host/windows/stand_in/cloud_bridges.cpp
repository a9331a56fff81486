// Stand-ins for the four cloud bridge plug-ins that the program links in and
// exports (the real bridges need Qt).
#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "trace.h"

namespace {
void Record(const char *name, VeyraDesktopPluginRegistrarRef registrar)
{
    StandInTrace("plugin %s %p", name, static_cast<void *>(registrar));
}
}  // namespace

extern "C" {
void CloudDocumentsPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef r) { Record("CloudDocumentsPlugin", r); }
void CloudAuthPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef r) { Record("CloudAuthPlugin", r); }
void CloudAppPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef r) { Record("CloudAppPlugin", r); }
void CloudStoragePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef r) { Record("CloudStoragePlugin", r); }
}
