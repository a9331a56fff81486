#pragma once
// The embedded local project's document database: documents in
// <projectDir>/project.db, all work on a thread of its own, every request
// checked against the access policy with the identity's signed-in uid. A
// commit is answered once the disk holds it; later requests need not wait
// for that and see it at once.

#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/local/commit_syncer.h"

#include <memory>

namespace cloud::local {

// syncStep replaces the sync of the project's write-ahead log (for tests); empty keeps it.
std::shared_ptr<backend::DocumentService> makeLocalDocumentService(const QString &projectDir,
                                                                   std::shared_ptr<backend::Identity> identity,
                                                                   SyncStep syncStep = {});

// Every request allowed, in batches of any size. Only for tools run on the project's own machine;
// never serve it over a channel.
std::shared_ptr<backend::DocumentService> makeAdministrativeDocumentService(const QString &projectDir);

}  // namespace cloud::local
