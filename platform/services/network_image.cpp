/*
 * Checks, fetches and decodes pictures through the network library's table. load() tests the
 * address, opens the manager if there is none yet, awaits the fetch, then has the bytes decoded
 * through onWorker(). Each way of failing becomes a Failure value, which loadOr() replaces with
 * the caller's fallback.
 */
#include "services/network_image.h"

#include "network/loader.h"
#include "services/background.h"

#include <atomic>

namespace korvane::network_image {

namespace {
std::atomic<quint16> localPort{0};

QCoro::Task<QImage> decode(QByteArray bytes)
{
    return onWorker([bytes] { return QImage::fromData(bytes); });
}
}  // namespace

void setLocalStoragePort(quint16 port) { localPort = port; }

bool isAllowed(const QUrl &url)
{
    // Asking this loads the network library if nothing has yet; when that fails, no address is
    // allowed.
    const network::Table *library = network::library();
    return library && library->imageAllowed(url, localPort.load());
}

Network::Network() = default;
Network::~Network() = default;

QCoro::Task<Result> load(Network &network, QUrl url, qint64 maxBytes)
{
    using Outcome = network::ImageFetch::Outcome;
    const network::Table *library = network::library();
    if (!library)
        co_return Result{{}, Failure::Network};
    // The port is read once, so the check, the fetch and its redirects agree even if
    // setLocalStoragePort() is called meanwhile.
    const network::ImageRequest request{url, maxBytes, localPort.load()};
    if (!library->imageAllowed(request.url, request.localPort))
        co_return Result{{}, Failure::Refused};
    if (!network.manager_)
        network.manager_.reset(library->createManager(nullptr, false));

    network::Completion<network::ImageFetch> done;
    library->fetchImage(network.manager_.get(), request, done.callback());
    // The Network may be destroyed during this wait, so it must not be used below.
    network::ImageFetch fetched = co_await done;
    switch (fetched.outcome) {
    case Outcome::Refused:
        co_return Result{{}, Failure::Refused};
    case Outcome::TooLarge:
        co_return Result{{}, Failure::TooLarge};
    case Outcome::Network:
        co_return Result{{}, Failure::Network};
    case Outcome::Done:
        break;
    }
    const QByteArray bytes = std::move(fetched.bytes);
    QImage image = co_await decode(bytes);
    if (image.isNull())
        co_return Result{{}, Failure::NotAnImage};
    co_return Result{std::move(image), std::nullopt};
}

QCoro::Task<QImage> loadOr(Network &network, QUrl url, QImage fallback, qint64 maxBytes)
{
    Result r = co_await load(network, std::move(url), maxBytes);
    co_return r.ok() ? r.image : fallback;
}

}  // namespace korvane::network_image
