/*
 * Answers requests to pick files. The registered handler passes the call to pickFiles, which
 * builds a DialogRequest from the arguments and gives it to the test function, if one is set, or
 * else to a QFileDialog that runs without blocking. Chosen paths go to a thread pool job that
 * describes the files and replies from there, while a cancelled choice is answered directly with
 * null. The reply object is shared because it has to outlive the call that brought it.
 */
#include "plugins/file_selection_plugin.h"
#include "veyra/plugin.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

// Method "pickFiles" {type: "any" | "image" | "custom", allowedExtensions: [text],
// allowMultiple: bool, withData: bool, dialogTitle: text} answers null when
// the dialog was cancelled, else a list of {path, name, size, bytes?}, where
// bytes are there only when withData was asked (null when unreadable).

namespace korvane::file_selection {

namespace {
// Read at each pick, so a newly set function takes effect from the next call.
DialogAnswer &testAnswer()
{
    static DialogAnswer answer;
    return answer;
}

const QStringList kImageExtensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("gif"),
                                      QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("apng")};

// Builds the dialog's single filter. An unknown type, or a custom list from which nothing is kept,
// leaves no extensions and so falls back to all files.
QStringList nameFilters(const veyra::Value &args)
{
    const QString type = args[QStringLiteral("type")].toString(QStringLiteral("any"));
    QStringList extensions;
    if (type == QLatin1String("image")) {
        extensions = kImageExtensions;
    } else if (type == QLatin1String("custom")) {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
        for (const veyra::Value &v : args[QStringLiteral("allowedExtensions")].list()) {
            // Outer spaces, one leading dot and the case are dropped: " .PDF" becomes "pdf" and
            // later the glob "*.pdf".
            QString e = v.toString().trimmed();
            if (e.startsWith(QLatin1Char('.')))
                e.remove(0, 1);
            // Only letters and digits pass, since a space, bracket or star would alter the filter
            // text; "tar.gz" is dropped for its inner dot.
            if (plain.match(e).hasMatch())
                extensions.append(e.toLower());
        }
    }
    if (extensions.isEmpty())
        return {QStringLiteral("All files (*)")};
    QStringList globs;
    for (const QString &e : extensions)
        globs.append(QStringLiteral("*.") + e);
    const QString label = type == QLatin1String("image") ? QStringLiteral("Images") : QStringLiteral("Files");
    return {label + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')')};
}

// Describes the chosen files, reading their bytes off the UI thread when asked.
void answerWithFiles(const QStringList &paths, bool withData, std::shared_ptr<veyra::MethodResult> result)
{
    // The job holds its own copies of the paths and the shared reply, as the caller may have
    // returned before it runs.
    QThreadPool::globalInstance()->start([paths, withData, result] {
        veyra::ValueList files;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            veyra::ValueMap file{{QStringLiteral("path"), info.absoluteFilePath()},
                                 {QStringLiteral("name"), info.fileName()},
                                 {QStringLiteral("size"), qint64(info.size())}};
            if (withData) {
                QFile f(path);
                file.insert(QStringLiteral("bytes"),
                            f.open(QIODevice::ReadOnly) ? veyra::Value(f.readAll()) : veyra::Value());
            }
            files.append(file);
        }
        result->success(files);
    });
}

void pickFiles(veyra::PluginRegistrar *registrar, const veyra::Value &args, std::shared_ptr<veyra::MethodResult> result)
{
    DialogRequest request;
    request.title = args[QStringLiteral("dialogTitle")].toString();
    request.nameFilters = nameFilters(args);
    request.allowMultiple = args[QStringLiteral("allowMultiple")].toBool();
    const bool withData = args[QStringLiteral("withData")].toBool();

    // Takes the dialog's place: no answer or an empty list counts as cancelled, and without
    // allowMultiple only the first of several paths is kept.
    if (testAnswer()) {
        const auto paths = testAnswer()(request);
        if (!paths || paths->isEmpty())
            result->success();
        else
            answerWithFiles(request.allowMultiple ? *paths : paths->mid(0, 1), withData, result);
        return;
    }

    // Without an engine the dialog has no parent window.
    QWidget *parent = registrar->engine() ? registrar->engine()->view() : nullptr;
    auto *dialog = new QFileDialog(parent, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(request.nameFilters);
    // The dialog runs beside the loop; exactly one of the two answers is given.
    auto answered = std::make_shared<bool>(false);
    // Both handlers hold the same flag; whichever runs first sets it, and the other then reads
    // true and stays silent.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [=](const QStringList &paths) {
        if (std::exchange(*answered, true))
            return;
        if (paths.isEmpty())
            result->success();
        else
            answerWithFiles(paths, withData, result);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [=](int) {
        if (!std::exchange(*answered, true))
            result->success();
    });
    // Returns at once; the handlers' copies keep the reply alive until the user is done.
    dialog->open();
}
}  // namespace

void setDialogAnswerForTesting(DialogAnswer answer) { testAnswer() = std::move(answer); }

}  // namespace korvane::file_selection

extern "C" void FileSelectionPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrarRef)
{
    veyra::PluginRegistrar *registrar = veyra::toRegistrar(registrarRef);
    veyra::MethodChannel(registrar->messenger(), QStringLiteral("korvane/file_selection"))
        .setMethodCallHandler([registrar](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
            if (call.method == QLatin1String("pickFiles"))
                korvane::file_selection::pickFiles(registrar, call.arguments, std::move(result));
            else
                result->notImplemented();
        });
}
