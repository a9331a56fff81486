#pragma once
// Calls on a cloud bridge channel, for the clients of this folder.

#include "cloud/channel.h"
#include "veyra/async.h"

namespace cloud::detail {

// Calls the method on the app end of the link. An error whose details are
// errorKind is the service's own and is thrown as E(code, message); any other
// failure is thrown as veyra::ChannelException.
template <typename E>
QCoro::Task<veyra::Value> callService(QString channel, QString method, veyra::Value args, veyra::Value errorKind)
{
    const veyra::MethodResponse r = co_await veyra::callRaw(veyra::MethodChannel(messenger(), channel), method, args);
    if (r.ok())
        co_return r.result;
    if (r.kind == veyra::MethodResponse::Kind::Error && r.error.details == errorKind)
        throw E(r.error.code, r.error.message);
    throw veyra::ChannelException(r.error);
}

}  // namespace cloud::detail
