#pragma once
// The module's start-up: the cloud client's initialisation with its retries,
// the background push handler, then the root or, when the cloud client
// cannot be initialised, the error application.

#include "cloud/app.h"
#include "cloud/messaging.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace korvane {

struct DeploymentSettings;

// What the start-up does at each step; the program's own in programSteps().
struct StartUpSteps {
    std::function<QCoro::Task<>(cloud::AppOptions options)> initializeApp;
    std::function<QCoro::Task<>(int milliseconds)> wait;
    std::function<void(const QString &line)> log;
    std::function<void(cloud::BackgroundMessageHandler handler)> installBackgroundHandler;
    std::function<void()> runApp;
    std::function<void(const QString &errorText)> runErrorApp;
};

inline constexpr int kInitAttempts = 5;
inline constexpr int kInitRetryStepMs = 300;

// The six cloud options of the deployment settings.
cloud::AppOptions cloudOptions(const DeploymentSettings &settings);

// The app client, waits on the loop, the program log, the messaging client,
// and MyApp or ErrorApp built in the view.
StartUpSteps programSteps(QWidget *view);

// Initialises the cloud client in at most five attempts (waiting 300, 600,
// 900 and 1,200 ms before the second to the fifth; "duplicate-app" counts as
// success), installs the background handler and runs the root; after the
// fifth failure runs the error application with that failure's text.
QCoro::Task<> startUp(StartUpSteps steps, cloud::AppOptions options);

}  // namespace korvane
