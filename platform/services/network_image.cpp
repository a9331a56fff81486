#include "services/network_image.h"

#include "services/background.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkReply>
#include <QPointer>

#include <atomic>
#include <memory>

namespace korvane::network_image {

namespace {
std::atomic<quint16> localPort{0};

QCoro::Task<QImage> decode(QByteArray bytes)
{
    return onWorker([bytes] { return QImage::fromData(bytes); });
}

bool isLoopbackHost(const QString &host)
{
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return address.setAddress(host) && address.isLoopback();
}
}  // namespace

void setLocalStoragePort(quint16 port) { localPort = port; }

bool isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http") || !isLoopbackHost(url.host()))
        return false;
    const quint16 wanted = localPort.load();
    if (wanted != 0 && url.port() != wanted)
        return false;
    return url.path().startsWith(QLatin1String("/o/"));
}

QCoro::Task<Result> load(QNetworkAccessManager &network, QUrl url, qint64 maxBytes)
{
    if (!isAllowed(url))
        co_return Result{{}, Failure::Refused};

    QNetworkRequest request(url);
    // Each redirect is checked against the same rules.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(30000);
    QPointer<QNetworkReply> reply = network.get(request);
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowed(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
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

    co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        co_return Result{{}, Failure::Network};
    reply->deleteLater();
    if (*tooLarge)
        co_return Result{{}, Failure::TooLarge};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        const bool refused = reply->error() == QNetworkReply::OperationCanceledError ||
                             reply->error() == QNetworkReply::InsecureRedirectError;
        co_return Result{{}, refused ? Failure::Refused : Failure::Network};
    }
    const QByteArray bytes = reply->readAll();
    if (bytes.size() > maxBytes)
        co_return Result{{}, Failure::TooLarge};
    QImage image = co_await decode(bytes);
    if (image.isNull())
        co_return Result{{}, Failure::NotAnImage};
    co_return Result{std::move(image), std::nullopt};
}

QCoro::Task<QImage> loadOr(QNetworkAccessManager &network, QUrl url, QImage fallback, qint64 maxBytes)
{
    Result r = co_await load(network, std::move(url), maxBytes);
    co_return r.ok() ? r.image : fallback;
}

}  // namespace korvane::network_image
