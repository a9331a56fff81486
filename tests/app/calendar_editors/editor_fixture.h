/*
 * Builds for each test the path from a screen's cloud calls through the plugin channels down to
 * services on a temporary folder, and takes it apart afterwards. SetUp leaves an account signed in
 * and a navigator showing one blank screen; tests then seed data, open screens on top and look for
 * widgets by text or tooltip. The administrative service works on the same folder as the
 * policy-bound one, so what it seeds can be read by the app. Cloud calls complete later, so the
 * helpers keep the event loop turning until a result or a timeout.
 */
#pragma once
// A signed-in teacher on a local project in a temporary folder, reached by the
// app's own cloud clients through a test engine, and a navigator to show the
// screens in.

#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud/auth.h"
#include "cloud/channel.h"
#include "cloud/firestore.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "main/app_routes.h"
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "cloud_bridge/local/local_document_service.h"
#include "test_loop.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"
#include "veyra/engine.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

// GoogleTest finds this through the argument's namespace, so it has to stay in the global one,
// where QString lives. Failures then print text instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane::test {

inline cloud::Value ts(const QDateTime &dt) { return cloud::Timestamp::fromDateTime(dt).toValue(); }
// Midnight is fixed in UTC, whatever the machine's zone: in Colombo the same instant is 05:30 on
// that day.
inline cloud::Value utcDay(int y, int m, int d) { return ts(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); }

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, yet TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        registerAppRoutes();
        engine = std::make_unique<veyra::Engine>();
        // The engine gives out a registrar for each plugin name, and the C registration functions
        // take it as an opaque handle.
        const auto reg = [this](const char *name) {
            return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine->registrar(QString::fromLatin1(name)));
        };
        CloudAppPluginRegisterWithRegistrar(reg("CloudAppPlugin"));
        CloudAuthPluginRegisterWithRegistrar(reg("CloudAuthPlugin"));
        CloudDocumentsPluginRegisterWithRegistrar(reg("CloudDocumentsPlugin"));
        // The document service is given the authentication service, so this one has to exist
        // first. The administrative service takes no account.
        auth = cloud::local::makeLocalAuthService(dir.path(), cloud::local::LocalAuthOptions{});
        documents = cloud::local::makeLocalDocumentService(dir.path(), auth);
        admin = cloud::local::makeAdministrativeDocumentService(dir.path());
        // One object fills both authentication slots. The last slot, storage, stays empty because
        // these tests run without a storage service.
        cloud::backend::setActiveBackend({auth, auth, documents, nullptr});
        // The clients reach the plugins through this messenger, so it is set before the first
        // cloud call just below.
        cloud::setMessenger(engine->appMessenger());
        // Creating the account also signs it in; uid then roots the paths made by userPath().
        const auto created = runTask(cloud::Auth::instance().createUserWithEmailAndPassword(
            QStringLiteral("nimali@school.lk"), QStringLiteral("Correct-Horse-7")));
        ASSERT_TRUE(created.user);
        uid = created.user->uid;
        navigator = std::make_unique<toolkit::Navigator>();
        navigator->resize(1280, 720);
        navigator->show();
        // Gives the navigator a bottom screen, so that a screen opened by a test has something to
        // return to.
        navigator->push(new toolkit::Screen);
    }

    void TearDown() override
    {
        // Scripted answers and messages live outside the fixture and would otherwise reach the
        // next test.
        toolkit::testing::clearAnswers();
        toolkit::testing::clearMessages();
        // The screens go first, while the services they use still exist, and the short spin lets
        // pending events run. Signing out needs the backend and the messenger, so both are cleared
        // after it. The engine goes last because the messenger belongs to it.
        navigator.reset();
        spin(20);
        runTask(cloud::Auth::instance().signOut());
        cloud::backend::setActiveBackend({});
        cloud::setMessenger(nullptr);
        engine.reset();
    }

    cloud::Firestore &db() { return cloud::Firestore::instance(); }
    QString userPath(const QString &rest) const { return QStringLiteral("users/") + uid + QLatin1Char('/') + rest; }

    // Writes without the access policy (public collections, seeding).
    void seed(const QList<cloud::wire::Write> &writes)
    {
        // Held by a shared pointer that the callback copies: if the wait times out and seed()
        // returns, a late answer still has somewhere to write. The mutex covers a callback
        // arriving on another thread.
        struct Box {
            std::mutex mutex;
            std::optional<cloud::backend::Outcome<cloud::Timestamp>> value;
        };
        auto box = std::make_shared<Box>();
        admin->commit(writes, [box](cloud::backend::Outcome<cloud::Timestamp> o) {
            std::lock_guard lock(box->mutex);
            box->value = std::move(o);
        });
        // A fatal assertion leaves seed() but not the calling test, which carries on.
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard lock(box->mutex);
            return box->value.has_value();
        }));
        ASSERT_TRUE(box->value->ok()) << box->value->error->message.toStdString();
    }
    void seed(const QString &path, const cloud::ValueMap &data)
    {
        seed({cloud::wire::Write{cloud::wire::Write::Kind::Set, path, data}});
    }

    // Reads through the app's own client as the signed-in account, so the access policy applies,
    // unlike in seed().
    QList<cloud::DocumentSnapshot> docsOf(const QString &collection)
    {
        return runTask(db().collection(collection).get()).docs;
    }

    template <typename S>
    S *open(S *screen)
    {
        auto task = navigator->push(screen);
        // The task is not awaited; one short turn of the event loop lets the screen appear.
        Q_UNUSED(task);
        spin(1);
        return screen;
    }

    // The first widget of type T under root for which pred holds.
    template <typename T>
    static T *find(QWidget *root, const std::function<bool(T *)> &pred)
    {
        // Searches all descendants but not root itself. Callers name T explicitly, since it cannot
        // be deduced from a lambda.
        for (T *w : root->findChildren<T *>()) {
            if (pred(w))
                return w;
        }
        return nullptr;
    }
    // The visible button with the tooltip or text, waited for (a new one shows a moment later).
    static QAbstractButton *byTooltip(QWidget *root, const QString &tooltip)
    {
        return shownButton(root, [&](QAbstractButton *b) { return b->toolTip() == tooltip; });
    }
    static QAbstractButton *byText(QWidget *root, const QString &text)
    {
        return shownButton(root, [&](QAbstractButton *b) { return b->text() == text; });
    }
    static QAbstractButton *shownButton(QWidget *root, const std::function<bool(QAbstractButton *)> &pred)
    {
        // Looked up afresh on every poll, because a rebuild may replace the button while waiting.
        QAbstractButton *found = nullptr;
        waitFor([&] {
            found = find<QAbstractButton>(root, [&](QAbstractButton *b) { return pred(b) && b->isVisible(); });
            return found != nullptr;
        });
        // The failure is not fatal and null is returned, so a caller has to check before clicking.
        if (!found)
            ADD_FAILURE() << "no such button is shown";
        return found;
    }
    // Whether a visible label shows the text, waited for like the buttons.
    static bool showsText(QWidget *root, const QString &text)
    {
        // The label's whole text has to match, not a part of it.
        return waitFor(
            [&] { return find<QLabel>(root, [&](QLabel *l) { return l->text() == text && l->isVisible(); }); });
    }
    static bool waitMessage(const QString &text)
    {
        return waitFor([&] { return toolkit::testing::currentMessage() == text; });
    }

    // Declared first so that it is destroyed last: the folder is removed after the services
    // working in it are gone.
    QTemporaryDir dir;
    std::unique_ptr<veyra::Engine> engine;
    std::shared_ptr<cloud::backend::AuthService> auth;
    std::shared_ptr<cloud::backend::DocumentService> documents;
    std::shared_ptr<cloud::backend::DocumentService> admin;
    std::unique_ptr<toolkit::Navigator> navigator;
    QString uid;
};

}  // namespace korvane::test
