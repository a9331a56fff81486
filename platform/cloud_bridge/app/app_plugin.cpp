/*
 * Answers the app channel's initializeApp call and keeps the initialised apps by name. A call
 * passes through handle in a fixed order: check the options, bring up the backend, refuse a
 * duplicate name, then store and echo the options. The store belongs to the handler made by
 * appCallHandler, and registration attaches one such handler to the registrar's messenger.
 */
#include "cloud_bridge/app/app_plugin.h"

#include "cloud_bridge/factory/backend_factory.h"
#include "cloud_bridge/lazy/bridge_handlers.h"
#include "deployment/deployment_settings.h"
#include "veyra/plugin.h"

namespace {

using veyra::MethodCall;
using veyra::MethodResult;
using veyra::Value;

const QString kDefaultName = QStringLiteral("[DEFAULT]");

// The initialised apps of one host, by name, with the options they were given.
struct Apps {
    QMap<QString, Value> options;
};

void handle(Apps &apps, const MethodCall &call, std::shared_ptr<MethodResult> result)
{
    const QString name = call.arguments[QStringLiteral("name")].toString(kDefaultName);
    if (call.method == QLatin1String("initializeApp")) {
        const Value &options = call.arguments[QStringLiteral("options")];
        if (!options.isMap()) {
            result->error(QStringLiteral("invalid-argument"), QStringLiteral("the options must be a map"));
            return;
        }
        // The first initialisation brings up the backend the deployment names.
        try {
            // Runs before anything is stored, so after a failure the same name can be tried again.
            cloud::backend::ensureConfiguredBackend(korvane::deploymentSettings());
        } catch (const std::exception &e) {
            result->error(QStringLiteral("backend-unavailable"), QString::fromUtf8(e.what()));
            return;
        }
        // QMap::insert would overwrite the options of an existing name, so a duplicate is refused
        // first.
        if (apps.options.contains(name)) {
            result->error(QStringLiteral("duplicate-app"),
                          QStringLiteral("An app named \"%1\" already exists").arg(name));
            return;
        }
        apps.options.insert(name, options);
        result->success(options);
    } else {
        result->notImplemented();
    }
}

}  // namespace

veyra::MethodCallHandler cloud::bridge::appCallHandler()
{
    // Copies of the handler share this state; another appCallHandler call starts with none.
    auto apps = std::make_shared<Apps>();
    return [apps](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        handle(*apps, call, std::move(result));
    };
}

extern "C" void CloudAppPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::MethodChannel(veyra::toRegistrar(registrar)->messenger(), cloud::bridge::kAppChannel)
        .setMethodCallHandler(cloud::bridge::appCallHandler());
}
