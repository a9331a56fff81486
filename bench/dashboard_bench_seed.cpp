// Writes to the shared catalogue of the benchmark project, past the access policy.
#include "cloud_bridge/local/local_document_service.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

bool benchSeedShared(const QString &dir, const QList<cloud::wire::Write> &writes)
{
    auto admin = cloud::local::makeAdministrativeDocumentService(dir);
    auto state = std::make_shared<std::atomic<int>>(0);
    admin->commit(writes, [state](cloud::backend::Outcome<cloud::Timestamp> o) { *state = o.ok() ? 1 : 2; });
    while (*state == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return *state == 1;
}
