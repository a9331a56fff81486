#include "bench_session.h"

#include "cloud_bridge/auth/auth_plugin.h"
#include "bench_loop.h"
#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "cloud_bridge/local/local_document_service.h"
#include "services/preferences.h"

namespace korvane::bench {

namespace {
VeyraDesktopPluginRegistrarRef registrarRef(veyra::Engine &engine, const char *name)
{
    return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QString::fromLatin1(name)));
}
}  // namespace

SignedInTeacher::SignedInTeacher()
{
    Preferences::useFile(dir.filePath("prefs.ini"));
    CloudAuthPluginRegisterWithRegistrar(registrarRef(engine, "CloudAuthPlugin"));
    CloudDocumentsPluginRegisterWithRegistrar(registrarRef(engine, "CloudDocumentsPlugin"));
    auto auth = cloud::local::makeLocalAuthService(dir.path(), cloud::local::LocalAuthOptions{});
    auto documents = cloud::local::makeLocalDocumentService(dir.path(), auth);
    cloud::setMessenger(engine.appMessenger());
    cloud::backend::setActiveBackend({auth, auth, documents, nullptr});
    uid = run(cloud::Auth::instance().createUserWithEmailAndPassword("bench@school.lk", "Kandy-Lake-4821")).user->uid;
}

}  // namespace korvane::bench
