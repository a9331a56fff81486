// The PDF viewer and printing plug-ins keep the PDF and print libraries out of
// the process until their channel's first message, and answer that message.
// This program links neither library.

#include "plugin_harness.h"

#include "test_loop.h"

#include <gtest/gtest.h>

#include <QFile>

using korvane::test::runTask;

namespace {

bool isLoaded(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(LazyPluginsTest, HeavyLibrariesLoadWithTheFirstMessageWhichIsAnswered)
{
    PluginHarness h;
    ASSERT_FALSE(isLoaded("libQt6Pdf.so"));
    ASSERT_FALSE(isLoaded("libQt6PrintSupport.so"));

    struct Case {
        const char *channel;
        const char *method;
        veyra::Value arguments;
        veyra::MethodResponse::Kind kind;
        const char *errorCode;  // for an error
        const char *library;
    };
    const Case cases[] = {
        {"korvane/pdf_viewer", "open", veyra::ValueMap{{QStringLiteral("bytes"), QByteArray("not a pdf")}},
         veyra::MethodResponse::Kind::Error, "open-failed", "libQt6Pdf.so"},
        {"korvane/printing", "print", veyra::Value(), veyra::MethodResponse::Kind::NotImplemented, nullptr,
         "libQt6PrintSupport.so"},
    };
    for (const Case &c : cases) {
        const veyra::MethodChannel channel(h.engine.appMessenger(), QString::fromLatin1(c.channel));
        const veyra::MethodResponse r = runTask([&]() -> QCoro::Task<veyra::MethodResponse> {
            co_return co_await veyra::callRaw(channel, QString::fromLatin1(c.method), c.arguments);
        }());
        EXPECT_EQ(r.kind, c.kind) << c.channel;
        if (c.errorCode) {
            EXPECT_EQ(r.error.code, QString::fromLatin1(c.errorCode)) << c.channel;
        }
        EXPECT_TRUE(isLoaded(c.library)) << c.channel;
    }
}

}  // namespace
