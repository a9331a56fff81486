/*
 * Posts a JSON body to a named cloud function and returns the HTTP status with the decoded text.
 * post() checks the base address and the name, obtains the network library, creates a manager on
 * first use, then awaits one completion and maps its outcome to a reply or a FunctionsError. An
 * instance with a fixed address owns its manager; the shared one reads its address from the
 * deployment settings and leaves the manager to the application object.
 */
#include "cloud/functions.h"

#include "deployment/deployment_settings.h"

#include "network/loader.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

namespace cloud {

namespace {

// localhost, 127.0.0.1 or ::1. The host is an address's as QUrl keeps it:
// lower case, and an IP address in its usual form ("127.1" is 127.0.0.1).
bool isLoopbackHost(const QString &host)
{
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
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
    // Trailing slashes are dropped so the join adds exactly one: "/api//" with "f" becomes
    // "/api/f", and an empty path becomes "/f".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + name);
    return url;
}

QString charsetOf(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        // Only this comparison is lower-cased; the value keeps its case. From a part such as
        // Charset="utf-8", mid(8) skips the name and equals sign, and the quotes are then removed.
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
        // A charset the decoder does not know falls through to UTF-8, as a missing one does.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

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
    // Plain http is accepted for loopback hosts only, because elsewhere the bearer token would
    // travel unencrypted.
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

QUrl Functions::endpoint(const QString &name) const { return endpointOf(baseUrl(), name); }

QCoro::Task<FunctionReply> Functions::post(QObject *context, QString name, QByteArray jsonBody, QString idToken,
                                           CallOptions options)
{
    using Outcome = korvane::network::PostReply::Outcome;
    // Read once, so the address that passes the check is the one the request uses.
    const QString base = baseUrl();
    if (!isUsableBaseUrl(base))
        throw FunctionsError(FunctionsError::Kind::NotConfigured,
                             QStringLiteral("No usable address is set for the cloud functions"));
    // Thrown as a different type from FunctionsError, so handlers for failed calls do not catch a
    // wrong name.
    if (!isFunctionName(name))
        throw std::invalid_argument("not a function name");
    QString unavailable;
    const korvane::network::Table *library = korvane::network::library(&unavailable);
    if (!library)
        throw FunctionsError(FunctionsError::Kind::Transport, unavailable);

    // The manager is reused by later calls, and made again if the guarded pointer has gone null.
    if (!network_) {
        // The shared client's manager belongs to the application object.
        network_ = library->createManager(fixedBaseUrl_ ? nullptr : QCoreApplication::instance(), true);
    }
    korvane::network::PostRequest request;
    request.url = endpointOf(base, name);
    request.body = std::move(jsonBody);
    request.bearerToken = idToken.toUtf8();
    // Without a timeout option, -1 is passed on.
    request.timeoutMs = options.timeout ? qint64(options.timeout->count()) : -1;
    request.context = context;

    korvane::network::Completion<korvane::network::PostReply> done;
    library->post(network_.data(), request, done.callback());
    const korvane::network::PostReply reply = co_await done;
    switch (reply.outcome) {
    case Outcome::Cancelled:
        throw FunctionsError(FunctionsError::Kind::Cancelled, QStringLiteral("The request was cancelled"));
    case Outcome::Timeout:
        throw FunctionsError(FunctionsError::Kind::Timeout,
                             QStringLiteral("No reply within %1 ms").arg(options.timeout->count()));
    case Outcome::Transport:
        throw FunctionsError(FunctionsError::Kind::Transport, reply.errorText);
    case Outcome::Answered:
        break;
    }
    // The status is not judged here: an answer with status 500 is returned like one with 200, and
    // the caller must check it.
    co_return FunctionReply{reply.status, decodeBody(reply.body, charsetOf(reply.contentType))};
}

QString clippedBody(const QString &body)
{
    constexpr qsizetype kLimit = 1000;
    if (body.size() <= kLimit)
        return body;
    qsizetype cut = kLimit;
    // If the last kept unit is the first half of a surrogate pair, the cut moves from 1000 to 999
    // so the pair is not split. The ellipsis comes on top of the limit.
    if (body.at(cut - 1).isHighSurrogate())
        --cut;
    return body.left(cut) + QChar(0x2026);
}

}  // namespace cloud
