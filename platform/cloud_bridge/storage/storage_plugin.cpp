/*
 * Answers calls on the storage channel by handing them to the active backend's storage service.
 * The object is resolved first, from a path or a download address; then the method name picks the
 * service operation, and answer() pairs the pending result with the function that converts the
 * service's value for the channel. Upload progress travels the other way, as calls on a channel of
 * its own that carry the caller's taskId.
 */
#include "cloud_bridge/storage/storage_plugin.h"

#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/storage_service.h"
#include "cloud_bridge/backend/bridge_reply.h"
#include "cloud_bridge/lazy/bridge_handlers.h"
#include "veyra/plugin.h"

#include <QPointer>

namespace {

using namespace cloud::backend;
using veyra::MethodCall;
using veyra::MethodResult;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

// Upload progress, called on the application's end: {taskId, bytesTransferred, totalBytes}.
const QString kProgressChannel = QStringLiteral("korvane.cloud/storage/progress");
const Value kStorageErrorKind = Value("storage");

Value objectValue(const StoredObject &o)
{
    return ValueMap{{QStringLiteral("fullPath"), o.fullPath},
                    {QStringLiteral("bucket"), o.bucket},
                    {QStringLiteral("size"), o.size},
                    {QStringLiteral("contentType"), o.contentType},
                    {QStringLiteral("cacheControl"), o.cacheControl},
                    {QStringLiteral("timeCreated"), o.timeCreatedMs},
                    {QStringLiteral("updated"), o.updatedMs}};
}

Value listingValue(const StorageListing &l)
{
    return ValueMap{{QStringLiteral("items"), Value(l.items)}, {QStringLiteral("prefixes"), Value(l.prefixes)}};
}

// Builds the callback a service call finishes with. T is the service's result type and convert
// turns it into a channel value, so a new method needs only its own converter.
template <typename T, typename Convert>
Callback<T> answer(std::shared_ptr<MethodResult> result, Convert convert)
{
    return replyTo<T>(std::move(result), convert, kStorageErrorKind);
}

void handle(QPointer<veyra::BinaryMessenger> messenger, const MethodCall &call, std::shared_ptr<MethodResult> result)
{
    // Looked up on each call, so the plugin can be registered before a service is configured.
    // Without one, even an unknown method name is answered with "unavailable".
    const auto storage = activeBackend().storage;
    if (!storage) {
        result->error(QStringLiteral("unavailable"), QStringLiteral("No file storage service is configured."));
        return;
    }
    const Value &a = call.arguments;
    // The object is named by its path or by its download address.
    QString path = a[QStringLiteral("path")].toString();
    // An address wins over a path when both are given. One that cannot be resolved ends the call
    // here, without falling back to the path.
    if (a[QStringLiteral("url")].isString()) {
        const auto resolved = storage->pathFromUrl(a[QStringLiteral("url")].toString());
        if (!resolved) {
            result->error(QStringLiteral("invalid-url"),
                          QStringLiteral("The address is not an object of this project."), kStorageErrorKind);
            return;
        }
        path = *resolved;
    }
    const QString &m = call.method;
    if (m == QLatin1String("putData")) {
        // Sent back unchanged with each progress call, so the receiver can tell uploads that run
        // at the same time apart.
        const Value taskId = a[QStringLiteral("taskId")];
        const StorageMetadata metadata{a[QStringLiteral("contentType")].toString(),
                                       a[QStringLiteral("cacheControl")].toString()};
        auto progress = [messenger, taskId](qint64 sent, qint64 total) {
            // The messenger is tested inside this inner function, right before it is used, because
            // it may be destroyed while the upload is still running; the progress is then dropped.
            onUiThread([messenger, taskId, sent, total] {
                if (messenger)
                    veyra::MethodChannel(messenger, kProgressChannel)
                        .invokeMethod(QStringLiteral("progress"),
                                      ValueMap{{QStringLiteral("taskId"), taskId},
                                               {QStringLiteral("bytesTransferred"), sent},
                                               {QStringLiteral("totalBytes"), total}},
                                      {});
            });
        };
        storage->putData(path, a[QStringLiteral("data")].toBytes(), metadata, progress,
                         answer<StoredObject>(result, objectValue));
    } else if (m == QLatin1String("getDownloadURL")) {
        storage->getDownloadUrl(path, answer<QString>(result, [](const QString &u) { return Value(u); }));
    } else if (m == QLatin1String("listAll")) {
        storage->listAll(path, answer<StorageListing>(result, listingValue));
    } else if (m == QLatin1String("delete")) {
        // A deletion has no data to return, so success is answered with an empty value.
        storage->remove(path, answer<Done>(result, [](const Done &) { return Value(); }));
    } else {
        result->notImplemented();
    }
}

}  // namespace

veyra::MethodCallHandler cloud::bridge::storageCallHandler(veyra::BinaryMessenger *messenger)
{
    // The handler keeps a QPointer instead of the raw pointer: it turns null when the messenger is
    // destroyed, which is what the progress callback in handle() tests.
    QPointer<veyra::BinaryMessenger> guarded = messenger;
    return [guarded](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        handle(guarded, call, std::move(result));
    };
}

extern "C" void CloudStoragePluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::BinaryMessenger *messenger = veyra::toRegistrar(registrar)->messenger();
    veyra::MethodChannel(messenger, cloud::bridge::kStorageChannel)
        .setMethodCallHandler(cloud::bridge::storageCallHandler(messenger));
}
