#pragma once
// The app client: initialises the default app with the project's options.

#include "cloud/cloud_exception.h"

#include <QCoroTask>
#include <QString>

namespace cloud {

struct AppOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
};

class App {
public:
    // Creates the default app. Throws CloudException on failure; its text
    // contains "duplicate-app" when the default app already exists.
    static QCoro::Task<> initializeApp(AppOptions options);
};

}  // namespace cloud
