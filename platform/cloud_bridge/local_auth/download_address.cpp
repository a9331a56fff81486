#include "cloud_bridge/local_auth/download_serving.h"

#include "cloud_bridge/local_auth/storage_rules.h"

#include <QUrl>

namespace cloud::local {

std::optional<QString> downloadPathFromUrl(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("http") || u.host() != QLatin1String("127.0.0.1"))
        return std::nullopt;
    const QString encoded = u.path(QUrl::FullyEncoded);
    if (!encoded.startsWith(QLatin1String("/o/")))
        return std::nullopt;
    // Decoded once: /o/a%2Fb gives a/b, which must then pass as an object path.
    const QString path = QUrl::fromPercentEncoding(encoded.mid(3).toLatin1());
    if (!isValidObjectPath(path))
        return std::nullopt;
    return path;
}

}  // namespace cloud::local
