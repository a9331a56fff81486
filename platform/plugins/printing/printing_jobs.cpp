#include "plugins/printing_plugin.h"
#include "veyra/plugin.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QThreadPool>

// The printing plug-in's work, loaded with its channel's first call.
// Method "layoutPdf" {jobId, name, format?} answers true once the document was
// printed and false when the dialog was cancelled or nothing could be printed.
// Between the dialog and the printing, the plug-in asks the application for
// the document with "onLayout" {jobId, format} on the same channel, answered
// with the PDF bytes. A format is {width, height, marginTop, marginRight,
// marginBottom, marginLeft} in points; A4 portrait when none is given.

namespace korvane::printing {

namespace {
const QString kChannel = QStringLiteral("korvane/printing");

JobCapture &capture()
{
    static JobCapture c;
    return c;
}

QPageLayout layoutOf(const veyra::Value &format)
{
    const double w = format[QStringLiteral("width")].toDouble();
    const double h = format[QStringLiteral("height")].toDouble();
    const QMarginsF margins(
        format[QStringLiteral("marginLeft")].toDouble(), format[QStringLiteral("marginTop")].toDouble(),
        format[QStringLiteral("marginRight")].toDouble(), format[QStringLiteral("marginBottom")].toDouble());
    if (w <= 0 || h <= 0)
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const bool landscape = w > h;
    const QPageSize size(landscape ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Point);
}

veyra::Value formatOf(const QPageLayout &layout)
{
    const QSizeF full = layout.fullRect(QPageLayout::Point).size();
    const QMarginsF m = layout.margins(QPageLayout::Point);
    return veyra::ValueMap{{QStringLiteral("width"), full.width()},      {QStringLiteral("height"), full.height()},
                           {QStringLiteral("marginTop"), m.top()},       {QStringLiteral("marginRight"), m.right()},
                           {QStringLiteral("marginBottom"), m.bottom()}, {QStringLiteral("marginLeft"), m.left()}};
}

struct Job {
    qint64 id = 0;
    QString name;
    std::unique_ptr<QPrinter> printer;
    std::shared_ptr<veyra::MethodResult> result;
    veyra::BinaryMessenger *messenger = nullptr;
};

// Asks the application for the bytes, then prints or captures them.
void layoutAndPrint(std::shared_ptr<Job> job)
{
    const QPageLayout layout = job->printer->pageLayout();
    veyra::MethodChannel(job->messenger, kChannel)
        .invokeMethod(QStringLiteral("onLayout"),
                      veyra::ValueMap{{QStringLiteral("jobId"), job->id}, {QStringLiteral("format"), formatOf(layout)}},
                      [job, layout](const veyra::MethodResponse &response) {
                          if (!response.ok()) {
                              job->result->error(QStringLiteral("layout-failed"), response.error.what());
                              return;
                          }
                          const QByteArray pdf = response.result.toBytes();
                          if (pdf.isEmpty()) {
                              job->result->success(false);
                              return;
                          }
                          if (capture()) {
                              capture()(CapturedJob{job->name, layout, pdf});
                              job->result->success(true);
                              return;
                          }
                          // Painting onto a printer is allowed off the UI thread.
                          QThreadPool::globalInstance()->start(
                              [job, pdf] { job->result->success(printPdf(pdf, *job->printer) > 0); });
                      });
}

void startJob(veyra::PluginRegistrar *registrar, const veyra::Value &args, std::shared_ptr<veyra::MethodResult> result)
{
    auto job = std::make_shared<Job>();
    job->id = args[QStringLiteral("jobId")].toInt();
    job->name = args[QStringLiteral("name")].toString(QStringLiteral("document.pdf"));
    job->result = std::move(result);
    job->messenger = registrar->messenger();
    job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->printer->setDocName(job->name);
    job->printer->setPageLayout(layoutOf(args[QStringLiteral("format")]));
    // The PDF brings its own margins: its pages cover the whole paper.
    job->printer->setFullPage(true);

    if (capture()) {
        layoutAndPrint(job);
        return;
    }
    QWidget *parent = registrar->engine() ? registrar->engine()->view() : nullptr;
    auto *dialog = new QPrintDialog(job->printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(job->name);
    QObject::connect(dialog, &QDialog::finished, dialog, [job](int code) {
        if (code == QDialog::Accepted)
            layoutAndPrint(job);
        else
            job->result->success(false);
    });
    dialog->open();
}
}  // namespace

void setJobCaptureForTesting(JobCapture c) { capture() = std::move(c); }

int printPdf(const QByteArray &pdf, QPrinter &printer)
{
    QPdfDocument document;
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        return 0;
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    // Pages are rendered at up to 300 dots per inch and fitted into the printable area.
    const int dpi = qMin(printer.resolution(), 300);
    int printed = 0;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage())
            break;
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = document.render(page, pixels);
        if (image.isNull())
            continue;
        const QRect target = painter.viewport();
        QSize fitted = image.size().scaled(target.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(target.topLeft(), fitted), image);
        ++printed;
    }
    painter.end();
    return printed;
}

}  // namespace korvane::printing

// The plug-in's channel hands every call here once this library is loaded.
extern "C" VEYRA_PLUGIN_EXPORT void PrintingJobsHandle(veyra::PluginRegistrar *registrar, const veyra::MethodCall &call,
                                                       std::shared_ptr<veyra::MethodResult> result)
{
    if (call.method == QLatin1String("layoutPdf"))
        korvane::printing::startJob(registrar, call.arguments, std::move(result));
    else
        result->notImplemented();
}
