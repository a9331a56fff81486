/*
 * Answers messaging requests on the spot, without a channel call; the one thing it keeps is the
 * background handler, in a single slot for the whole process.
 */
#include "cloud/messaging.h"

namespace cloud {

using namespace Qt::StringLiterals;

namespace {
BackgroundMessageHandler &backgroundHandler()
{
    static BackgroundMessageHandler handler;
    return handler;
}
}  // namespace

Messaging &Messaging::instance()
{
    static Messaging messaging;
    return messaging;
}

QCoro::Task<NotificationSettings> Messaging::requestPermission()
{
    co_return NotificationSettings{AuthorizationStatus::authorized};
}

QCoro::Task<QString> Messaging::getToken()
{
    // The co_return below makes this function a coroutine, so the exception is held in the task
    // and reaches the caller at co_await, not at the call.
    throw CloudException(u"messaging"_s, u"unavailable"_s, u"Push messaging has no device token on this platform."_s);
    co_return QString();
}

StreamSubscription Messaging::onTokenRefresh(std::function<void(const QString &)>)
{
    // The empty cancel function still makes active() true until the subscription is cancelled.
    return StreamSubscription([] {});
}

// A second registration replaces the first.
void Messaging::onBackgroundMessage(BackgroundMessageHandler handler) { backgroundHandler() = std::move(handler); }

}  // namespace cloud
