#pragma once
// Print jobs caught in a list in place of the print dialog, with reports
// drawn from the test assets and no browser looked for.

#include "plugins/plugin_clients.h"
#include "plugins/printing_plugin.h"
#include "reports/pdf_conversion.h"
#include "services/assets.h"
#include "veyra/engine.h"

#include <QList>
#include <QString>

namespace korvane::test {

// Registers the printing plug-in on the engine; each job goes to jobs.
inline void catchPrintJobs(veyra::Engine *engine, QList<printing::CapturedJob> &jobs, const QString &assetsFolder)
{
    assets::setFolder(assetsFolder);
    pdf::setBrowserSearchForTesting(pdf::BrowserSearch{});
    PrintingPluginRegisterWithRegistrar(
        reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine->registrar(QStringLiteral("PrintingPlugin"))));
    plugins::setMessenger(engine->appMessenger());
    printing::setJobCaptureForTesting([&jobs](const printing::CapturedJob &job) { jobs.append(job); });
}

// Undoes catchPrintJobs.
inline void stopCatchingPrintJobs()
{
    printing::setJobCaptureForTesting({});
    plugins::setMessenger(nullptr);
    pdf::setBrowserSearchForTesting(std::nullopt);
    assets::setFolder({});
}

}  // namespace korvane::test
