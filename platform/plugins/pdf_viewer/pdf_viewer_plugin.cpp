#include "plugins/pdf_viewer_plugin.h"
#include "plugins/library_beside.h"
#include "veyra/plugin.h"

// The channel is registered at once; the documents' work and the PDF library
// it needs (pdf_viewer_worker.cpp) are loaded with the first call.

namespace {

using Handle = void (*)(const veyra::MethodCall &, std::shared_ptr<veyra::MethodResult>);

Handle worker()
{
    static const Handle handle = reinterpret_cast<Handle>(
        // The library lies beside the engine's core library.
        korvane::plugins::symbolBeside(reinterpret_cast<const void *>(&VeyraDesktopPluginRegistrarGetMessenger),
                                       KORVANE_PDF_VIEWER_WORKER, "PdfViewerWorkerHandle"));
    return handle;
}

}  // namespace

extern "C" void PdfViewerPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::MethodChannel(veyra::toRegistrar(registrar)->messenger(), QStringLiteral("korvane/pdf_viewer"))
        .setMethodCallHandler([](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
            if (const Handle handle = worker())
                handle(call, std::move(result));
            else
                result->error(QStringLiteral("unavailable"), QStringLiteral("The PDF library could not be loaded"));
        });
}
