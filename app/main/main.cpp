/*
 * Connects the program to the engine's context and starts it. Routes, messengers and the asset
 * folder are set before the start-up coroutine is launched, so that its steps find them in place.
 * A font lookup runs beside it on a pool thread.
 */
#include "main/main.h"

#include "accounts/login_page.h"
#include "services/assets.h"
#include "cloud/channel.h"
#include "deployment/deployment_settings.h"
#include "main/app_routes.h"
#include "main/start_up.h"
#include "plugins/plugin_clients.h"
#include "toolkit/guard.h"
#include "toolkit/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QThreadPool>
#include <QTimer>

namespace korvane {
namespace {

// Start-up measurements (bench/startup.sh) end the program once the sign-in
// screen has painted its first frame.
class ExitAtSignInFrame : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<LoginPage *>(watched)) {
            // Removed at the first match, so a second paint cannot queue another quit.
            QCoreApplication::instance()->removeEventFilter(this);
            // The filter sees the event before the widget does. The zero timer puts the quit off
            // to the event loop, and returning false lets the paint go ahead first.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }
};

}  // namespace

void main(const veyra::ModuleContext &context)
{
    registerAppRoutes();
    cloud::setMessenger(context.messenger);
    plugins::setMessenger(context.messenger);
    if (!context.assetsPath.isEmpty())
        assets::setFolder(context.assetsPath);
    // Only the variable's presence counts, so an empty value also turns this on. The view owns the
    // filter.
    if (qEnvironmentVariableIsSet("KORVANE_EXIT_AT_SIGN_IN_FRAME"))
        QCoreApplication::instance()->installEventFilter(new ExitAtSignInFrame(context.view));

    // The font database and the interface font's fallbacks are looked up
    // while the cloud client starts.
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        QFont font(toolkit::interfaceFontFamily);
        font.setPixelSize(14);
        // Measuring Latin letters, Sinhala letters and digits makes Qt look up fonts for each of
        // them; the width itself is not needed.
        QFontMetrics(font).horizontalAdvance(QStringLiteral("Korvane ඇතුල්වීම 0123"));
    });

    QWidget *view = context.view;
    toolkit::launch(
        view, [view]() -> QCoro::Task<> { co_await startUp(programSteps(view), cloudOptions(deploymentSettings())); },
        QStringLiteral("start-up"));
}

}  // namespace korvane
