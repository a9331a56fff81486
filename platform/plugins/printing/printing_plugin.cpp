#include "plugins/printing_plugin.h"
#include "plugins/library_beside.h"
#include "veyra/plugin.h"

// The channel is registered at once; the jobs and the print and PDF libraries
// they need (printing_jobs.cpp) are loaded with the first call.

namespace {

using Handle = void (*)(veyra::PluginRegistrar *, const veyra::MethodCall &, std::shared_ptr<veyra::MethodResult>);

Handle jobs()
{
    static const Handle handle = reinterpret_cast<Handle>(
        // The library lies beside the engine's core library.
        korvane::plugins::symbolBeside(reinterpret_cast<const void *>(&VeyraDesktopPluginRegistrarGetMessenger),
                                       KORVANE_PRINTING_JOBS, "PrintingJobsHandle"));
    return handle;
}

}  // namespace

extern "C" void PrintingPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrarRef)
{
    veyra::PluginRegistrar *registrar = veyra::toRegistrar(registrarRef);
    veyra::MethodChannel(registrar->messenger(), QStringLiteral("korvane/printing"))
        .setMethodCallHandler([registrar](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
            if (const Handle handle = jobs())
                handle(registrar, call, std::move(result));
            else
                result->error(QStringLiteral("unavailable"), QStringLiteral("The print library could not be loaded"));
        });
}
