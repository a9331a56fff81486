#pragma once
// Images by address: over https, or from the local cloud backend's own
// loopback file addresses (http://127.0.0.1:<port>/o/...). Every other scheme
// and host is refused. The network library is loaded on the first use; when
// it cannot be loaded, a load fails as a network failure.

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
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

// The connections images are loaded over, opened with the first load and
// closed with this object (a load still running then fails as a network
// failure). Used on the thread that made it.
class Network {
public:
    Network();
    ~Network();
    Network(const Network &) = delete;
    Network &operator=(const Network &) = delete;

private:
    friend QCoro::Task<Result> load(Network &network, QUrl url, qint64 maxBytes);
    std::unique_ptr<QObject> manager_;
};

// Loads and decodes the image at the address, at most maxBytes of it.
QCoro::Task<Result> load(Network &network, QUrl url, qint64 maxBytes = kDefaultMaxBytes);
// The image, or the fallback when it cannot be had.
QCoro::Task<QImage> loadOr(Network &network, QUrl url, QImage fallback, qint64 maxBytes = kDefaultMaxBytes);

}  // namespace korvane::network_image
