#pragma once
// Message channels between the application module and the plug-ins.
//
// BinaryMessenger carries byte messages by channel name. Every handler call,
// reply and event is delivered on the UI thread, queued, never re-entrantly;
// replies may be given from any thread.

#include "veyra/value.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace veyra {

using BinaryReply = std::function<void(const QByteArray &reply)>;
using BinaryHandler = std::function<void(const QByteArray &message, BinaryReply reply)>;

// One end of the link between the application module and the plug-ins.
// What one end sends is handled by the other end's handler for that channel.
class BinaryMessenger : public QObject {
    Q_OBJECT
public:
    ~BinaryMessenger() override;

    // Sends a message to the other end; the reply (empty when nobody handles
    // the channel) comes later on the UI thread. The reply callback may be empty.
    void send(const QString &channel, const QByteArray &message, BinaryReply reply = {});
    // Installs or (with an empty handler) removes this end's handler of a channel.
    void setHandler(const QString &channel, BinaryHandler handler);
    bool hasHandler(const QString &channel) const;

    // Runs f on the UI thread (queued), from any thread.
    void post(std::function<void()> f);

private:
    friend class MessageLink;
    explicit BinaryMessenger(QObject *parent);
    void deliver(const QString &channel, const QByteArray &message, BinaryReply reply);

    BinaryMessenger *peer_ = nullptr;
    mutable QMutex mutex_;
    QHash<QString, std::shared_ptr<BinaryHandler>> handlers_;
};

// The link itself: the application end and the plug-in end.
class MessageLink : public QObject {
    Q_OBJECT
public:
    explicit MessageLink(QObject *parent = nullptr);
    BinaryMessenger *app() const { return app_; }
    BinaryMessenger *platform() const { return platform_; }

private:
    BinaryMessenger *app_;
    BinaryMessenger *platform_;
};

// An error answered by the far side of a channel.
struct ChannelError {
    QString code;
    QString message;
    Value details;
    QString what() const { return message.isEmpty() ? code : code + QStringLiteral(": ") + message; }
};

// The text of a call that nobody implements.
inline const char *kNotImplemented = "not implemented";

struct MethodResponse {
    enum class Kind { Success, Error, NotImplemented } kind = Kind::NotImplemented;
    Value result;
    ChannelError error;
    bool ok() const { return kind == Kind::Success; }
};

// The answer side of a call; exactly one of the three may be given, once.
// Dropping it unanswered answers "not implemented".
class MethodResult {
public:
    explicit MethodResult(BinaryReply reply);
    ~MethodResult();
    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;
    void success(const Value &result = {});
    void error(const QString &code, const QString &message = {}, const Value &details = {});
    void notImplemented();

private:
    BinaryReply reply_;
};

struct MethodCall {
    QString method;
    Value arguments;
};

using MethodCallHandler = std::function<void(const MethodCall &call, std::shared_ptr<MethodResult> result)>;

// Method envelope encoding, shared by channels and by anyone speaking raw bytes.
namespace envelope {
QByteArray encodeCall(const QString &method, const Value &args);
bool decodeCall(const QByteArray &bytes, MethodCall &out);
QByteArray encodeSuccess(const Value &result);
QByteArray encodeError(const QString &code, const QString &message, const Value &details);
MethodResponse decodeResponse(const QByteArray &bytes);
}  // namespace envelope

class MethodChannel {
public:
    MethodChannel(BinaryMessenger *messenger, QString name);
    const QString &name() const { return name_; }
    BinaryMessenger *messenger() const { return messenger_; }

    void invokeMethod(const QString &method, const Value &args, std::function<void(const MethodResponse &)> done) const;
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    QPointer<BinaryMessenger> messenger_;
    QString name_;
};

// The sending half of an event stream. Safe to use from any thread; events are
// delivered on the UI thread in the order they were given.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void success(const Value &event) = 0;
    virtual void error(const QString &code, const QString &message = {}, const Value &details = {}) = 0;
    virtual void endOfStream() = 0;
};

class StreamHandler {
public:
    virtual ~StreamHandler() = default;
    // Returns an error to refuse the listen.
    virtual std::optional<ChannelError> onListen(const Value &arguments, std::shared_ptr<EventSink> sink) = 0;
    virtual void onCancel(const Value &arguments) = 0;
};

// Events travel from the handler to the listener on the channel's own name;
// "listen" and "cancel" are method calls the other way.
class EventChannel {
public:
    EventChannel(BinaryMessenger *messenger, QString name);
    const QString &name() const { return name_; }

    void setStreamHandler(std::shared_ptr<StreamHandler> handler) const;

    struct Listener {
        std::function<void(const Value &)> onEvent;
        std::function<void(const ChannelError &)> onError;
        std::function<void()> onDone;
    };
    class Subscription {
    public:
        virtual ~Subscription() = default;
        virtual void cancel() = 0;
    };
    // Starts listening. The returned subscription cancels on cancel() or when
    // destroyed. Callbacks run on the UI thread and never after cancel().
    std::unique_ptr<Subscription> listen(const Value &arguments, Listener listener) const;

private:
    QPointer<BinaryMessenger> messenger_;
    QString name_;
};

}  // namespace veyra
