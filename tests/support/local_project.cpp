/*
 * Builds a complete cloud project in a temporary folder and installs it process-wide: the
 * constructor starts an engine, registers the chosen bridges, creates the services over the folder
 * and publishes them as the active backend. Client calls then travel through the engine's
 * messenger to those services, while seed() and stored() go straight to a separate administrative
 * documents service. An optional wrapper around the documents service refuses commits and query
 * listens on demand. Because the backend and the messenger are global, the destructor clears both
 * before the engine goes.
 */
#include "local_project.h"

#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud_bridge/backend/auth_service.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/local/local_document_service.h"
#include "cloud_bridge/local_auth/local_storage_service.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "test_loop.h"

#include <QDir>
#include <QMutex>

#include <mutex>

namespace korvane::test {

using namespace cloud::backend;

// The local documents with failures on request.
class LocalProject::Faults : public DocumentService {
public:
    explicit Faults(std::shared_ptr<DocumentService> inner) : inner_(std::move(inner)) {}

    // The prefix is compared as plain text, not by path segment: "classes/a" also matches
    // "classes/ab/x". An empty prefix switches the failures off.
    void failCommitsUnder(const QString &prefix)
    {
        QMutexLocker lock(&mutex_);
        failing_ = prefix;
    }
    void failListens(bool fail)
    {
        QMutexLocker lock(&mutex_);
        failListens_ = fail;
    }

    void get(const QString &path, Callback<cloud::DocumentSnapshot> done) override
    {
        inner_->get(path, std::move(done));
    }
    void query(const cloud::wire::QuerySpec &q, Callback<QList<cloud::DocumentSnapshot>> done) override
    {
        inner_->query(q, std::move(done));
    }
    void count(const cloud::wire::QuerySpec &q, Callback<qint64> done) override { inner_->count(q, std::move(done)); }
    // One matching write fails the whole batch, and nothing of it reaches the inner service. With
    // "plans/" failing, a batch of "users/1" and "plans/7" stores neither.
    void commit(const QList<cloud::wire::Write> &writes, Callback<cloud::Timestamp> done) override
    {
        {
            QMutexLocker lock(&mutex_);
            for (const auto &w : writes)
                if (!failing_.isEmpty() && w.path.startsWith(failing_))
                    return done(Outcome<cloud::Timestamp>::failure(QStringLiteral("unavailable"),
                                                                   QStringLiteral("the service is unavailable")));
        }
        inner_->commit(writes, std::move(done));
    }
    ListenerId listenDocument(const QString &path, Callback<cloud::DocumentSnapshot> on) override
    {
        return inner_->listenDocument(path, std::move(on));
    }
    // Only query listens can be refused; document listens pass straight through, and listeners
    // already open keep running when the flag is set.
    ListenerId listenQuery(const cloud::wire::QuerySpec &q, Callback<QList<cloud::DocumentSnapshot>> on) override
    {
        {
            QMutexLocker lock(&mutex_);
            if (failListens_) {
                on(Outcome<QList<cloud::DocumentSnapshot>>::failure(QStringLiteral("permission-denied"),
                                                                    QStringLiteral("listening is refused")));
                // 0 stands for a listener the inner service never opened, so stopListening() drops
                // that id instead of passing it on.
                return 0;
            }
        }
        return inner_->listenQuery(q, std::move(on));
    }
    void stopListening(ListenerId id) override
    {
        if (id != 0)
            inner_->stopListening(id);
    }

private:
    std::shared_ptr<DocumentService> inner_;
    // Guards the two settings below, which the test changes while service calls may read them from
    // another thread.
    QMutex mutex_;
    QString failing_;
    bool failListens_ = false;
};

namespace {

VeyraDesktopPluginRegistrarRef registrarOf(veyra::Engine &engine, const char *name)
{
    return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QString::fromLatin1(name)));
}

// Waits on the loop for a service's answer, which may come on any thread.
template <typename T>
std::optional<Outcome<T>> await(const std::function<void(Callback<T>)> &start)
{
    struct Box {
        std::mutex mutex;
        std::optional<Outcome<T>> value;
    };
    // The callback shares ownership of the box, so an answer that arrives after the wait has given
    // up still writes to live memory rather than to a finished stack frame.
    auto box = std::make_shared<Box>();
    start([box](Outcome<T> o) {
        std::lock_guard lock(box->mutex);
        box->value = std::move(o);
    });
    waitFor([&] {
        std::lock_guard lock(box->mutex);
        return box->value.has_value();
    });
    // An empty optional means that no answer came in time; a service's own failure comes back as
    // an Outcome holding an error.
    std::lock_guard lock(box->mutex);
    return box->value;
}

}  // namespace

// The identity must exist before the documents and storage services, since both are built on it. A
// fixed identity leaves auth_ null, and the backend is then published without an account service.
LocalProject::LocalProject(ProjectOptions options) : options_(std::move(options))
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    folder_ = options_.subfolder.isEmpty() ? dir_.path() : dir_.filePath(options_.subfolder);
    QDir().mkpath(folder_);

    engine_ = std::make_unique<veyra::Engine>();
    if (options_.documentsBridge)
        CloudDocumentsPluginRegisterWithRegistrar(registrarOf(*engine_, "CloudDocumentsPlugin"));
    if (options_.authBridge)
        CloudAuthPluginRegisterWithRegistrar(registrarOf(*engine_, "CloudAuthPlugin"));
    if (options_.appBridge)
        CloudAppPluginRegisterWithRegistrar(registrarOf(*engine_, "CloudAppPlugin"));
    if (options_.storageBridge)
        CloudStoragePluginRegisterWithRegistrar(registrarOf(*engine_, "CloudStoragePlugin"));

    if (options_.accounts) {
        auth_ = cloud::local::makeLocalAuthService(folder_, options_.authOptions);
        identity_ = auth_;
    } else {
        fixed_ = std::make_shared<FixedIdentity>(options_.fixedUid);
        identity_ = fixed_;
    }
    if (options_.documents)
        openDocuments();
    if (options_.storage)
        storage_ = cloud::local::makeLocalStorageService(folder_, identity_);
    // openDocuments() has already published a backend, but before storage_ was set; this call adds
    // the storage and also covers projects that start without documents.
    setBackend();
    cloud::setMessenger(engine_->appMessenger());
}

// Signing out goes through the client, so it has to finish while the backend and messenger are
// still installed. Its exceptions are swallowed because one leaving a destructor would end the
// test program.
LocalProject::~LocalProject()
{
    if (auth_ && cloud::Auth::instance().currentUser()) {
        try {
            runTask(cloud::Auth::instance().signOut());
        } catch (...) {
            // Leaving anyway.
        }
    }
    cloud::backend::setActiveBackend({});
    cloud::setMessenger(nullptr);
    engine_.reset();
}

// Publishes the service pointers as they are now, so it must run again after any of them changes.
// A service in front_ hides documents_ without replacing it.
void LocalProject::setBackend()
{
    cloud::backend::setActiveBackend({identity_, auth_, front_ ? front_ : documents_, storage_});
}

// A newly opened service gets a new fault wrapper, so failures requested earlier do not carry
// over. faults_ and documents_ then point to the same object, which is how the fail methods reach
// the service in use.
void LocalProject::openDocuments(bool closeAdmin)
{
    if (closeAdmin)
        admin_.reset();
    std::shared_ptr<DocumentService> local = cloud::local::makeLocalDocumentService(folder_, identity_);
    if (options_.faults) {
        faults_ = std::make_shared<Faults>(std::move(local));
        documents_ = faults_;
    } else {
        documents_ = std::move(local);
    }
    setBackend();
}

// A null pointer removes the interceptor and brings documents_ back.
void LocalProject::useDocuments(std::shared_ptr<DocumentService> documents)
{
    front_ = std::move(documents);
    setBackend();
}

// Opened on first use and kept until it is closed. It bypasses the fault wrapper, so seeding works
// even while commits are set to fail.
std::shared_ptr<DocumentService> LocalProject::admin()
{
    if (!admin_)
        admin_ = cloud::local::makeAdministrativeDocumentService(folder_);
    return admin_;
}

QString LocalProject::signUp(const QString &email, const QString &password)
{
    const cloud::UserCredential credential =
        runTask(cloud::Auth::instance().createUserWithEmailAndPassword(email, password));
    if (!credential.user)
        return {};
    // The client's current user is awaited separately from the credential, so that code run next
    // finds the account signed in.
    waitFor([] { return cloud::Auth::instance().currentUser().has_value(); });
    return credential.user->uid;
}

void LocalProject::setUid(const QString &uid)
{
    if (fixed_)
        fixed_->setUid(uid);
}

void LocalProject::seed(const QString &path, const cloud::ValueMap &data)
{
    seed({cloud::wire::Write{cloud::wire::Write::Kind::Set, path, data}});
}

void LocalProject::seed(const QList<cloud::wire::Write> &writes)
{
    // This local reference keeps the service alive through the wait, even if something run by the
    // loop closes the administrative service.
    std::shared_ptr<DocumentService> service = admin();
    const auto outcome =
        await<cloud::Timestamp>([&](Callback<cloud::Timestamp> done) { service->commit(writes, std::move(done)); });
    if (!outcome)
        throw std::runtime_error("seeding timed out");
    if (!outcome->ok())
        throw std::runtime_error(
            ("seeding failed: " + outcome->error->code + QLatin1Char(' ') + outcome->error->message).toStdString());
}

// A timeout and a failed read both give a default snapshot, so the caller cannot tell them apart.
cloud::DocumentSnapshot LocalProject::stored(const QString &path)
{
    std::shared_ptr<DocumentService> service = admin();
    const auto outcome = await<cloud::DocumentSnapshot>(
        [&](Callback<cloud::DocumentSnapshot> done) { service->get(path, std::move(done)); });
    return outcome && outcome->ok() ? outcome->value : cloud::DocumentSnapshot{};
}

void LocalProject::failCommitsUnder(const QString &prefix)
{
    if (faults_)
        faults_->failCommitsUnder(prefix);
}

void LocalProject::failListens(bool fail)
{
    if (faults_)
        faults_->failListens(fail);
}

}  // namespace korvane::test
