/*
 * Asks the messaging client for the device's push token, trying again after failures, and keeps
 * the signed-in teacher's document up to date when the token changes later. The retry loop takes
 * its token source and its wait as callables; the overload without arguments supplies the real
 * ones. The follower is a single object with two subscriptions, one to new tokens and one to the
 * sign-in state, and the second ends both.
 */
#include "accounts/push_token.h"

#include "cloud/firestore.h"
#include "cloud/messaging.h"
#include "main/records/user_documents.h"
#include "toolkit/guard.h"
#include "main/paths.h"

#include <QCoroTimer>
#include <QDebug>
#include <QTimer>

namespace korvane::accounts {

QCoro::Task<std::optional<QString>> requestPushToken(TokenRequest request)
{
    // A thrown error waits 400, 800, then 1200 ms, the last wait coming before the empty result.
    // An empty token is no failure here: the next attempt follows at once.
    for (int attempt = 1; attempt <= kTokenAttempts; ++attempt) {
        bool failed = false;
        try {
            const QString token = co_await request.getToken();
            if (!token.isEmpty())
                co_return token;
        } catch (const cloud::CloudException &e) {
            qDebug().noquote() << QStringLiteral("FCM getToken failed (attempt %1): ").arg(attempt) + e.message();
            failed = true;
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("FCM getToken error (attempt %1): ").arg(attempt) +
                                      QString::fromUtf8(e.what());
            failed = true;
        }
        if (failed)
            co_await request.wait(attempt * kTokenRetryStepMs);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> requestPushToken()
{
    TokenRequest request;
    request.getToken = [] { return cloud::Messaging::instance().getToken(); };
    request.wait = [](int ms) -> QCoro::Task<> {
        // A precise timer: a coarse one may fire a little early.
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(ms);
        co_await qCoro(timer).waitForTimeout();
    };
    auto token = co_await requestPushToken(std::move(request));
    co_return token;
}

PushTokenFollower &PushTokenFollower::instance()
{
    static PushTokenFollower follower;
    return follower;
}

void PushTokenFollower::follow(const QString &uid)
{
    // Ends the earlier subscriptions first, so that a repeated call never leaves two writers.
    stop();
    uid_ = uid;
    refreshes_ = cloud::Messaging::instance().onTokenRefresh([uid](const QString &token) {
        auto write = [uid, token]() -> QCoro::Task<> {
            try {
                co_await cloud::Firestore::instance()
                    .doc(paths::user(uid))
                    .set(pushTokenEntry(token), cloud::SetOptions::merge());
            } catch (const std::exception &e) {
                qDebug().noquote() << QStringLiteral("Failed to save refreshed token: ") + QString::fromUtf8(e.what());
            }
        };
        auto task = write();
        Q_UNUSED(task);
    });
    // Compares with the captured uid, since stop() clears uid_.
    authState_ = cloud::Auth::instance().authStateChanges([this, uid](const std::optional<cloud::User> &user) {
        if (!user || user->uid != uid)
            stop();
    });
}

void PushTokenFollower::stop()
{
    uid_.clear();
    refreshes_.cancel();
    // Cancelling from inside the state callback is fine: the stream drops it afterwards.
    authState_.cancel();
}

std::optional<QString> PushTokenFollower::followedUid() const
{
    // An empty uid_ means that nobody is followed.
    if (uid_.isEmpty())
        return std::nullopt;
    return uid_;
}

}  // namespace korvane::accounts
