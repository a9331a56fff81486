// The program's cloud bridges when their library cannot be loaded: every call
// and every listen is answered at once with the reason. This program is built
// with the bridges looking for a library that does not exist.

#include "cloud_bridge/app/app_plugin.h"
#include "cloud_bridge/auth/auth_plugin.h"
#include "cloud_bridge/documents/documents_plugin.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "test_loop.h"
#include "veyra/async.h"
#include "veyra/engine.h"

#include <gtest/gtest.h>

using korvane::test::runTask;
using korvane::test::waitFor;
using veyra::MethodResponse;
using veyra::Value;
using veyra::ValueMap;

namespace {

TEST(LazyBridgesMissingTest, EveryChannelAnswersThatTheServicesCannotBeLoaded)
{
    veyra::Engine engine;
    auto registrar = [&](const char *name) {
        // The registration functions take an opaque C handle, so the engine's registrar is passed
        // through a cast.
        return reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QString::fromLatin1(name)));
    };
    // Registering has to work without the library: the failure may show only in the answers to
    // messages, not here.
    CloudDocumentsPluginRegisterWithRegistrar(registrar("CloudDocumentsPlugin"));
    CloudAuthPluginRegisterWithRegistrar(registrar("CloudAuthPlugin"));
    CloudAppPluginRegisterWithRegistrar(registrar("CloudAppPlugin"));
    CloudStoragePluginRegisterWithRegistrar(registrar("CloudStoragePlugin"));

    const struct {
        const char *channel;
        const char *method;
        Value arguments;
    } calls[] = {
        {"korvane.cloud/app", "initializeApp", ValueMap{{QStringLiteral("options"), ValueMap{}}}},
        {"korvane.cloud/documents", "get", ValueMap{{QStringLiteral("path"), QStringLiteral("teachers/t1")}}},
        {"korvane.cloud/auth", "currentUser", Value()},
        {"korvane.cloud/storage", "listAll", ValueMap{{QStringLiteral("path"), QStringLiteral("files")}}},
        // Asked again: the failed load is not tried anew, and still answered.
        {"korvane.cloud/app", "initializeApp", ValueMap{{QStringLiteral("options"), ValueMap{}}}},
    };
    // The calls run one after another, each answered before the next is sent, so the last one
    // surely comes after the load has failed.
    for (const auto &c : calls) {
        const veyra::MethodChannel channel(engine.appMessenger(), QString::fromLatin1(c.channel));
        // The closure is a temporary that lives until the end of this statement. runTask() returns
        // the finished response within it, so the coroutine's references stay valid.
        const MethodResponse r = runTask(
            [&]() -> QCoro::Task<MethodResponse> {
                co_return co_await veyra::callRaw(channel, QString::fromLatin1(c.method), c.arguments);
            }(),
            2000);
        // An error, not NotImplemented: the channel does have a handler, and that handler reports
        // the failed load.
        EXPECT_EQ(r.kind, MethodResponse::Kind::Error) << c.channel;
        EXPECT_EQ(r.error.code, QStringLiteral("backend-unavailable")) << c.channel;
        // The text must give the reason and name the library, so that a user's report shows which
        // file was not found.
        EXPECT_TRUE(r.error.message.contains(QStringLiteral("could not be loaded"))) << r.error.message.toStdString();
        EXPECT_TRUE(r.error.message.contains(QStringLiteral("no_such_library.so"))) << r.error.message.toStdString();
    }

    // Declared before the subscription, whose error handler writes to it, so it is destroyed after
    // the subscription.
    veyra::ChannelError refused;
    auto subscription = veyra::EventChannel(engine.appMessenger(), QStringLiteral("korvane.cloud/auth/state"))
                            .listen({}, {[](const Value &) { ADD_FAILURE() << "an event without a service"; },
                                         [&](const veyra::ChannelError &e) { refused = e; }, {}});
    // A default error has an empty code, so a filled one shows that the refusal arrived. An event
    // instead would fail the test through the first handler.
    ASSERT_TRUE(waitFor([&] { return !refused.code.isEmpty(); }, 2000));
    EXPECT_EQ(refused.code, QStringLiteral("backend-unavailable"));
}

}  // namespace
