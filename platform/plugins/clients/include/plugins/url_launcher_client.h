#pragma once
// Opening addresses and local files with the system's default applications.

#include <QCoroTask>
#include <QString>

namespace korvane::plugins {

// Whether the address is one that can be opened ("https", "http", "mailto", "tel").
QCoro::Task<bool> canLaunchUrl(QString url);
// Opens the address in the default browser, mail or telephone application;
// false when it was not opened (a refused address or no opener).
QCoro::Task<bool> launchUrl(QString url);
// Opens a local file with its default application; throws
// veyra::ChannelException ("not-found", "open-failed") when it cannot.
QCoro::Task<> openFile(QString path);

}  // namespace korvane::plugins
