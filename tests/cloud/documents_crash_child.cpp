// Commits batches into a local project until it is killed, printing the
// number of each batch once its commit is acknowledged.
#include "cloud_bridge/local/local_document_service.h"

#include <cstdio>
#include <future>

using cloud::wire::Write;

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    auto service = cloud::local::makeAdministrativeDocumentService(QString::fromLocal8Bit(argv[1]));
    const int perBatch = std::atoi(argv[2]);

    // The service may answer on another thread; the promise makes the main thread wait for it.
    std::promise<qint64> first;
    // Continues after the last committed batch, so a restarted writer does not reuse the number of
    // an acknowledged one. A failed read gives -1 and ends the program with 3.
    service->get(QStringLiteral("stream_meta/last"), [&](cloud::backend::Outcome<cloud::DocumentSnapshot> o) {
        first.set_value(o.ok() ? o.value.data.value(QStringLiteral("batch")).toInt() : -1);
    });
    qint64 batch = first.get_future().get();
    if (batch < 0)
        return 3;
    for (;;) {
        ++batch;
        QList<Write> writes;
        for (int i = 0; i < perBatch; ++i)
            writes.append(Write{Write::Kind::Set,
                                QStringLiteral("stream/%1-%2").arg(batch).arg(i),
                                {{QStringLiteral("batch"), batch}, {QStringLiteral("i"), i}}});
        // The marker is in the same commit as the documents it counts, so the two cannot disagree
        // after a kill.
        writes.append(Write{Write::Kind::Set, QStringLiteral("stream_meta/last"), {{QStringLiteral("batch"), batch}}});
        std::promise<bool> done;
        service->commit(writes, [&](cloud::backend::Outcome<cloud::Timestamp> o) { done.set_value(o.ok()); });
        if (!done.get_future().get())
            return 4;
        std::printf("%lld\n", static_cast<long long>(batch));
        // Output to a pipe is buffered; without the flush, a kill would lose numbers already
        // acknowledged.
        std::fflush(stdout);
    }
}
