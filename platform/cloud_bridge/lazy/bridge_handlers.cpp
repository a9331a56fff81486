// cloud_bridge_handlers: the four bridges' handlers with the backend behind
// them, loaded by the program on the bridges' first message.
#include "cloud_bridge/lazy/bridge_handlers.h"

#include "cloud/types.h"
#include "deployment/deployment_settings.h"
#include "veyra_desktop.h"

extern "C" VEYRA_PLUGIN_EXPORT void CloudBridgeHandlersAttach(veyra::BinaryMessenger *messenger,
                                                               const korvane::DeploymentSettings &settings,
                                                               cloud::bridge::Handlers &handlers)
{
    static_assert(std::is_same_v<decltype(&CloudBridgeHandlersAttach), cloud::bridge::AttachFunction>);
    // This library keeps its own copy of the settings: it takes the program's.
    const korvane::DeploymentSettings copy = settings;
    korvane::setDeploymentSettings(copy);
    cloud::registerCloudExtensions();
    handlers.documents = cloud::bridge::documentsCallHandler(messenger);
    handlers.auth = cloud::bridge::authCallHandler();
    handlers.authState = cloud::bridge::authStateHandler();
    handlers.app = cloud::bridge::appCallHandler();
    handlers.storage = cloud::bridge::storageCallHandler(messenger);
}
