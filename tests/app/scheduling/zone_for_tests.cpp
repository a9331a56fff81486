// The time zone of a run of these tests: Sri Lankan time, unless
// KORVANE_TEST_TZ names another (the "utc." run). Set before main reads it.

#include <QByteArray>
#include <QtGlobal>

namespace {
const bool zoneSet = [] {
    const QByteArray zone = qgetenv("KORVANE_TEST_TZ");
    qputenv("TZ", zone.isEmpty() ? QByteArray("Asia/Colombo") : zone);
    return true;
}();
}  // namespace
