/*
 * Carries asynchronous messages between two linked messengers and builds method calls and event
 * streams on them. A message is posted to the peer, which finds a handler by channel name; the
 * answer is posted back to the sender, and an empty answer means that nobody handled it. Each
 * messenger keeps one handler per name under its mutex, so setting another replaces the first. An
 * event stream uses the same name in both directions: listen and cancel calls go one way, events
 * the other.
 */
#include "veyra/messenger.h"
#include "veyra/codec.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>

namespace veyra {

// ---- BinaryMessenger -------------------------------------------------------

BinaryMessenger::BinaryMessenger(QObject *parent) : QObject(parent) {}
BinaryMessenger::~BinaryMessenger() = default;

void BinaryMessenger::post(std::function<void()> f)
{
    // Runs f later from the event loop of the thread this object lives in, never inside post(). Qt
    // drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void BinaryMessenger::send(const QString &channel, const QByteArray &message, BinaryReply reply)
{
    BinaryMessenger *target = peer_;
    // A handler may answer long after the call; if the sender is gone by then, the answer is
    // dropped.
    QPointer<BinaryMessenger> self(this);
    // The reply always comes back queued on the UI thread, whoever answers.
    BinaryReply deliverReply = [self, reply = std::move(reply)](const QByteArray &bytes) {
        if (!reply || !self)
            return;
        self->post([reply, bytes] { reply(bytes); });
    };
    if (!target) {
        // Even with no peer the answer is queued, so a reply callback never runs inside send().
        deliverReply({});
        return;
    }
    target->post([target, channel, message, deliverReply] { target->deliver(channel, message, deliverReply); });
}

void BinaryMessenger::deliver(const QString &channel, const QByteArray &message, BinaryReply reply)
{
    // The handler is copied out under the lock and called after its release. It may therefore call
    // setHandler itself, and the shared pointer keeps it alive while it is being replaced or
    // removed.
    std::shared_ptr<BinaryHandler> handler;
    {
        QMutexLocker lock(&mutex_);
        handler = handlers_.value(channel);
    }
    if (!handler) {
        reply({});
        return;
    }
    (*handler)(message, std::move(reply));
}

void BinaryMessenger::setHandler(const QString &channel, BinaryHandler handler)
{
    QMutexLocker lock(&mutex_);
    // An empty handler means removal, after which messages on the channel get the empty reply.
    if (handler)
        handlers_.insert(channel, std::make_shared<BinaryHandler>(std::move(handler)));
    else
        handlers_.remove(channel);
}

bool BinaryMessenger::hasHandler(const QString &channel) const
{
    QMutexLocker lock(&mutex_);
    return handlers_.contains(channel);
}

MessageLink::MessageLink(QObject *parent)
    : QObject(parent),
      app_(new BinaryMessenger(this)),
      platform_(new BinaryMessenger(this))
{
    // Linked both ways, so either side can start a call. The link is the parent of both and
    // deletes them.
    app_->peer_ = platform_;
    platform_->peer_ = app_;
}

// ---- Envelopes -------------------------------------------------------------

namespace envelope {

// A call is a list of exactly two items. Null arguments still take their place, since decodeCall
// refuses any other length.
QByteArray encodeCall(const QString &method, const Value &args)
{
    return Codec::standard().encode(Value(ValueList{Value(method), args}));
}

bool decodeCall(const QByteArray &bytes, MethodCall &out)
{
    auto v = Codec::standard().decode(bytes);
    // The order matters: the size is checked before the first item is touched.
    if (!v || !v->isList() || v->list().size() != 2 || !v->list()[0].isString())
        return false;
    out.method = v->list()[0].toString();
    out.arguments = v->list()[1];
    return true;
}

QByteArray encodeSuccess(const Value &result)
{
    // The first item is the status: 0 is followed by one result, 1 by code, message and details.
    // decodeResponse checks the number together with the list length.
    return Codec::standard().encode(Value(ValueList{Value(qint64(0)), result}));
}

QByteArray encodeError(const QString &code, const QString &message, const Value &details)
{
    return Codec::standard().encode(Value(ValueList{Value(qint64(1)), Value(code), Value(message), details}));
}

MethodResponse decodeResponse(const QByteArray &bytes)
{
    MethodResponse r;
    // No encoded value is empty, since even null takes a tag byte, so empty bytes are free to mean
    // not implemented.
    if (bytes.isEmpty()) {
        r.kind = MethodResponse::Kind::NotImplemented;
        r.error = {QString::fromLatin1(kNotImplemented), QString::fromLatin1(kNotImplemented), {}};
        return r;
    }
    QString why;
    auto v = Codec::standard().decode(bytes, &why);
    if (v && v->isList() && !v->list().isEmpty() && v->list()[0].isInt()) {
        const ValueList &l = v->list();
        if (l[0].toInt() == 0 && l.size() == 2) {
            r.kind = MethodResponse::Kind::Success;
            r.result = l[1];
            return r;
        }
        if (l[0].toInt() == 1 && l.size() == 4) {
            r.kind = MethodResponse::Kind::Error;
            r.error = {l[1].toString(), l[2].toString(), l[3]};
            return r;
        }
    }
    // Reached by bytes that do not decode and by lists of the wrong shape, such as status 0 with
    // three items. In the second case why is empty.
    r.kind = MethodResponse::Kind::Error;
    r.error = {QStringLiteral("bad-reply"), QStringLiteral("undecodable reply: ") + why, {}};
    return r;
}

}  // namespace envelope

// ---- MethodResult ----------------------------------------------------------

MethodResult::MethodResult(BinaryReply reply) : reply_(std::move(reply)) {}

// A result dropped unanswered still sends the empty reply, so the caller sees not implemented
// instead of waiting forever.
MethodResult::~MethodResult()
{
    if (reply_)
        reply_({});
}

void MethodResult::success(const Value &result)
{
    // Taking reply_ out before the call allows one answer only: later ones do nothing, and the
    // destructor stays silent.
    if (auto r = std::exchange(reply_, {}))
        r(envelope::encodeSuccess(result));
}

void MethodResult::error(const QString &code, const QString &message, const Value &details)
{
    if (auto r = std::exchange(reply_, {}))
        r(envelope::encodeError(code, message, details));
}

void MethodResult::notImplemented()
{
    if (auto r = std::exchange(reply_, {}))
        r({});
}

// ---- MethodChannel ---------------------------------------------------------

MethodChannel::MethodChannel(BinaryMessenger *messenger, QString name) : messenger_(messenger), name_(std::move(name))
{}

void MethodChannel::invokeMethod(const QString &method, const Value &args,
                                 std::function<void(const MethodResponse &)> done) const
{
    if (!messenger_) {
        // Never answer inside the caller: an awaiting coroutine is not suspended yet.
        if (done)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done] { done(envelope::decodeResponse({})); }, Qt::QueuedConnection);
        return;
    }
    messenger_->send(name_, envelope::encodeCall(method, args), [done = std::move(done)](const QByteArray &reply) {
        if (done)
            done(envelope::decodeResponse(reply));
    });
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    if (!messenger_)
        return;
    if (!handler) {
        messenger_->setHandler(name_, {});
        return;
    }
    messenger_->setHandler(name_, [handler = std::move(handler)](const QByteArray &message, BinaryReply reply) {
        MethodCall call;
        // Shared so that a handler can keep it and answer later; the automatic empty reply goes
        // out when the last copy disappears.
        auto result = std::make_shared<MethodResult>(std::move(reply));
        if (!envelope::decodeCall(message, call)) {
            result->error(QStringLiteral("bad-call"), QStringLiteral("undecodable method call"));
            return;
        }
        handler(call, result);
    });
}

// ---- EventChannel ----------------------------------------------------------

namespace {

// Sent as the first item of each event. A value event has two items, an error four and an end one.
enum EventKind : qint64 { EventValue = 0, EventError = 1, EventEnd = 2 };

// The sending end of a stream. Once ended or closed it silently drops further events, so a handler
// may go on holding it.
class ChannelSink : public EventSink {
public:
    ChannelSink(BinaryMessenger *m, QString name) : messenger_(m), name_(std::move(name)) {}
    void success(const Value &event) override { send(ValueList{Value(qint64(EventValue)), event}); }
    void error(const QString &code, const QString &message, const Value &details) override
    {
        send(ValueList{Value(qint64(EventError)), Value(code), Value(message), details});
    }
    void endOfStream() override
    {
        // The end event must go out before the flag is set, because send() drops everything once
        // ended_ is true.
        send(ValueList{Value(qint64(EventEnd))});
        ended_ = true;
    }
    void close() { ended_ = true; }

private:
    void send(const ValueList &l)
    {
        if (ended_)
            return;
        // QPointer is not thread-safe to read; messenger outlives streams by design.
        BinaryMessenger *m = messenger_.data();
        if (m)
            m->send(name_, Codec::standard().encode(Value(l)));
    }
    QPointer<BinaryMessenger> messenger_;
    QString name_;
    // Atomic so that one thread can close the sink while another sends; an event already past the
    // check still goes out.
    std::atomic<bool> ended_{false};
};

// The receiving end of a stream. It occupies the channel's single handler slot on its messenger,
// so one name has room for one live subscription there.
class ChannelSubscription : public EventChannel::Subscription {
public:
    ChannelSubscription(BinaryMessenger *m, QString name, Value args, EventChannel::Listener listener)
        : messenger_(m),
          name_(std::move(name)),
          args_(std::move(args)),
          state_(std::make_shared<State>(State{std::move(listener), false}))
    {
        // Held by the lambdas as well, so an event or a listen reply arriving after the
        // subscription is gone can still read the cancelled flag.
        auto state = state_;
        // this is used only while the state is not cancelled: while the subscription lives.
        messenger_->setHandler(name_, [state, this](const QByteArray &bytes, BinaryReply reply) {
            reply({});
            if (state->cancelled)
                return;
            QString why;
            auto v = Codec::standard().decode(bytes, &why);
            if (!v || !v->isList() || v->list().isEmpty()) {
                // An event that cannot be read ends the stream, with an error to the listener.
                cancel();
                // The reason is empty when the bytes decoded well but were not a non-empty list.
                // From here on only state is used, as onError may destroy the subscription.
                if (why.isEmpty())
                    why = QStringLiteral("not an event");
                if (state->listener.onError)
                    state->listener.onError(
                        ChannelError{QStringLiteral("bad-event"), QStringLiteral("undecodable event: ") + why, {}});
                return;
            }
            const ValueList &l = v->list();
            // An unknown kind, or the -1 default, matches no case: the event is ignored and the
            // stream goes on.
            switch (l[0].toInt(-1)) {
            case EventValue:
                if (state->listener.onEvent && l.size() > 1)
                    state->listener.onEvent(l[1]);
                break;
            case EventError:
                if (state->listener.onError && l.size() > 3)
                    state->listener.onError(ChannelError{l[1].toString(), l[2].toString(), l[3]});
                break;
            case EventEnd:
                // Set before onDone so that nothing more reaches the listener. done_ stays false,
                // so a later cancel() or the destructor still removes the handler and tells the
                // other side.
                state->cancelled = true;
                if (state->listener.onDone)
                    state->listener.onDone();
                break;
            }
        });
        // Sent after the handler is installed, so that events emitted straight from onListen find
        // a receiver.
        MethodChannel(messenger_, name_)
            .invokeMethod(QStringLiteral("listen"), args_, [state](const MethodResponse &r) {
                // A refused listen ends the stream with one onError, unless the subscription was
                // cancelled before the answer came.
                if (r.ok() || state->cancelled)
                    return;
                state->cancelled = true;
                if (state->listener.onError)
                    state->listener.onError(r.error);
            });
    }
    ~ChannelSubscription() override { cancel(); }
    void cancel() override
    {
        // Makes the teardown happen once, so an explicit cancel() followed by the destructor sends
        // a single cancel call.
        if (std::exchange(done_, true))
            return;
        // Comes first so that a reply already on its way finds the flag set and does not reach the
        // listener.
        state_->cancelled = true;
        if (messenger_) {
            messenger_->setHandler(name_, {});
            MethodChannel(messenger_, name_).invokeMethod(QStringLiteral("cancel"), args_, {});
        }
    }

private:
    struct State {
        EventChannel::Listener listener;
        bool cancelled;
    };
    QPointer<BinaryMessenger> messenger_;
    QString name_;
    Value args_;
    std::shared_ptr<State> state_;
    // Says that teardown has run, while State::cancelled says that delivery has stopped; after an
    // end event only the latter is true.
    bool done_ = false;
};

}  // namespace

EventChannel::EventChannel(BinaryMessenger *messenger, QString name) : messenger_(messenger), name_(std::move(name)) {}

void EventChannel::setStreamHandler(std::shared_ptr<StreamHandler> handler) const
{
    if (!messenger_)
        return;
    if (!handler) {
        messenger_->setHandler(name_, {});
        return;
    }
    // The outer pointer is shared by all copies of the handler lambda, so they see the same
    // current sink; the inner one is null while no stream is active.
    auto active = std::make_shared<std::shared_ptr<ChannelSink>>();
    QPointer<BinaryMessenger> m = messenger_;
    QString name = name_;
    MethodChannel(messenger_, name_)
        .setMethodCallHandler([handler, active, m, name](const MethodCall &call, std::shared_ptr<MethodResult> result) {
            if (call.method == QLatin1String("listen")) {
                // A second listen replaces the running stream: two in a row give onListen,
                // onCancel, onListen. That onCancel receives the arguments of the new call.
                if (*active) {
                    (*active)->close();
                    handler->onCancel(call.arguments);
                }
                *active = std::make_shared<ChannelSink>(m, name);
                if (auto err = handler->onListen(call.arguments, *active)) {
                    (*active)->close();
                    // Cleared after a refusal, so a following cancel is answered with an error and
                    // does not reach onCancel.
                    active->reset();
                    result->error(err->code, err->message, err->details);
                    return;
                }
                result->success();
            } else if (call.method == QLatin1String("cancel")) {
                // A sink that has sent its end event still counts as active, so the cancel that
                // follows reaches onCancel and can release resources.
                if (!*active) {
                    result->error(QStringLiteral("error"), QStringLiteral("No active stream to cancel"));
                    return;
                }
                (*active)->close();
                active->reset();
                handler->onCancel(call.arguments);
                result->success();
            } else {
                result->notImplemented();
            }
        });
}

std::unique_ptr<EventChannel::Subscription> EventChannel::listen(const Value &arguments, Listener listener) const
{
    // Without a messenger the caller gets null and the listener is never called.
    if (!messenger_)
        return nullptr;
    return std::make_unique<ChannelSubscription>(messenger_, name_, arguments, std::move(listener));
}

}  // namespace veyra
