#pragma once
// The client of the cloud project's HTTPS functions: a JSON POST to
// <functionsBaseUrl>/<name> with the signed-in user's identity token as bearer.
// Runs on the UI loop; nothing blocks it.
//
//   OrderedJsonObject data;
//   data.add("title", title).add("periodDuration", minutes);
//   const QString token = co_await cloud::Auth::instance().getIdToken(false);
//   FunctionReply reply = co_await Functions::instance().post(
//       page, "generateLessonActivities", OrderedJsonObject().add("data", data).toJson(), token,
//       {.timeout = std::chrono::seconds(90)});
//   if (reply.status != 200) ...
//
// The token and the request headers are never logged nor put into an error text.
// The network library is loaded on the first call; when it cannot be loaded,
// the call fails as a transport failure.

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cloud {

// A call that ended without an answer.
class FunctionsError : public std::runtime_error {
public:
    enum class Kind {
        NotConfigured,  // no usable functions address: nothing was sent
        Transport,      // the connection failed or broke off; the message is Qt's text
        Timeout,        // no whole reply within the call's time limit; the request was aborted
        Cancelled,      // the caller's context object went away; the request was aborted
    };
    FunctionsError(Kind kind, const QString &message);
    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

// An answer of any HTTP status.
struct FunctionReply {
    int status = 0;
    // Decoded in the character set the reply declares; UTF-8 when it declares none
    // or one this machine does not know.
    QString body;
};

struct CallOptions {
    // From sending until the whole reply has arrived; none waits without limit.
    std::optional<std::chrono::milliseconds> timeout;
};

class Functions {
public:
    // The client on the deployment settings' functionsBaseUrl, read at every call.
    static Functions &instance();
    // A client on a fixed base address (tests, benchmarks).
    explicit Functions(QString baseUrl);
    ~Functions();
    Functions(const Functions &) = delete;
    Functions &operator=(const Functions &) = delete;

    // Whether a base address may be called: https with a host, or http to
    // 127.0.0.1, ::1 or localhost (the local project, tests).
    static bool isUsableBaseUrl(const QString &baseUrl);
    bool isConfigured() const { return isUsableBaseUrl(baseUrl()); }
    QString baseUrl() const;
    // The function's address: the base address, "/" and the name.
    QUrl endpoint(const QString &name) const;

    // POSTs jsonBody (UTF-8 JSON text, sent as it is) to the function `name`
    // (letters, digits, "_" and "-") with "Content-Type: application/json" and,
    // when idToken is not empty, "Authorization: Bearer <idToken>". Redirects
    // are not followed: they answer with their status.
    //
    // One request per call. It is aborted when `context` (may be null) is
    // destroyed, and when options.timeout passes before the whole reply.
    // Answers every HTTP status; throws FunctionsError otherwise.
    QCoro::Task<FunctionReply> post(QObject *context, QString name, QByteArray jsonBody, QString idToken,
                                    CallOptions options = {});

private:
    Functions() = default;

    std::optional<QString> fixedBaseUrl_;
    // The network access manager, made by the first call.
    QPointer<QObject> network_;
};

// A reply body as part of a message: at most 1,000 characters, then "…".
QString clippedBody(const QString &body);

}  // namespace cloud
