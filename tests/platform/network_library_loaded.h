#pragma once
// Whether this process has the network library mapped.

#include <QFile>

inline bool networkLibraryLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/korvane_network.so");
}
