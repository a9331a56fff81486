#pragma once
// The application's end of the plug-in channels: file selection, printing,
// URL launching and the PDF viewer's native part.

#include "veyra/async.h"
#include "veyra/messenger.h"

namespace korvane::plugins {

// The application end of the engine's messenger; set once at start-up.
void setMessenger(veyra::BinaryMessenger *messenger);
veyra::BinaryMessenger *messenger();

// A map of one entry (braced lists of pairs do not compile inside coroutines
// with g++ 12).
veyra::Value argument(const QString &key, const veyra::Value &value);

// Calls a plug-in method; failures, and a missing messenger, throw veyra::ChannelException.
QCoro::Task<veyra::Value> callPlugin(QString channel, QString method, veyra::Value args = {});

}  // namespace korvane::plugins
