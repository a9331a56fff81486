#pragma once
// The device's push token: asking for it with retries, and the one program-wide
// follower of token refreshes that writes each new token into the signed-in
// teacher's document.

#include "cloud/auth.h"
#include "cloud/stream_subscription.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace korvane::accounts {

struct TokenRequest {
    std::function<QCoro::Task<QString>()> getToken;
    // Waits the given milliseconds.
    std::function<QCoro::Task<>(int)> wait;
};

inline constexpr int kTokenAttempts = 3;
inline constexpr int kTokenRetryStepMs = 400;

// Up to three attempts until a non-empty token arrives; attempt n that fails
// is logged and followed by a wait of n × 400 ms.
QCoro::Task<std::optional<QString>> requestPushToken(TokenRequest request);
// The same with the messaging client and real waits.
QCoro::Task<std::optional<QString>> requestPushToken();

class PushTokenFollower {
public:
    static PushTokenFollower &instance();

    // Writes every refreshed token into users/{uid}; replaces the previous
    // follower. Ends by itself when another user signs in or nobody is signed in.
    void follow(const QString &uid);
    void stop();
    std::optional<QString> followedUid() const;

private:
    PushTokenFollower() = default;
    QString uid_;
    cloud::StreamSubscription refreshes_;
    cloud::StreamSubscription authState_;
};

}  // namespace korvane::accounts
