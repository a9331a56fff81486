#pragma once
// The push-messaging client. On the desktop there is no push service: the
// permission is granted at once, the token request fails, the token never
// refreshes and the background handler is kept but never called.

#include "cloud/cloud_exception.h"
#include "cloud/stream_subscription.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <functional>

namespace cloud {

enum class AuthorizationStatus { authorized, denied, notDetermined, provisional };

struct NotificationSettings {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
};

struct RemoteMessage {
    QString messageId;  // null when the message has none
    QMap<QString, QString> data;
};

using BackgroundMessageHandler = std::function<QCoro::Task<>(RemoteMessage message)>;

class Messaging {
public:
    static Messaging &instance();

    QCoro::Task<NotificationSettings> requestPermission();
    // Throws CloudException ("messaging", "unavailable").
    QCoro::Task<QString> getToken();
    StreamSubscription onTokenRefresh(std::function<void(const QString &token)> callback);
    static void onBackgroundMessage(BackgroundMessageHandler handler);
};

}  // namespace cloud
