#pragma once
// A whole local project in a temporary folder, as the program builds it:
// accounts, documents and stored files behind their bridges, with the app's
// clients, and two teachers with accounts: A and B.

#include "auth_fixture.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "cloud/storage.h"
#include "documents_fixture.h"

namespace korvane::test {

inline const QString kTeacherPassword = QStringLiteral("Kandy-Lake-4821");

class TwoTeachers : public CloudFixture {
protected:
    void SetUp() override
    {
        now = QDateTime::currentMSecsSinceEpoch();  // mails' tokens expire by the real clock
        CloudFixture::SetUp();
        CloudDocumentsPluginRegisterWithRegistrar(registrarRef(*engine, "CloudDocumentsPlugin"));
        documents = cloud::local::makeLocalDocumentService(dir.path(), auth);
        admin = cloud::local::makeAdministrativeDocumentService(dir.path());
        cloud::backend::setActiveBackend({auth, auth, documents, storage});
        db = std::make_unique<cloud::Firestore>(engine->appMessenger());
        b = signUp(QStringLiteral("b@school.lk"));
        a = signUp(QStringLiteral("a@school.lk"));  // A stays signed in
    }

    void TearDown() override
    {
        db.reset();
        cloud::backend::setActiveBackend({});
        documents.reset();
        admin.reset();
        CloudFixture::TearDown();
    }

    QString signUp(const QString &email)
    {
        return runTask(cloud::Auth::instance().createUserWithEmailAndPassword(email, kTeacherPassword)).user->uid;
    }
    void signInAs(const QString &email)
    {
        runTask(cloud::Auth::instance().signOut());
        runTask(cloud::Auth::instance().signInWithEmailAndPassword(email, kTeacherPassword));
    }

    // Writes with every request allowed, as the project's own tools do.
    void seed(const QString &path, const cloud::ValueMap &data)
    {
        const auto o = awaitService<cloud::Timestamp>([&](auto done) {
            admin->commit({cloud::wire::Write{cloud::wire::Write::Kind::Set, path, data}}, done);
        });
        ASSERT_TRUE(o.ok()) << o.error->message.toStdString();
    }
    cloud::DocumentSnapshot stored(const QString &path)
    {
        return awaitService<cloud::DocumentSnapshot>([&](auto done) { admin->get(path, done); }).value;
    }

    std::shared_ptr<cloud::backend::DocumentService> documents;
    std::shared_ptr<cloud::backend::DocumentService> admin;
    std::unique_ptr<cloud::Firestore> db;
    QString a, b;  // the teachers' uids
};

// The code a task ends with: empty on success, the service's code otherwise.
template <typename T>
QString outcomeOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
        return {};
    } catch (const cloud::FirestoreException &e) {
        return e.code();
    } catch (const cloud::CloudException &e) {
        return e.code();
    }
}

}  // namespace korvane::test
