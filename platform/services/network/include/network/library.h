#pragma once
// What the network library (korvane_network, in the program's data folder
// beside the application module) offers: remote pictures and HTTP function
// calls over QtNetwork, behind a table of plain functions. The application
// module loads it on the first call (network/loader.h), so its start needs
// neither QtNetwork nor the libraries QtNetwork brings.
//
// Everything runs on the thread that made the manager (the UI thread);
// the completion is called there once, from the loop.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace korvane::network {

// Changed whenever the table or a struct below changes: a library of
// another build is refused.
inline constexpr int kTableVersion = 1;

struct ImageRequest {
    QUrl url;
    qint64 maxBytes = 0;
    // The local backend's file port, 0 for any (see imageAllowed).
    quint16 localPort = 0;
};

struct ImageFetch {
    enum class Outcome { Done, Refused, TooLarge, Network };
    Outcome outcome = Outcome::Network;
    QByteArray bytes;
};

struct PostRequest {
    QUrl url;
    QByteArray body;
    // Sent as "Authorization: Bearer <token>" when not empty.
    QByteArray bearerToken;
    // Milliseconds from sending to the whole reply; negative for no limit.
    qint64 timeoutMs = -1;
    // The request is aborted when this object (may be null) is destroyed.
    QObject *context = nullptr;
};

struct PostReply {
    enum class Outcome { Answered, Transport, Timeout, Cancelled };
    Outcome outcome = Outcome::Transport;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // Qt's text for a transport failure.
    QString errorText;
};

struct Table {
    int version = 0;
    // A network access manager owned by the caller (delete it to close it;
    // a request still running then completes as a network failure, from
    // the loop). manualRedirects: redirects answer with their status.
    QObject *(*createManager)(QObject *parent, bool manualRedirects) = nullptr;
    // Whether a picture may be fetched from the address: https, or the local
    // backend's loopback file addresses (http://127.0.0.1:<port>/o/...).
    bool (*imageAllowed)(const QUrl &url, quint16 localPort) = nullptr;
    // GET of a picture's bytes: every redirect checked by imageAllowed, at
    // most maxBytes, 30 s without data ends it.
    void (*fetchImage)(QObject *manager, const ImageRequest &request, std::function<void(ImageFetch)> done) =
        nullptr;
    // POST of a JSON body; answers any HTTP status.
    void (*post)(QObject *manager, const PostRequest &request, std::function<void(PostReply)> done) = nullptr;
};

}  // namespace korvane::network

// The library's one exported symbol.
extern "C" {
using KorvaneNetworkTableFunction = const korvane::network::Table *();
}
inline constexpr const char kKorvaneNetworkTableSymbol[] = "korvane_network_table";
