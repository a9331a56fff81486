/*
 * Passes each call with its arguments to the wrapped service and moves the callback along, so
 * answers go straight from there to the caller. A derived class overrides the calls it wants to
 * change and reaches the wrapped service through inner_.
 */
#pragma once
// A document service that hands every call on to another: the base of test
// services that step into only a few of them.

#include "cloud_bridge/backend/document_service.h"

#include <memory>

namespace korvane::test {

class ForwardingDocuments : public cloud::backend::DocumentService {
public:
    // The service must not be null, as the calls go through it without a check.
    explicit ForwardingDocuments(std::shared_ptr<cloud::backend::DocumentService> inner) : inner_(std::move(inner))
    {
    }

    // The callback is moved on, so a derived class that wants to see the answer must wrap it
    // before calling this.
    void get(const QString &path, cloud::backend::Callback<cloud::DocumentSnapshot> done) override
    {
        inner_->get(path, std::move(done));
    }
    void query(const cloud::wire::QuerySpec &q, cloud::backend::Callback<QList<cloud::DocumentSnapshot>> done) override
    {
        inner_->query(q, std::move(done));
    }
    void count(const cloud::wire::QuerySpec &q, cloud::backend::Callback<qint64> done) override
    {
        inner_->count(q, std::move(done));
    }
    void commit(const QList<cloud::wire::Write> &writes, cloud::backend::Callback<cloud::Timestamp> done) override
    {
        inner_->commit(writes, std::move(done));
    }
    // The id comes from the wrapped service unchanged, which is why stopListening can hand it back
    // as it is.
    cloud::backend::ListenerId listenDocument(const QString &path,
                                              cloud::backend::Callback<cloud::DocumentSnapshot> on) override
    {
        return inner_->listenDocument(path, std::move(on));
    }
    cloud::backend::ListenerId listenQuery(const cloud::wire::QuerySpec &q,
                                           cloud::backend::Callback<QList<cloud::DocumentSnapshot>> on) override
    {
        return inner_->listenQuery(q, std::move(on));
    }
    void stopListening(cloud::backend::ListenerId id) override { inner_->stopListening(id); }

protected:
    // Shared, so the wrapped service lives at least as long as this one.
    std::shared_ptr<cloud::backend::DocumentService> inner_;
};

}  // namespace korvane::test
