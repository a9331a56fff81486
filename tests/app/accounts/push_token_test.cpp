/*
 * Drives the push-token request loop with scripted answers instead of a messaging service. A
 * Script supplies the outcome of each attempt and records the waits asked for, so the retry
 * schedule can be checked without sleeping.
 */
#include "accounts/push_token.h"
#include "test_loop.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

struct Script {
    QList<std::function<QString()>> answers;  // each answers or throws
    QList<int> waits;
    int calls = 0;
};

accounts::TokenRequest requestFor(Script &s)
{
    accounts::TokenRequest r;
    r.getToken = [&s]() -> QCoro::Task<QString> {
        // The index moves on before the answer runs, so an attempt that throws still counts.
        const auto answer = s.answers.at(s.calls++);
        co_return answer();
    };
    r.wait = [&s](int ms) -> QCoro::Task<> {
        s.waits << ms;
        co_return;
    };
    return r;
}

QString fail()
{
    throw cloud::CloudException(QStringLiteral("messaging"), QStringLiteral("unavailable"), QStringLiteral("no token"));
}

}  // namespace

TEST(PushToken, ThreeAttemptsWaitingLongerAfterEachFailure)
{
    Script s;
    s.answers = {fail, fail, fail};
    EXPECT_EQ(runTask(accounts::requestPushToken(requestFor(s))), std::nullopt);
    EXPECT_EQ(s.calls, 3);
    EXPECT_EQ(s.waits, (QList<int>{400, 800, 1200}));
}

TEST(PushToken, EmptyAnswersRetryAtOnceAndATokenEndsTheLoop)
{
    Script s;
    s.answers = {[] { return QString(); }, fail, [] { return QStringLiteral("tok-1"); }};
    EXPECT_EQ(runTask(accounts::requestPushToken(requestFor(s))), QStringLiteral("tok-1"));
    // The empty first answer adds no wait but uses up an attempt: the failure is the second one,
    // so it waits 800, not 400.
    EXPECT_EQ(s.waits, QList<int>{800});
}
