// The network library: remote pictures and HTTP function calls on QtNetwork,
// behind the table of network/library.h.

#include "network/library.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>

namespace korvane::network {

namespace {

// A completion called once: by the reply's end, or, when the reply is
// destroyed first (its manager closed), from the loop with `gone`.
template <typename T>
class Once {
public:
    // Takes over the callback and holds it until the first finish() or finishFromLoop(). Both
    // empty done_ before doing anything else, so whichever comes second finds nothing to call.
    explicit Once(std::function<void(T)> done) : done_(std::move(done)) {}
    void finish(T value)
    {
        // The callback is moved out before it runs. It may resume a coroutine that destroys the
        // manager and, through it, the reply, and the resulting finishFromLoop() must then find
        // done_ empty.
        if (auto done = std::exchange(done_, nullptr))
            done(std::move(value));
    }
    void finishFromLoop(T value)
    {
        auto done = std::exchange(done_, nullptr);
        if (!done)
            return;
        // Posted to the application object because the reply is already being destroyed here. The
        // callback and the value are copied into the lambda, so they outlive this Once.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, value] { done(value); }, Qt::QueuedConnection);
    }

private:
    std::function<void(T)> done_;
};

QObject *createManager(QObject *parent, bool manualRedirects)
{
    auto *manager = new QNetworkAccessManager(parent);
    // Without the flag the manager keeps Qt's own redirect policy. fetchImage() sets a policy on
    // each request, so this choice matters for post().
    if (manualRedirects)
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

// Null for a null pointer and for an object of another type. Both fetchImage() and post() then
// complete with a failure before they return.
QNetworkAccessManager *managerOf(QObject *object) { return qobject_cast<QNetworkAccessManager *>(object); }

// ---- Pictures ----

bool isLoopbackHost(const QString &host)
{
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return address.setAddress(host) && address.isLoopback();
}

bool imageAllowed(const QUrl &url, quint16 localPort)
{
    // User information in the address rules it out whatever the scheme, https included.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http") || !isLoopbackHost(url.host()))
        return false;
    if (localPort != 0 && url.port() != localPort)
        return false;
    return url.path().startsWith(QLatin1String("/o/"));
}

void fetchImage(QObject *object, const ImageRequest &request, std::function<void(ImageFetch)> done)
{
    using Outcome = ImageFetch::Outcome;
    QNetworkAccessManager *manager = managerOf(object);
    if (!manager || !imageAllowed(request.url, request.localPort)) {
        // The completion runs inside this call, before fetchImage() returns. Callers must be ready
        // for that; network::Completion stores the value, so a later co_await finds it.
        done(ImageFetch{manager ? Outcome::Refused : Outcome::Network, {}});
        return;
    }
    QNetworkRequest get(request.url);
    // Each redirect is checked against the same rules.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // A sixth redirect ends the reply with an error of its own, which is reported as Network.
    get.setMaximumRedirectsAllowed(5);
    get.setTransferTimeout(30000);
    QNetworkReply *reply = manager->get(get);
    const qint64 maxBytes = request.maxBytes;
    const quint16 localPort = request.localPort;
    // Aborting for size and aborting for a forbidden redirect leave the same error on the reply.
    // This shared flag tells them apart.
    auto tooLarge = std::make_shared<bool>(false);
    auto once = std::make_shared<Once<ImageFetch>>(std::move(done));

    // Under the user-verified policy the reply waits at each redirect until redirectAllowed() is
    // emitted. Aborting instead ends it with OperationCanceledError, which the finished handler
    // turns into Refused.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, localPort](const QUrl &target) {
        if (imageAllowed(target, localPort))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    // Stops an oversized picture before its body arrives, when the server states a length. With
    // maxBytes 1000, a stated 1001 aborts and 1000 goes on. A missing length is left to the
    // running count below.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The flag has to be set before abort(), because abort() emits finished() at once and that
        // handler reads it.
        if (length.isValid() && length.toLongLong() > maxBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes, tooLarge](qint64 received, qint64) {
                         if (received > maxBytes) {
                             *tooLarge = true;
                             reply->abort();
                         }
                     });
    // Covers a reply destroyed without finishing, as when its manager is deleted. After a normal
    // end, deleteLater() brings the reply here too, but the Once is already spent and nothing is
    // posted.
    QObject::connect(reply, &QObject::destroyed, [once] { once->finishFromLoop(ImageFetch{Outcome::Network, {}}); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, maxBytes, tooLarge, once] {
        // Deferred because the reply is still emitting this signal and is read further down.
        reply->deleteLater();
        if (*tooLarge) {
            once->finish(ImageFetch{Outcome::TooLarge, {}});
            return;
        }
        // Without an HTTP answer the attribute is empty and becomes 0. Only 200 counts as a
        // picture, so a 204 with no error still ends as Network.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            const bool refused = reply->error() == QNetworkReply::OperationCanceledError ||
                                 reply->error() == QNetworkReply::InsecureRedirectError;
            once->finish(ImageFetch{refused ? Outcome::Refused : Outcome::Network, {}});
            return;
        }
        QByteArray bytes = reply->readAll();
        // Last size check, on the bytes actually held; exactly maxBytes is accepted.
        if (bytes.size() > maxBytes)
            once->finish(ImageFetch{Outcome::TooLarge, {}});
        else
            once->finish(ImageFetch{Outcome::Done, std::move(bytes)});
    });
}

// ---- Function calls ----

// Errors below the HTTP layer: no usable answer arrived.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers its errors in bands: below 200 connection and proxy, 200s content, 300s protocol,
    // 400s server. A refused connection (1) is a transport error. A 404 (203) or a 500 (401) is
    // not, since the server answered, and post() passes its status on.
    const int code = int(error);
    return code != 0 && (code < 200 || (code >= 300 && code < 400));
}

// What the handlers of one post() share. The timer's connection holds the state that owns the
// timer; that circle is broken when the reply, the connection's receiver, is destroyed.
struct CallState {
    bool timedOut = false;
    bool cancelled = false;
    QTimer timer;
    QMetaObject::Connection onContextGone;
};

void post(QObject *object, const PostRequest &request, std::function<void(PostReply)> done)
{
    using Outcome = PostReply::Outcome;
    QNetworkAccessManager *manager = managerOf(object);
    if (!manager) {
        // As in fetchImage(), this completion runs before the call returns.
        done(PostReply{Outcome::Transport, 0, {}, {}, QStringLiteral("No network access manager")});
        return;
    }
    QNetworkRequest http(request.url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!request.bearerToken.isEmpty())
        http.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + request.bearerToken);
    // Bypasses any cache when sending, and keeps cookies set by the reply out of the manager's
    // cookie jar.
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = manager->post(http, request.body);
    auto state = std::make_shared<CallState>();
    auto once = std::make_shared<Once<PostReply>>(std::move(done));

    // Zero is a real limit that expires as soon as the loop runs; a negative value leaves the
    // timer unstarted.
    if (request.timeoutMs >= 0) {
        state->timer.setSingleShot(true);
        QObject::connect(&state->timer, &QTimer::timeout, reply, [state, reply] {
            // Set before abort(), which emits finished() immediately; otherwise that handler would
            // report a transport failure.
            state->timedOut = true;
            reply->abort();
        });
        state->timer.start(std::chrono::milliseconds(request.timeoutMs));
    }
    if (request.context) {
        // Queued: the caller resumes from the loop, not inside the context's destructor.
        state->onContextGone = QObject::connect(request.context, &QObject::destroyed, reply, [state, reply] {
            // The flag is set at once though the abort is queued. If the reply finishes in
            // between, the result is still Cancelled.
            state->cancelled = true;
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        });
    }
    // Reached without a finished() when the manager is deleted mid-call. After a normal end the
    // clean-up repeats harmlessly and the spent Once ignores the value.
    QObject::connect(reply, &QObject::destroyed, [state, once] {
        state->timer.stop();
        QObject::disconnect(state->onContextGone);
        once->finishFromLoop(PostReply{Outcome::Transport, 0, {}, {},
                                       QStringLiteral("The connection was closed before the reply")});
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state, once, reply] {
        state->timer.stop();
        // From here the context's destruction must no longer mark the call as cancelled or queue
        // an abort on a finished reply.
        QObject::disconnect(state->onContextGone);
        reply->deleteLater();
        // Both flags are tested before the reply's error, because an aborted reply carries a
        // cancellation error that isTransportError() would count. When both are set, Cancelled
        // wins.
        if (state->cancelled) {
            once->finish(PostReply{Outcome::Cancelled, 0, {}, {}, {}});
            return;
        }
        if (state->timedOut) {
            once->finish(PostReply{Outcome::Timeout, 0, {}, {}, {}});
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A missing status means no HTTP answer came, even if the error code falls outside the
        // transport bands.
        if (isTransportError(reply->error()) || !status.isValid()) {
            once->finish(PostReply{Outcome::Transport, 0, {}, {}, reply->errorString()});
            return;
        }
        once->finish(PostReply{Outcome::Answered, status.toInt(), reply->rawHeader("Content-Type"), reply->readAll(), {}});
    });
}

// Filled by position, so the order must match the fields of Table. The loader compares the version
// before it uses a function pointer.
const Table table{kTableVersion, &createManager, &imageAllowed, &fetchImage, &post};

}  // namespace

}  // namespace korvane::network

// C linkage keeps the symbol's name plain, so it must stay equal to kKorvaneNetworkTableSymbol,
// the text the loader looks up.
extern "C" Q_DECL_EXPORT const korvane::network::Table *korvane_network_table() { return &korvane::network::table; }
