/*
 * Wraps the launcher channel's methods as coroutines that build a one-entry argument map and await
 * callPlugin.
 */
#include "plugins/url_launcher_client.h"

#include "plugins/plugin_clients.h"

namespace korvane::plugins {

namespace {
const QString kChannel = QString::fromLatin1("korvane/url_launcher");
}

QCoro::Task<bool> canLaunchUrl(QString url)
{
    const veyra::Value v =
        co_await callPlugin(kChannel, QString::fromLatin1("canLaunch"), argument(QString::fromLatin1("url"), url));
    co_return v.toBool();
}

// Turns a channel error, a missing messenger included, into false, whereas canLaunchUrl and
// openFile let the exception reach the caller.
QCoro::Task<bool> launchUrl(QString url)
{
    try {
        const veyra::Value v =
            co_await callPlugin(kChannel, QString::fromLatin1("launch"), argument(QString::fromLatin1("url"), url));
        co_return v.toBool();
    } catch (const veyra::ChannelException &) {
        co_return false;
    }
}

QCoro::Task<> openFile(QString path)
{
    co_await callPlugin(kChannel, QString::fromLatin1("openFile"), argument(QString::fromLatin1("path"), path));
}

}  // namespace korvane::plugins
