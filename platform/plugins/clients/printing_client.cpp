/*
 * Runs the application's side of a print job, with calls going both ways over one channel.
 * layoutPdf files the caller's layout function under a fresh id and awaits the plug-in's answer;
 * meanwhile the plug-in may send onLayout with that id, and the installed handler finds the
 * function and replies with its bytes. The job table links the two, so the handler has to be
 * installed before a job can be laid out.
 */
#include "plugins/printing_client.h"

#include "plugins/plugin_clients.h"

#include <QHash>

namespace korvane::plugins {

namespace {
const QString kChannel = QString::fromLatin1("korvane/printing");
// Points per centimetre, about 28.35, so the 2 cm margins below come to about 56.7 points.
constexpr double kCm = 72.0 / 2.54;

QHash<qint64, LayoutFunction> &jobs()
{
    static QHash<qint64, LayoutFunction> j;
    return j;
}

veyra::Value toValue(const PageFormat &f)
{
    return veyra::ValueMap{{QString::fromLatin1("width"), f.width},
                           {QString::fromLatin1("height"), f.height},
                           {QString::fromLatin1("marginTop"), f.marginTop},
                           {QString::fromLatin1("marginRight"), f.marginRight},
                           {QString::fromLatin1("marginBottom"), f.marginBottom},
                           {QString::fromLatin1("marginLeft"), f.marginLeft}};
}

// The values are positional: their order has to match PageFormat's own, whereas toValue goes by
// key.
PageFormat fromValue(const veyra::Value &v)
{
    return PageFormat{
        v[QString::fromLatin1("width")].toDouble(),        v[QString::fromLatin1("height")].toDouble(),
        v[QString::fromLatin1("marginTop")].toDouble(),    v[QString::fromLatin1("marginRight")].toDouble(),
        v[QString::fromLatin1("marginBottom")].toDouble(), v[QString::fromLatin1("marginLeft")].toDouble()};
}

// Takes the function by value so that the coroutine keeps it alive across the await, even if
// layoutPdf removes the job meanwhile.
QCoro::Task<> answerLayout(LayoutFunction layout, PageFormat format, std::shared_ptr<veyra::MethodResult> result)
{
    try {
        const QByteArray bytes = co_await layout(format);
        result->success(bytes);
    } catch (const std::exception &e) {
        result->error(QString::fromLatin1("layout-failed"), QString::fromUtf8(e.what()));
    }
}
}  // namespace

PageFormat PageFormat::a4() { return {595.28, 841.89, 2 * kCm, 2 * kCm, 2 * kCm, 2 * kCm}; }
PageFormat PageFormat::a4Landscape() { return {841.89, 595.28, 2 * kCm, 2 * kCm, 2 * kCm, 2 * kCm}; }

QCoro::Task<bool> layoutPdf(QString name, LayoutFunction layout, std::optional<PageFormat> format)
{
    static qint64 nextJob = 1;
    const qint64 id = nextJob++;
    // Filed before the call, since onLayout looks the job up while the call is still awaited.
    jobs().insert(id, std::move(layout));
    veyra::Value args = argument(QString::fromLatin1("jobId"), id);
    args.mapRef().insert(QString::fromLatin1("name"), name);
    if (format)
        args.mapRef().insert(QString::fromLatin1("format"), toValue(*format));
    try {
        const veyra::Value printed = co_await callPlugin(kChannel, QString::fromLatin1("layoutPdf"), args);
        jobs().remove(id);
        co_return printed.toBool();
    } catch (...) {
        // A failed call must drop the entry too, or the function and what it captured would stay
        // in the table.
        jobs().remove(id);
        throw;
    }
}

QCoro::Task<bool> printPdfBytes(QString name, QByteArray bytes)
{
    if (bytes.isEmpty())
        co_return false;
    // Ignores the chosen format: the same bytes go out whatever the paper.
    LayoutFunction layout = [bytes](PageFormat) -> QCoro::Task<QByteArray> {
        QByteArray copy = bytes;  // g++ 12 would move from the capture
        co_return copy;
    };
    auto print = layoutPdf(std::move(name), std::move(layout));
    co_return co_await std::move(print);
}

namespace detail {
void installPrintingHandler(veyra::BinaryMessenger *messenger)
{
    if (!messenger)
        return;
    veyra::MethodChannel(messenger, kChannel)
        .setMethodCallHandler([](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
            if (call.method != QLatin1String("onLayout")) {
                result->notImplemented();
                return;
            }
            const auto it = jobs().constFind(call.arguments[QString::fromLatin1("jobId")].toInt());
            if (it == jobs().constEnd()) {
                result->error(QString::fromLatin1("no-job"), QString::fromLatin1("No print job with that id"));
                return;
            }
            answerLayout(*it, fromValue(call.arguments[QString::fromLatin1("format")]), std::move(result));
        });
}
}  // namespace detail

}  // namespace korvane::plugins
