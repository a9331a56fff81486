/*
 * Turns the deployment settings into a set of services and installs it as the active backend when
 * none is there yet. Failures come out as exceptions whose text names the folder or backend
 * concerned.
 */
#include "cloud_bridge/factory/backend_factory.h"

#include "deployment/deployment_settings.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "cloud_bridge/local/local_document_service.h"
#include "cloud_bridge/local_auth/local_storage_service.h"
#include "cloud_bridge/backend/project_folder.h"

#include <QDir>

namespace cloud::backend {

CloudBackend createConfiguredBackend(const korvane::DeploymentSettings &settings)
{
    if (settings.backend == QLatin1String("local")) {
        const QString dir = settings.resolvedLocalProjectDir();
        if (!makePrivateDir(dir))
            throw BackendUnavailable(QStringLiteral("The local project folder \"%1\" cannot be created.")
                                         .arg(QDir::toNativeSeparators(dir))
                                         .toStdString());
        auto auth = local::makeLocalAuthService(dir, settings);
        // One object fills both the identity and auth slots, since AuthService is an Identity;
        // documents and storage therefore follow its sign-ins.
        return {auth, auth, local::makeLocalDocumentService(dir, auth),
                local::makeLocalStorageService(dir, auth, local::localStorageOptions(settings))};
    }
    if (settings.backend == QLatin1String("firebase"))
        throw BackendUnavailable("The \"firebase\" backend is not available in this build; use \"local\".");
    throw BackendUnavailable(
        QStringLiteral("Unknown backend \"%1\" in the deployment settings.").arg(settings.backend).toStdString());
}

void ensureConfiguredBackend(const korvane::DeploymentSettings &settings)
{
    const CloudBackend &active = activeBackend();
    // A single non-null service counts as an active backend, so one with only documents set is
    // kept as it is.
    if (active.identity || active.auth || active.documents || active.storage)
        return;
    // If creation throws, nothing has been installed, and a later call tries again.
    setActiveBackend(createConfiguredBackend(settings));
}

}  // namespace cloud::backend
