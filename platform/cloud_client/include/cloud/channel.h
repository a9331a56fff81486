#pragma once
// The messenger through which the app-side cloud clients reach the bridge.
// Set once at start-up, before any client is used.

namespace veyra {
class BinaryMessenger;
}

namespace cloud {

void setMessenger(veyra::BinaryMessenger *messenger);
veyra::BinaryMessenger *messenger();

}  // namespace cloud
