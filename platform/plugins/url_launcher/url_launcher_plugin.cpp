#include "plugins/url_launcher_plugin.h"
#include "veyra/plugin.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

// Methods:
//   "canLaunch" {url} -> bool: the address is one this plug-in opens.
//   "launch" {url} -> bool: whether the default application was started.
//   "openFile" {path} -> true, or the error "open-failed" / "not-found".
// Only "https", "http", "mailto" and "tel" addresses are opened. Nothing goes
// through a command interpreter: the target is one argument of the opener.

namespace korvane::url_launcher {

namespace {
Opener &testOpener()
{
    static Opener opener;
    return opener;
}

bool startOpener(const QString &target)
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("open");
#elif defined(Q_OS_MACOS)
    const QString program = QStringLiteral("open");
#else
    const QString program = QStringLiteral("xdg-open");
#endif
    if (testOpener())
        return testOpener()(program, {target});
#ifdef Q_OS_WIN
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<const wchar_t *>(target.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
#else
    return QProcess::startDetached(program, {target});
#endif
}

// The address in its encoded form, or empty when it is not one to open.
QString launchable(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) {
        if (url.host().isEmpty())
            return {};
    } else if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) {
        if (url.path().isEmpty())
            return {};
    } else {
        return {};
    }
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}
}  // namespace

void setOpenerForTesting(Opener opener) { testOpener() = std::move(opener); }

}  // namespace korvane::url_launcher

extern "C" void UrlLauncherPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    using namespace korvane::url_launcher;
    veyra::MethodChannel(veyra::toRegistrar(registrar)->messenger(), QStringLiteral("korvane/url_launcher"))
        .setMethodCallHandler([](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
            if (call.method == QLatin1String("canLaunch")) {
                result->success(!launchable(call.arguments[QStringLiteral("url")].toString()).isEmpty());
            } else if (call.method == QLatin1String("launch")) {
                const QString target = launchable(call.arguments[QStringLiteral("url")].toString());
                result->success(!target.isEmpty() && startOpener(target));
            } else if (call.method == QLatin1String("openFile")) {
                const QFileInfo info(call.arguments[QStringLiteral("path")].toString());
                if (info.filePath().isEmpty() || !info.isFile()) {
                    result->error(QStringLiteral("not-found"), QStringLiteral("No such file"));
                    return;
                }
                // An absolute path can never be taken for an option of the opener.
                const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
                if (startOpener(path))
                    result->success(true);
                else
                    result->error(QStringLiteral("open-failed"), QStringLiteral("The file could not be opened"));
            } else {
                result->notImplemented();
            }
        });
}
