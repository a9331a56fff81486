/*
 * Sends one GET through a network manager of its own, spins the test loop until the reply
 * finishes, and copies out what tests compare.
 */
#pragma once
// One HTTP GET for tests, waited for on the loop.

#include "test_loop.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvane::test {

struct Fetched {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray cacheControl;
};

inline Fetched fetch(const QString &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
    // Without an HTTP answer the status attribute is an invalid QVariant, which toInt() turns into
    // 0.
    Fetched f{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
              reply->rawHeader("Content-Type"), reply->rawHeader("Cache-Control")};
    reply->deleteLater();
    return f;
}

}  // namespace korvane::test
