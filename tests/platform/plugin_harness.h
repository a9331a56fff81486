/*
 * Registers the plug-ins on one engine and then hands its messenger to the client functions, so
 * that calls made through them reach these plug-ins. The clients take their messenger through a
 * free function and not per object, so two harnesses should not be alive together.
 */
#pragma once
// An engine with the five outside plug-ins registered and the application's
// clients connected to it, as at start-up.

#include "plugins/file_selection_plugin.h"
#include "plugins/pdf_viewer_plugin.h"
#include "plugins/plugin_clients.h"
#include "plugins/printing_plugin.h"
#include "plugins/sql_plugin.h"
#include "plugins/url_launcher_plugin.h"
#include "veyra/engine.h"

struct PluginHarness {
    PluginHarness()
    {
        auto reg = [this](const char *name) {
            return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QString::fromLatin1(name)));
        };
        FileSelectionPluginRegisterWithRegistrar(reg("FileSelectionPlugin"));
        PrintingPluginRegisterWithRegistrar(reg("PrintingPlugin"));
        SqlDatabasePluginRegisterWithRegistrar(reg("SqlDatabasePlugin"));
        PdfViewerPluginRegisterWithRegistrar(reg("PdfViewerPlugin"));
        UrlLauncherPluginRegisterWithRegistrar(reg("UrlLauncherPlugin"));
        korvane::plugins::setMessenger(engine.appMessenger());
    }
    // This body runs before the engine member is destroyed, so the clients drop the messenger
    // while it still exists.
    ~PluginHarness() { korvane::plugins::setMessenger(nullptr); }
    veyra::Engine engine;
};
