#include "cloud/functions.h"

#include "deployment/deployment_settings.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace cloud {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return address == QHostAddress(QHostAddress::LocalHost) || address == QHostAddress(QHostAddress::LocalHostIPv6);
}

bool isFunctionName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return pattern.match(name).hasMatch();
}

QUrl endpointOf(const QString &base, const QString &name)
{
    QUrl url(base);
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + name);
    return url;
}

// Errors below the HTTP layer: no usable answer arrived.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return code != 0 && (code < 200 || (code >= 300 && code < 400));
}

QString charsetOf(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (!p.toLower().startsWith("charset="))
            continue;
        QByteArray value = p.mid(8).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return QString::fromLatin1(value);
    }
    return {};
}

QString decodeBody(const QByteArray &bytes, const QString &charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

struct DeleteLater {
    void operator()(QObject *o) const { o->deleteLater(); }
};

struct CallState {
    bool timedOut = false;
    bool cancelled = false;
};

}  // namespace

FunctionsError::FunctionsError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()),
      kind_(kind),
      message_(message)
{}

Functions &Functions::instance()
{
    static Functions functions;
    return functions;
}

Functions::Functions(QString baseUrl) : fixedBaseUrl_(std::move(baseUrl)) {}

Functions::~Functions()
{
    // The shared client's manager belongs to the application object.
    if (fixedBaseUrl_)
        delete network_.data();
}

QString Functions::baseUrl() const
{
    return fixedBaseUrl_ ? *fixedBaseUrl_ : korvane::deploymentSettings().functionsBaseUrl;
}

bool Functions::isUsableBaseUrl(const QString &baseUrl)
{
    const QUrl url(baseUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

QUrl Functions::endpoint(const QString &name) const { return endpointOf(baseUrl(), name); }

QNetworkAccessManager &Functions::network()
{
    if (!network_) {
        network_ = new QNetworkAccessManager(fixedBaseUrl_ ? nullptr : QCoreApplication::instance());
        network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *network_;
}

QCoro::Task<FunctionReply> Functions::post(QObject *context, QString name, QByteArray jsonBody, QString idToken,
                                           CallOptions options)
{
    const QString base = baseUrl();
    if (!isUsableBaseUrl(base))
        throw FunctionsError(FunctionsError::Kind::NotConfigured,
                             QStringLiteral("No usable address is set for the cloud functions"));
    if (!isFunctionName(name))
        throw std::invalid_argument("not a function name");

    QNetworkRequest request(endpointOf(base, name));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!idToken.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + idToken.toUtf8());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(network().post(request, jsonBody));
    QNetworkReply *raw = reply.get();
    auto state = std::make_shared<CallState>();

    QTimer timer;
    if (options.timeout) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, raw, [state, raw] {
            state->timedOut = true;
            raw->abort();
        });
        timer.start(*options.timeout);
    }
    QMetaObject::Connection onContextGone;
    if (context) {
        // Queued: the caller resumes from the loop, not inside the context's destructor.
        onContextGone = QObject::connect(context, &QObject::destroyed, raw, [state, raw] {
            state->cancelled = true;
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        });
    }

    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished();
    timer.stop();
    QObject::disconnect(onContextGone);

    if (state->cancelled)
        throw FunctionsError(FunctionsError::Kind::Cancelled, QStringLiteral("The request was cancelled"));
    if (state->timedOut)
        throw FunctionsError(FunctionsError::Kind::Timeout,
                             QStringLiteral("No reply within %1 ms").arg(options.timeout->count()));
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(raw->error()) || !status.isValid())
        throw FunctionsError(FunctionsError::Kind::Transport, raw->errorString());

    co_return FunctionReply{status.toInt(), decodeBody(raw->readAll(), charsetOf(raw->rawHeader("Content-Type")))};
}

QString clippedBody(const QString &body)
{
    constexpr qsizetype kLimit = 1000;
    if (body.size() <= kLimit)
        return body;
    qsizetype cut = kLimit;
    if (body.at(cut - 1).isHighSurrogate())
        --cut;
    return body.left(cut) + QChar(0x2026);
}

}  // namespace cloud
