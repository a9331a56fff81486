#pragma once
// Answering a channel call from a service's completion.

#include "cloud_bridge/backend/service_outcome.h"
#include "veyra/messenger.h"

#include <memory>

namespace cloud::backend {

// A completion that answers the call on the UI thread: the converted value,
// or the service's error with errorKind as its details, so the app side can
// tell the service's own errors from those of the channel.
template <typename T, typename Convert>
Callback<T> replyTo(std::shared_ptr<veyra::MethodResult> result, Convert convert, veyra::Value errorKind)
{
    return completeOnUiThread<T>([result, convert, errorKind](const Outcome<T> &o) {
        if (o.ok())
            result->success(convert(o.value));
        else
            result->error(o.error->code, o.error->message, errorKind);
    });
}

}  // namespace cloud::backend
