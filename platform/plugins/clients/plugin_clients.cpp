/*
 * Keeps the one messenger the plug-in clients call through and turns a method name and its
 * arguments into an awaited channel call.
 */
#include "plugins/plugin_clients.h"

#include "plugins/printing_client.h"

#include <QPointer>

namespace korvane::plugins {

namespace {
// The QPointer reads null once the messenger is destroyed, so later calls throw no-messenger
// instead of using a dead pointer.
QPointer<veyra::BinaryMessenger> &slot()
{
    static QPointer<veyra::BinaryMessenger> m;
    return m;
}
}  // namespace

void setMessenger(veyra::BinaryMessenger *m)
{
    slot() = m;
    detail::installPrintingHandler(m);
}

veyra::BinaryMessenger *messenger() { return slot().data(); }

veyra::Value argument(const QString &key, const veyra::Value &value)
{
    veyra::ValueMap m;
    m.insert(key, value);
    return m;
}

QCoro::Task<veyra::Value> callPlugin(QString channel, QString method, veyra::Value args)
{
    if (!messenger())
        throw veyra::ChannelException(
            {QString::fromLatin1("no-messenger"), QString::fromLatin1("The plug-ins are not connected")});
    co_return co_await veyra::call(veyra::MethodChannel(messenger(), channel), method, args);
}

}  // namespace korvane::plugins
