/*
 * Brings up the cloud client with retries, then builds either the root or the error application.
 * The start-up sequence acts through the steps it is handed, and the program's own steps bind
 * these to the real cloud calls, timer, log and view. The background handler is installed after
 * initialisation has succeeded and before the root is built; a failure there is logged and does
 * not stop the start.
 */
#include "main/start_up.h"

#include "deployment/deployment_settings.h"
#include "main/error_app.h"
#include "main/my_app.h"
#include "toolkit/error.h"

#include <QCoroTimer>
#include <QDebug>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#endif

namespace korvane {
namespace {

void logLine(const QString &line) { qInfo().noquote() << line; }

// The frames of the code that caught the failure (the throw site is gone by then).
QString stackTrace()
{
#if __has_include(<execinfo.h>)
    void *frames[16];
    const int count = backtrace(frames, 16);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return QStringLiteral("<unavailable>");
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i).arg(QString::fromLocal8Bit(symbols[i]));
    // The symbols are one allocated block, strings included, so a single free releases them, and
    // only after the loop has copied the text.
    free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return QStringLiteral("<unavailable>");
#endif
}

// Push messages that arrive while the application is in the background.
QCoro::Task<> firebaseMessagingBackgroundHandler(cloud::RemoteMessage message)
{
    co_await cloud::App::initializeApp(cloudOptions(deploymentSettings()));
    logLine(QStringLiteral("Handling background message: ") +
            (message.messageId.isNull() ? QStringLiteral("null") : message.messageId));
}

}  // namespace

cloud::AppOptions cloudOptions(const DeploymentSettings &settings)
{
    const CloudOptions &c = settings.cloud;
    // Filled by position, so the order here must match the fields of cloud::AppOptions.
    return {c.apiKey, c.appId, c.messagingSenderId, c.projectId, c.authDomain, c.storageBucket};
}

StartUpSteps programSteps(QWidget *view)
{
    // Start-up can wait for seconds; if the view is destroyed meanwhile this pointer turns null
    // and the run steps do nothing. The view needs a layout by then.
    QPointer<QWidget> root(view);
    StartUpSteps steps;
    steps.initializeApp = [](cloud::AppOptions options) { return cloud::App::initializeApp(std::move(options)); };
    steps.wait = [](int ms) -> QCoro::Task<> { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); };
    steps.log = logLine;
    steps.installBackgroundHandler = [](cloud::BackgroundMessageHandler handler) {
        cloud::Messaging::onBackgroundMessage(std::move(handler));
    };
    steps.runApp = [root] {
        if (root)
            root->layout()->addWidget(new MyApp(root));
    };
    steps.runErrorApp = [root](const QString &errorText) {
        if (root)
            root->layout()->addWidget(new ErrorApp(errorText, root));
    };
    return steps;
}

QCoro::Task<> startUp(StartUpSteps steps, cloud::AppOptions options)
{
    bool initialised = false;
    QString lastError;
    QString lastTrace;
    for (int attempt = 0; attempt < kInitAttempts && !initialised; ++attempt) {
        if (attempt > 0) {
            // A catch block cannot contain co_await, so the wait sits at the top of the next
            // round. Attempt 1 waits 1 * 300 ms and attempt 4 waits 1,200, at most 3,000 ms in
            // all.
            co_await steps.wait(attempt * kInitRetryStepMs);
            steps.log(QStringLiteral("Firebase init retry attempt %1...").arg(attempt));
        }
        try {
            // Passes a copy, not a move, so the options are still whole for a later attempt.
            co_await steps.initializeApp(options);
            initialised = true;
        } catch (...) {
            // Foreign error types arrive as "unknown error".
            const QString text = toolkit::errorText(std::current_exception());
            // Recognised by the error's text; the loop then ends as after a normal success.
            if (text.contains(QLatin1String("duplicate-app"))) {
                initialised = true;
            } else {
                // Overwritten by each later failure, so the last one is reported.
                lastError = text;
                lastTrace = stackTrace();
            }
        }
    }
    if (!initialised) {
        steps.log(QStringLiteral("❌ Firebase initialization error: ") + lastError);
        steps.log(QStringLiteral("Stack trace: ") + lastTrace);
        steps.runErrorApp(lastError);
        co_return;
    }
    steps.log(QStringLiteral("✅ Firebase initialized successfully"));
    try {
        steps.installBackgroundHandler(firebaseMessagingBackgroundHandler);
    } catch (...) {
        steps.log(QStringLiteral("FCM not available on this platform: ") +
                  toolkit::errorText(std::current_exception()));
    }
    steps.runApp();
}

}  // namespace korvane
