#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "PrintingPlugin"; channel "korvane/printing".
VEYRA_PLUGIN_EXPORT void PrintingPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif

// Test seams, for builds with Qt.
#if defined(__cplusplus) && __has_include(<QString>)

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPrinter;

namespace korvane::printing {
// One print job as the dialog would have printed it.
struct CapturedJob {
    QString name;
    QPageLayout layout;
    QByteArray pdf;
};
// Tests: jobs go to the function instead of a dialog and a printer; empty restores them.
using JobCapture = std::function<void(const CapturedJob &)>;
VEYRA_EXPORT void setJobCaptureForTesting(JobCapture capture);

// Draws every page of the PDF onto the printer, one printer page each, and
// returns the number of pages printed (0 when the bytes are not a PDF or
// the printer cannot be painted on). Safe off the UI thread.
VEYRA_EXPORT int printPdf(const QByteArray &pdf, QPrinter &printer);
}  // namespace korvane::printing
#endif
