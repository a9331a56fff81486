#pragma once
// One local project for tests and benchmarks: a temporary folder, the local
// services over it (accounts or a fixed identity, documents, stored files), a
// real engine with the cloud bridges registered in-process and the app's
// cloud client on its app end, and a teacher
// signed in on request. Clients go through the same channels as in the
// program. Qt Core only: screens add screen_harness.h.

#include "cloud/types.h"
#include "cloud/wire.h"
#include "cloud_bridge/backend/service_outcome.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "veyra/engine.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

#include <QMutex>

namespace cloud::backend {
class AuthService;
class DocumentService;
class StorageService;
}  // namespace cloud::backend

namespace korvane::test {

// The identity of projects without accounts: a teacher's uid, set by the test.
class FixedIdentity : public cloud::backend::Identity {
public:
    explicit FixedIdentity(QString uid) : uid_(std::move(uid)) {}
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

struct ProjectOptions {
    // The bridges the engine serves.
    bool appBridge = false;
    bool authBridge = true;
    bool documentsBridge = true;
    bool storageBridge = false;
    // Local accounts; without them a fixed identity (fixedUid) is signed in.
    bool accounts = true;
    QString fixedUid = QStringLiteral("u1");
    cloud::local::LocalAuthOptions authOptions;
    // The documents service from the start (else openDocuments() later).
    bool documents = true;
    // Commits and listens that fail on request (see failCommitsUnder, failListens).
    bool faults = false;
    bool storage = false;
    // The project in this subfolder of the temporary folder (empty: the folder itself).
    QString subfolder;
};

class LocalProject {
public:
    explicit LocalProject(ProjectOptions options = {});
    ~LocalProject();
    LocalProject(const LocalProject &) = delete;
    LocalProject &operator=(const LocalProject &) = delete;

    QString folder() const { return folder_; }
    QTemporaryDir &temporaryDir() { return dir_; }
    veyra::Engine &engine() { return *engine_; }

    // Creates an account, which stays signed in, and answers its uid ("" on failure).
    QString signUp(const QString &email, const QString &password);
    // The fixed identity's uid (projects without accounts).
    void setUid(const QString &uid);

    // Writes without the access policy, waited for.
    void seed(const QString &path, const cloud::ValueMap &data);
    void seed(const QList<cloud::wire::Write> &writes);
    // A stored document, read without the access policy (empty when it fails).
    cloud::DocumentSnapshot stored(const QString &path);

    // Opens the documents service (with `documents` off at the start); closes
    // the administrative one first when `closeAdmin` is set, so the two never
    // hold the database file at once.
    void openDocuments(bool closeAdmin = false);
    // Puts another documents service in front (an interceptor) or back.
    void useDocuments(std::shared_ptr<cloud::backend::DocumentService> documents);
    // Commits under the prefix fail "unavailable" (empty stops it); new live
    // queries fail "permission-denied". Needs `faults`.
    void failCommitsUnder(const QString &prefix);
    void failListens(bool fail);

    // The services, as the bridges see them.
    std::shared_ptr<cloud::backend::AuthService> auth() const { return auth_; }
    std::shared_ptr<cloud::backend::Identity> identity() const { return identity_; }
    std::shared_ptr<FixedIdentity> fixedIdentity() const { return fixed_; }
    std::shared_ptr<cloud::backend::DocumentService> documents() const { return documents_; }
    std::shared_ptr<cloud::backend::DocumentService> admin();
    // Closes the administrative service (seed() opens it again).
    void closeAdmin() { admin_.reset(); }
    std::shared_ptr<cloud::backend::StorageService> storage() const { return storage_; }

private:
    class Faults;
    void setBackend();

    ProjectOptions options_;
    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<veyra::Engine> engine_;
    std::shared_ptr<cloud::backend::AuthService> auth_;
    std::shared_ptr<FixedIdentity> fixed_;
    std::shared_ptr<cloud::backend::Identity> identity_;
    std::shared_ptr<cloud::backend::DocumentService> documents_;
    std::shared_ptr<Faults> faults_;
    std::shared_ptr<cloud::backend::DocumentService> admin_;
    std::shared_ptr<cloud::backend::StorageService> storage_;
    std::shared_ptr<cloud::backend::DocumentService> front_;
};

}  // namespace korvane::test
