#pragma once
// A local document database in a temporary folder, served by the documents
// bridge on a test engine, with a client on the engine's app end.

#include "cloud/firestore.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/local/local_document_service.h"
#include "local_project.h"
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

using FakeIdentity = FixedIdentity;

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

// The local project's documents signed in as a fixed uid, with a client of its own.
class DocumentsHarness {
public:
    explicit DocumentsHarness(const QString &uid = QStringLiteral("u1"))
        : project(options(uid)),
          dir(project.temporaryDir()),
          identity(project.fixedIdentity()),
          service(project.documents()),
          admin(project.admin()),
          engine(project.engine()),
          db(std::make_unique<cloud::Firestore>(engine.appMessenger()))
    {}

    // Writes through the administrative service (no policy), for seeding.
    void seed(const QString &path, const cloud::ValueMap &data) { project.seed(path, data); }

    LocalProject project;
    QTemporaryDir &dir;
    std::shared_ptr<FakeIdentity> identity;
    std::shared_ptr<cloud::backend::DocumentService> service;
    std::shared_ptr<cloud::backend::DocumentService> admin;
    veyra::Engine &engine;
    std::unique_ptr<cloud::Firestore> db;

private:
    static ProjectOptions options(const QString &uid)
    {
        ProjectOptions o;
        o.authBridge = false;
        o.accounts = false;
        o.fixedUid = uid;
        return o;
    }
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
