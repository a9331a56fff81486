// The local accounts side of the benchmark project (its headers do not mix
// with the documents side).
#include "auth_plugin.h"
#include "local_auth_service.h"
#include "veyra/engine.h"

#include <memory>

std::shared_ptr<cloud::backend::AuthService> benchAuth(const QString &dir, veyra::Engine &engine)
{
    CloudAuthPluginRegisterWithRegistrar(
        reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QStringLiteral("CloudAuthPlugin"))));
    return cloud::local::makeLocalAuthService(dir, cloud::local::LocalAuthOptions{});
}

std::shared_ptr<cloud::backend::Identity> benchIdentity(const std::shared_ptr<cloud::backend::AuthService> &auth)
{
    return auth;
}
