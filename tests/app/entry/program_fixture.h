/*
 * Prepares everything the program expects from its host but leaves the start to the test, so
 * accounts, settings or the backend can be changed beforehand. SetUp directs preferences and the
 * project into a temporary folder, registers the plugins and installs the local services. start()
 * then runs the program inside a plain widget, and the accessors find the app, its gate and its
 * navigator through that widget. TearDown destroys the widget first and the engine near the end,
 * clearing the global pointers in between.
 */
#pragma once
// The program as the host starts it, in-process: a real engine with the app,
// authentication, documents and storage bridges over a local project in a
// temporary folder, and korvane::main run in a 1280 x 720 view.

#include "accounts/onboarding_wizard.h"
#include "accounts/edit_profile_page.h"
#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "deployment/deployment_settings.h"
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "cloud_bridge/local/local_document_service.h"
#include "timetable/home_page.h"
#include "toolkit/placeholder.h"
#include "cloud_bridge/local_auth/local_storage_service.h"
#include "main/auth_gate.h"
#include "main/main.h"
#include "main/my_app.h"
#include "plugins/plugin_clients.h"
#include "services/preferences.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "test_loop.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"
#include "veyra/engine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <mutex>

// Has to be in QString's own namespace, the global one, for GoogleTest to pick it up.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane::test {

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The project gets a subfolder of its own, so the preferences file lies beside it and not
        // among its data.
        projectDir = dir.filePath(QStringLiteral("project"));
        QDir().mkpath(projectDir);
        // Redirected before the program starts, so that it neither reads nor changes the
        // preferences of the user running the tests.
        Preferences::useFile(dir.filePath(QStringLiteral("prefs.ini")));
        DeploymentSettings settings;
        // Names the same folder as the services below, so a backend built by the program itself
        // would work on the same project.
        settings.localProjectDir = projectDir;
        setDeploymentSettings(settings);

        engine = std::make_unique<veyra::Engine>();
        // The braced list needs one common element type. This works because each literal decays to
        // a character pointer and the registration functions share a signature.
        for (const auto &[name, registration] :
             {std::pair{"CloudDocumentsPlugin", &CloudDocumentsPluginRegisterWithRegistrar},
              std::pair{"CloudAuthPlugin", &CloudAuthPluginRegisterWithRegistrar},
              std::pair{"CloudAppPlugin", &CloudAppPluginRegisterWithRegistrar},
              std::pair{"CloudStoragePlugin", &CloudStoragePluginRegisterWithRegistrar}})
            registration(
                reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine->registrar(QString::fromLatin1(name))));
        cloud::local::LocalAuthOptions options;
        options.autoVerifyEmail = false;  // so that sign-up writes a verification mail
        auth = cloud::local::makeLocalAuthService(projectDir, options);
        documents = cloud::local::makeLocalDocumentService(projectDir, auth);
        admin = cloud::local::makeAdministrativeDocumentService(projectDir);
        storage = cloud::local::makeLocalStorageService(projectDir, auth);
        // Installed here so that accounts can be created before start() is called.
        cloud::backend::setActiveBackend({auth, auth, documents, storage});
        cloud::setMessenger(engine->appMessenger());
    }

    void TearDown() override
    {
        // These are kept outside the fixture and would carry over into the next test.
        toolkit::testing::clearMessages();
        toolkit::testing::clearAnswers();
        // The app and its screens are children of this widget and go with it, while the services
        // they use still exist. The spin then lets pending events run.
        view.reset();
        spin(20);
        cloud::backend::setActiveBackend({});
        cloud::setMessenger(nullptr);
        // SetUp does not set this one. Clearing it with the others keeps a pointer to the engine's
        // messenger from outliving the engine.
        plugins::setMessenger(nullptr);
        engine.reset();
        // An empty path ends the redirection before the temporary folder is removed.
        Preferences::useFile({});
    }

    // Starts the program and waits for the gate's first state.
    void start()
    {
        view = std::make_unique<QWidget>();
        // The layout is in place before the program runs, and with no margins the app can fill the
        // whole 1280 x 720.
        new QVBoxLayout(view.get());
        view->layout()->setContentsMargins(0, 0, 0, 0);
        view->resize(1280, 720);
        view->show();
        korvane::main(veyra::ModuleContext{engine->appMessenger(), view.get(), {}, {}});
        // app() is tested first because gate() dereferences it. The spinner goes away once the
        // gate knows whether someone is signed in.
        ASSERT_TRUE(waitFor([&] { return app() && !gate()->showsSpinner(); }));
    }

    // Null until a view exists and the program has built its app in it; on the error path it stays
    // null.
    MyApp *app() const { return view ? view->findChild<MyApp *>() : nullptr; }
    // Like navigator(), this follows app() without a check, so it may be called only after the app
    // has appeared.
    AuthGate *gate() const { return app()->gate(); }
    toolkit::Navigator *navigator() const { return app()->navigator(); }
    template <typename T>
    T *shown() const
    {
        // Null when the gate shows another kind of screen or has no content yet, so tests can poll
        // it.
        return qobject_cast<T *>(gate()->content());
    }
    // The dashboard, or the screen its profile gate put in its place.
    // The dashboard, or the profile editor or onboarding that its gates put in its place.
    bool dashboardShown() const
    {
        return shown<HomePage>() || shown<EditProfilePage>() || shown<OnboardingWizard>() ||
               shown<toolkit::PlaceholderPage>();
    }

    // An account of the local project; nobody is signed in afterwards.
    QString createAccount(const QString &email, const QString &password)
    {
        // Creating an account signs it in, hence the sign-out that follows. Both calls go through
        // the active backend, so call this before a test clears it. An empty string means no user
        // was created.
        const cloud::UserCredential c =
            runTask(cloud::Auth::instance().createUserWithEmailAndPassword(email, password));
        runTask(cloud::Auth::instance().signOut());
        return c.user ? c.user->uid : QString();
    }

    // The stored document, read past the access policy.
    cloud::DocumentSnapshot stored(const QString &path)
    {
        std::mutex mutex;
        std::optional<cloud::backend::Outcome<cloud::DocumentSnapshot>> outcome;
        // The answer may arrive on another thread, so every access to the outcome takes the mutex.
        admin->get(path, [&](cloud::backend::Outcome<cloud::DocumentSnapshot> o) {
            std::lock_guard lock(mutex);
            outcome = std::move(o);
        });
        // A fatal assertion cannot be used in a function that returns a value, so this one records
        // the failure and goes on.
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard lock(mutex);
            return outcome.has_value();
        }));
        std::lock_guard lock(mutex);
        // A failed read gives an empty snapshot instead of an error.
        return outcome && outcome->ok() ? outcome->value : cloud::DocumentSnapshot{};
    }

    QStringList outbox(const QString &kind) const
    {
        // The kind is matched between dashes in the file name: "reset" would give the pattern
        // *-reset-*.json. Names come back without their folder, and a missing outbox gives an
        // empty list.
        return QDir(QDir(projectDir).filePath(QStringLiteral("outbox")))
            .entryList({QStringLiteral("*-%1-*.json").arg(kind)}, QDir::Files);
    }

    // Waits until the message bar shows the text.
    static bool messageShown(const QString &text)
    {
        return waitFor([&] { return toolkit::testing::currentMessage() == text; });
    }

    // Destroyed last, as the first member, so the folder outlives the services declared below.
    QTemporaryDir dir;
    QString projectDir;
    std::unique_ptr<veyra::Engine> engine;
    std::shared_ptr<cloud::backend::AuthService> auth;
    std::shared_ptr<cloud::backend::DocumentService> documents;
    std::shared_ptr<cloud::backend::DocumentService> admin;
    std::shared_ptr<cloud::backend::StorageService> storage;
    std::unique_ptr<QWidget> view;
};

}  // namespace korvane::test
