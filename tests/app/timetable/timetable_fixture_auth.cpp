// Kept apart from the documents side: the two service headers do not mix.
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "timetable_fixture.h"

namespace korvane::test {

TestAuth makeTestAuth(const QString &projectDir)
{
    // One object fills both roles, so signing in through the service changes what the identity
    // reports.
    auto service = cloud::local::makeLocalAuthService(projectDir, cloud::local::LocalAuthOptions{});
    return {service, service};
}

void registerCloudBridges(veyra::Engine &engine)
{
    auto registrar = [&engine](const char *name) {
        // The cast is not checked by the compiler: the plugin entry points take their own handle
        // type, and the engine's registrar for the given name has to be usable as one.
        return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QString::fromLatin1(name)));
    };
    CloudAuthPluginRegisterWithRegistrar(registrar("CloudAuthPlugin"));
    CloudDocumentsPluginRegisterWithRegistrar(registrar("CloudDocumentsPlugin"));
}

}  // namespace korvane::test
