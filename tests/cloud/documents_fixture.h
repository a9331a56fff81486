#pragma once
// A local document database in a temporary folder, served by the documents
// bridge on a test engine, with a client on the engine's app end.

#include "cloud/firestore.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/local/local_document_service.h"
#include "test_loop.h"
#include "veyra/engine.h"

#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane::test {

class FakeIdentity : public cloud::backend::Identity {
public:
    explicit FakeIdentity(QString uid) : uid_(std::move(uid)) {}
    QString currentUid() const override
    {
        QMutexLocker lock(&mutex_);
        return uid_;
    }
    void setUid(const QString &uid)
    {
        QMutexLocker lock(&mutex_);
        uid_ = uid;
    }

private:
    mutable QMutex mutex_;
    QString uid_;
};

// Waits on the loop for a service callback (which may come on any thread).
template <typename T>
cloud::backend::Outcome<T> awaitService(const std::function<void(cloud::backend::Callback<T>)> &start)
{
    struct Box {
        std::mutex mutex;
        std::optional<cloud::backend::Outcome<T>> value;
    };
    auto box = std::make_shared<Box>();
    start([box](cloud::backend::Outcome<T> o) {
        std::lock_guard lock(box->mutex);
        box->value = std::move(o);
    });
    const bool done = waitFor([&] {
        std::lock_guard lock(box->mutex);
        return box->value.has_value();
    });
    if (!done)
        throw std::runtime_error("service call timed out");
    std::lock_guard lock(box->mutex);
    return *box->value;
}

class DocumentsHarness {
public:
    explicit DocumentsHarness(const QString &uid = QStringLiteral("u1"))
        : identity(std::make_shared<FakeIdentity>(uid)),
          service(cloud::local::makeLocalDocumentService(dir.path(), identity)),
          admin(cloud::local::makeAdministrativeDocumentService(dir.path()))
    {
        cloud::backend::CloudBackend backend;
        backend.identity = identity;
        backend.documents = service;
        cloud::backend::setActiveBackend(backend);
        CloudDocumentsPluginRegisterWithRegistrar(
            reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QStringLiteral("CloudDocumentsPlugin"))));
        db = std::make_unique<cloud::Firestore>(engine.appMessenger());
    }
    ~DocumentsHarness() { cloud::backend::setActiveBackend({}); }

    // Writes through the administrative service (no policy), for seeding.
    void seed(const QString &path, const cloud::ValueMap &data)
    {
        const auto o = awaitService<cloud::Timestamp>([&](auto done) {
            admin->commit({cloud::wire::Write{cloud::wire::Write::Kind::Set, path, data}}, done);
        });
        ASSERT_TRUE(o.ok()) << o.error->message.toStdString();
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeIdentity> identity;
    std::shared_ptr<cloud::backend::DocumentService> service;
    std::shared_ptr<cloud::backend::DocumentService> admin;
    veyra::Engine engine;
    std::unique_ptr<cloud::Firestore> db;
};

// The error code a task ends with, or empty when it succeeds.
template <typename T>
QString errorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
        return {};
    } catch (const cloud::FirestoreException &e) {
        return e.code();
    }
}

}  // namespace korvane::test
