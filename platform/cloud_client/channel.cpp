/*
 * Keeps one process-wide guarded pointer to the messenger, so messenger() returns null once that
 * object has been destroyed.
 */
#include "cloud/channel.h"

#include "veyra/messenger.h"

#include <QPointer>

namespace cloud {
namespace {
QPointer<veyra::BinaryMessenger> &current()
{
    static QPointer<veyra::BinaryMessenger> m;
    return m;
}
}  // namespace

void setMessenger(veyra::BinaryMessenger *messenger) { current() = messenger; }
veyra::BinaryMessenger *messenger() { return current().data(); }

}  // namespace cloud
