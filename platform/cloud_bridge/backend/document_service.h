#pragma once
// The document database behind the documents bridge. A backend answers every
// call through its callback, on any thread, exactly once; listeners are
// called on any thread, in order, until they are stopped. The caller is the
// identity the backend was made with.

#include "cloud/types.h"
#include "cloud/wire.h"
#include "cloud_bridge/backend/service_outcome.h"

#include <QList>
#include <functional>
#include <optional>

namespace cloud::backend {

using ListenerId = qint64;

class DocumentService {
public:
    virtual ~DocumentService() = default;

    virtual void get(const QString &path, Callback<DocumentSnapshot> done) = 0;
    virtual void query(const wire::QuerySpec &query, Callback<QList<DocumentSnapshot>> done) = 0;
    virtual void count(const wire::QuerySpec &query, Callback<qint64> done) = 0;
    // All writes or none; done gets the commit time.
    virtual void commit(const QList<wire::Write> &writes, Callback<Timestamp> done) = 0;

    // The first snapshot comes asynchronously, then one per committed change
    // of the result. After an error the listener gets nothing more.
    virtual ListenerId listenDocument(const QString &path, Callback<DocumentSnapshot> onSnapshot) = 0;
    virtual ListenerId listenQuery(const wire::QuerySpec &query, Callback<QList<DocumentSnapshot>> onSnapshot) = 0;
    // Once this returns the listener is not called again.
    virtual void stopListening(ListenerId id) = 0;
};

}  // namespace cloud::backend
