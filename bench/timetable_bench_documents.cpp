/*
 * Registers the documents plug-in with the given engine, then returns a local document service
 * that works in the given directory and takes over the caller's share of the identity.
 */
#include "documents_plugin.h"
#include "local_document_service.h"
#include "veyra/engine.h"

#include <memory>

std::shared_ptr<cloud::backend::DocumentService> benchDocuments(const QString &dir,
                                                                std::shared_ptr<cloud::backend::Identity> identity,
                                                                veyra::Engine &engine)
{
    CloudDocumentsPluginRegisterWithRegistrar(
        reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QStringLiteral("CloudDocumentsPlugin"))));
    return cloud::local::makeLocalDocumentService(dir, std::move(identity));
}
