/*
 * Serves document calls on one method channel and sends snapshots back on a separate event channel
 * for each listener. Single reads and writes are parsed, handed to the active backend's document
 * service and answered from its callback. Opening a listener only creates its channel and replies
 * with the name; the service starts listening when the app subscribes there. Cancelling the
 * subscription, closing by name or destroying the bridge stops the service's listener.
 */
#include "cloud_bridge/documents/documents_plugin.h"

#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/document_service.h"
#include "cloud_bridge/lazy/bridge_handlers.h"
#include "veyra/plugin.h"

#include <QHash>
#include <QPointer>
#include <atomic>

namespace {

using cloud::backend::DocumentService;
using cloud::backend::ListenerId;
using cloud::backend::Outcome;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

// Looked up again for each call, so a backend set later is used from then on; null while none is
// active.
std::shared_ptr<DocumentService> service() { return cloud::backend::activeBackend().documents; }

void fail(veyra::MethodResult &result, const cloud::backend::ServiceError &e) { result.error(e.code, e.message); }

// Two documents a and b become {"docs": [a, b]}, in the order given; an empty result is {"docs":
// []}, not null.
Value docsToValue(const QList<cloud::DocumentSnapshot> &docs)
{
    ValueList out;
    out.reserve(docs.size());
    for (const auto &d : docs)
        out.append(cloud::wire::snapshotToValue(d));
    return Value(ValueMap{{QStringLiteral("docs"), Value(out)}});
}

// One live listener's event channel: listening starts the service's listener,
// cancelling stops it and takes the channel down.
class ListenerStream : public veyra::StreamHandler {
public:
    ListenerStream(Value target, std::function<void()> closed) : target_(std::move(target)), closed_(std::move(closed))
    {}

    std::optional<veyra::ChannelError> onListen(const Value &, std::shared_ptr<veyra::EventSink> sink) override
    {
        auto docs = service();
        if (!docs)
            return veyra::ChannelError{QStringLiteral("unavailable"), QStringLiteral("No document database"), {}};
        // Listening again on the same channel replaces the earlier listener; without this its id
        // would be overwritten and it could no longer be stopped.
        stop();
        // A target holding both keys is listened to as a document.
        if (target_.contains(QStringLiteral("document"))) {
            id_ = docs->listenDocument(target_[QStringLiteral("document")].toString(),
                                       [sink](const Outcome<cloud::DocumentSnapshot> &o) {
                                           if (o.error)
                                               sink->error(o.error->code, o.error->message);
                                           else
                                               sink->success(cloud::wire::snapshotToValue(o.value));
                                       });
        } else {
            const auto spec = cloud::wire::QuerySpec::fromValue(target_[QStringLiteral("query")]);
            if (!spec)
                return veyra::ChannelError{QStringLiteral("invalid-argument"), QStringLiteral("Malformed query"), {}};
            id_ = docs->listenQuery(*spec, [sink](const Outcome<QList<cloud::DocumentSnapshot>> &o) {
                if (o.error)
                    sink->error(o.error->code, o.error->message);
                else
                    sink->success(docsToValue(o.value));
            });
        }
        // Set only once a listener has started, so after a malformed query stop has nothing to do.
        // Keeping the service sends the id back to the one that issued it, even if another backend
        // has become active.
        service_ = docs;
        return std::nullopt;
    }

    void onCancel(const Value &) override
    {
        // closed_ makes the bridge forget this stream, so the service's listener is stopped first,
        // while service_ and id_ are still at hand.
        stop();
        if (closed_)
            closed_();
    }

    void stop()
    {
        // Emptying service_ makes stop repeatable: a second call finds null and does not pass the
        // old id again.
        if (auto s = std::exchange(service_, {}))
            s->stopListening(id_);
    }

private:
    Value target_;
    std::function<void()> closed_;
    std::shared_ptr<DocumentService> service_;
    ListenerId id_ = 0;
};

class DocumentsBridge : public QObject {
public:
    explicit DocumentsBridge(veyra::BinaryMessenger *messenger) : QObject(messenger), messenger_(messenger) {}

    ~DocumentsBridge() override
    {
        // ListenerStream has no destructor that stops it, so merely dropping streams_ would leave
        // the service's listeners running.
        for (auto &s : streams_)
            s->stop();
    }

    void handle(const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result)
    {
        const QString &m = call.method;
        // These two come before the service check: opening leaves that check to onListen, and
        // closing uses the service the stream has kept.
        if (m == QLatin1String("openListener"))
            return openListener(call.arguments, result);
        if (m == QLatin1String("closeListener"))
            return closeListener(call.arguments.toString(), result);
        auto docs = service();
        if (!docs)
            return result->error(QStringLiteral("unavailable"), QStringLiteral("No document database"));
        if (m == QLatin1String("get")) {
            docs->get(call.arguments[QStringLiteral("path")].toString(),
                      [result](const Outcome<cloud::DocumentSnapshot> &o) {
                          o.error ? fail(*result, *o.error) : result->success(cloud::wire::snapshotToValue(o.value));
                      });
        } else if (m == QLatin1String("query") || m == QLatin1String("count")) {
            const auto spec = cloud::wire::QuerySpec::fromValue(call.arguments);
            if (!spec)
                return result->error(QStringLiteral("invalid-argument"), QStringLiteral("Malformed query"));
            if (m == QLatin1String("query"))
                docs->query(*spec, [result](const Outcome<QList<cloud::DocumentSnapshot>> &o) {
                    o.error ? fail(*result, *o.error) : result->success(docsToValue(o.value));
                });
            else
                docs->count(*spec, [result](const Outcome<qint64> &o) {
                    o.error ? fail(*result, *o.error) : result->success(Value(o.value));
                });
        } else if (m == QLatin1String("commit")) {
            const auto writes = cloud::wire::writesFromValue(call.arguments);
            if (!writes)
                return result->error(QStringLiteral("invalid-argument"), QStringLiteral("Malformed writes"));
            docs->commit(*writes, [result](const Outcome<cloud::Timestamp> &o) {
                o.error ? fail(*result, *o.error) : result->success(o.value.toValue());
            });
        } else {
            result->notImplemented();
        }
    }

private:
    void openListener(const Value &target, const std::shared_ptr<veyra::MethodResult> &result)
    {
        if (!target.contains(QStringLiteral("document")) && !target.contains(QStringLiteral("query")))
            return result->error(QStringLiteral("invalid-argument"), QStringLiteral("Nothing to listen to"));
        // The counter is raised before use and never goes back, so names end in 1, 2, 3 and a
        // closed listener's name is not given out again.
        const QString name = cloud::wire::kListenChannelPrefix + QString::number(++next_);
        QPointer<DocumentsBridge> self(this);
        auto stream = std::make_shared<ListenerStream>(target, [self, name] {
            if (self)
                self->remove(name);
        });
        streams_.insert(name, stream);
        // The handler is in place before the name is sent, so the app can subscribe as soon as it
        // has the reply.
        veyra::EventChannel(messenger_, name).setStreamHandler(stream);
        result->success(Value(name));
    }

    void closeListener(const QString &name, const std::shared_ptr<veyra::MethodResult> &result)
    {
        // An unknown or already closed name gives a null stream, and the call still succeeds.
        // Stopping comes before remove, which may release the stream without stopping it.
        if (auto s = streams_.value(name))
            s->stop();
        remove(name);
        result->success();
    }

    void remove(const QString &name)
    {
        // Clears the channel's handler only if the name was still listed, so a cancel that follows
        // a close changes nothing.
        if (streams_.remove(name) && messenger_)
            messenger_->setHandler(name, {});
    }

    QPointer<veyra::BinaryMessenger> messenger_;
    QHash<QString, std::shared_ptr<ListenerStream>> streams_;
    qint64 next_ = 0;
};

}  // namespace

veyra::MethodCallHandler cloud::bridge::documentsCallHandler(veyra::BinaryMessenger *messenger)
{
    // The bridge is the messenger's child: it ends with the messenger, as the handler does.
    QPointer<DocumentsBridge> bridge = new DocumentsBridge(messenger);
    // The QPointer turns null when the messenger deletes the bridge, so a handler kept longer does
    // not reach a dead object.
    return [bridge](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
        if (bridge)
            bridge->handle(call, std::move(result));
    };
}

extern "C" void CloudDocumentsPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    cloud::registerCloudExtensions();
    veyra::BinaryMessenger *messenger = veyra::toRegistrar(registrar)->messenger();
    veyra::MethodChannel(messenger, cloud::wire::kDocumentsChannel)
        .setMethodCallHandler(cloud::bridge::documentsCallHandler(messenger));
}
