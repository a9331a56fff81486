#pragma once
// Images by address: over https, or from the local cloud backend's own
// loopback file addresses (http://127.0.0.1:<port>/o/...). Every other scheme
// and host is refused.

#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <optional>

namespace korvane::network_image {

inline constexpr qint64 kDefaultMaxBytes = 10 * 1024 * 1024;

// The port the local cloud backend serves its files on; 0 (the default)
// accepts any loopback port.
void setLocalStoragePort(quint16 port);

// Whether an address may be fetched as an image.
bool isAllowed(const QUrl &url);

enum class Failure { Refused, TooLarge, Network, NotAnImage };

struct Result {
    QImage image;
    std::optional<Failure> failure;
    bool ok() const { return !failure; }
};

// Loads and decodes the image at the address, at most maxBytes of it.
QCoro::Task<Result> load(QNetworkAccessManager &network, QUrl url, qint64 maxBytes = kDefaultMaxBytes);
// The image, or the fallback when it cannot be had.
QCoro::Task<QImage> loadOr(QNetworkAccessManager &network, QUrl url, QImage fallback,
                           qint64 maxBytes = kDefaultMaxBytes);

}  // namespace korvane::network_image
