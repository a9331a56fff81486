// The program's cloud bridges register their channels at once and load their
// work (cloud_bridge_handlers, with SQLite, libsodium and Qt Network) with the
// first message. This program links none of those libraries.

#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "deployment/deployment_settings.h"
#include "test_loop.h"
#include "veyra/async.h"
#include "veyra/engine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korvane::test::runTask;
using korvane::test::waitFor;
using veyra::MethodResponse;
using veyra::Value;
using veyra::ValueMap;

namespace {

bool isLoaded(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// One local project for the whole program: the backend, once built, stays.
void useTemporaryProject()
{
    static QTemporaryDir dir;
    korvane::DeploymentSettings settings;
    settings.localProjectDir = dir.path();
    korvane::setDeploymentSettings(settings);
}

const Value kNoOptions = ValueMap{{QStringLiteral("options"), ValueMap{}}};
const Value kForeignUrl = ValueMap{{QStringLiteral("url"), QStringLiteral("https://elsewhere.example/o/x")}};
const Value kDocumentTarget = ValueMap{{QStringLiteral("document"), QStringLiteral("teachers/t1")}};

class LazyBridgesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useTemporaryProject();
        auto registrar = [this](const char *name) {
            return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QString::fromLatin1(name)));
        };
        CloudDocumentsPluginRegisterWithRegistrar(registrar("CloudDocumentsPlugin"));
        CloudAuthPluginRegisterWithRegistrar(registrar("CloudAuthPlugin"));
        CloudAppPluginRegisterWithRegistrar(registrar("CloudAppPlugin"));
        CloudStoragePluginRegisterWithRegistrar(registrar("CloudStoragePlugin"));
    }

    MethodResponse call(const char *channel, const char *method, const Value &arguments = {})
    {
        const veyra::MethodChannel c(engine.appMessenger(), QString::fromLatin1(channel));
        return runTask([&]() -> QCoro::Task<MethodResponse> {
            co_return co_await veyra::callRaw(c, QString::fromLatin1(method), arguments);
        }());
    }

    veyra::Engine engine;
};

// The first call of each channel, then the app's initialisation and a call
// that needs the backend built by it. Before any app of the program is
// initialised the bridges answer that no service is configured; either way
// the answer is the loaded bridge's, not a failed load's.
struct FirstCall {
    const char *channel;
    const char *method;
    Value arguments;
    const char *errorAfterInit;  // nullptr: success
};

void PrintTo(const FirstCall &c, std::ostream *os) { *os << c.channel << ' ' << c.method; }

class FirstCallTest : public LazyBridgesTest, public ::testing::WithParamInterface<FirstCall> {};

TEST_P(FirstCallTest, IsAnsweredByTheLoadedBridge)
{
    const FirstCall &c = GetParam();
    const MethodResponse first = call(c.channel, c.method, c.arguments);
    EXPECT_NE(first.kind, MethodResponse::Kind::NotImplemented);
    EXPECT_NE(first.error.code, QStringLiteral("backend-unavailable")) << first.error.what().toStdString();
    EXPECT_TRUE(isLoaded("libcloud_bridge_handlers.so"));
    EXPECT_TRUE(isLoaded("libsqlite3.so"));

    const MethodResponse init = call("korvane.cloud/app", "initializeApp", kNoOptions);
    ASSERT_TRUE(init.ok() || init.error.code == QStringLiteral("duplicate-app")) << init.error.what().toStdString();
    const MethodResponse again = call(c.channel, c.method, c.arguments);
    if (c.errorAfterInit) {
        EXPECT_EQ(again.error.code, QString::fromLatin1(c.errorAfterInit));
    } else {
        EXPECT_TRUE(again.ok()) << again.error.what().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, FirstCallTest,
    ::testing::Values(FirstCall{"korvane.cloud/documents", "openListener", kDocumentTarget, nullptr},
                      FirstCall{"korvane.cloud/auth", "currentUser", Value(), nullptr},
                      // The app's first call is its initialisation; the second is refused.
                      FirstCall{"korvane.cloud/app", "initializeApp", kNoOptions, "duplicate-app"},
                      FirstCall{"korvane.cloud/storage", "getDownloadURL", kForeignUrl, "invalid-url"}),
    [](const ::testing::TestParamInfo<FirstCall> &info) {
        return std::string(QString::fromLatin1(info.param.channel).section(QLatin1Char('/'), 1).toLatin1());
    });

TEST_F(LazyBridgesTest, AuthStateStreamsAfterTheLoad)
{
    ASSERT_TRUE(call("korvane.cloud/app", "initializeApp", kNoOptions).ok());
    int events = 0;
    QString error;
    auto subscription = veyra::EventChannel(engine.appMessenger(), QStringLiteral("korvane.cloud/auth/state"))
                            .listen({}, {[&](const Value &user) { events += user.isNull() ? 1 : 100; },
                                         [&](const veyra::ChannelError &e) { error = e.what(); }, {}});
    EXPECT_TRUE(waitFor([&] { return events > 0 || !error.isEmpty(); }));
    EXPECT_EQ(events, 1) << error.toStdString();
}

// Calls sent together with the first, before anything has loaded, are
// handled after the load in the order they were sent.
TEST_F(LazyBridgesTest, CallsQueuedBehindTheFirstAreAnsweredInOrder)
{
    struct Sent {
        const char *channel;
        const char *method;
        Value arguments;
        const char *errorCode;  // nullptr: success
    };
    const Sent sent[] = {
        {"korvane.cloud/app", "initializeApp", kNoOptions, nullptr},
        {"korvane.cloud/auth", "currentUser", Value(), nullptr},
        {"korvane.cloud/storage", "getDownloadURL", kForeignUrl, "invalid-url"},
        {"korvane.cloud/documents", "openListener", kDocumentTarget, nullptr},
        {"korvane.cloud/app", "initializeApp", kNoOptions, "duplicate-app"},
        {"korvane.cloud/auth", "currentUser", Value(), nullptr},
    };
    QList<int> order;
    QList<MethodResponse> answers(std::size(sent));
    for (int i = 0; i < int(std::size(sent)); ++i)
        veyra::MethodChannel(engine.appMessenger(), QString::fromLatin1(sent[i].channel))
            .invokeMethod(QString::fromLatin1(sent[i].method), sent[i].arguments, [&, i](const MethodResponse &r) {
                order << i;
                answers[i] = r;
            });
    ASSERT_TRUE(waitFor([&] { return order.size() == int(std::size(sent)); }));
    EXPECT_EQ(order, (QList<int>{0, 1, 2, 3, 4, 5}));
    for (int i = 0; i < int(std::size(sent)); ++i) {
        if (sent[i].errorCode) {
            EXPECT_EQ(answers[i].error.code, QString::fromLatin1(sent[i].errorCode)) << i;
        } else {
            EXPECT_TRUE(answers[i].ok()) << i << ": " << answers[i].error.what().toStdString();
        }
    }
}

}  // namespace
