/*
 * Checks that pinProcessTimeZone leaves an existing TZ alone, and otherwise sets it to the system
 * zone's name without moving local time. Each test holds a SavedZone first, since the variable
 * belongs to the whole process.
 */
#include "deployment/process_time_zone.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Restores TZ as the test found it.
struct SavedZone {
    // Whether TZ was set is kept apart from its value, because qgetenv gives an empty array both
    // for an unset and for an empty variable.
    SavedZone() : set(qEnvironmentVariableIsSet("TZ")), value(qgetenv("TZ")) {}
    ~SavedZone()
    {
        if (set)
            qputenv("TZ", value);
        else
            qunsetenv("TZ");
    }
    bool set;
    QByteArray value;
};

TEST(ProcessTimeZone, LeavesAZoneThatIsSetAlone)
{
    SavedZone saved;
    qputenv("TZ", "Asia/Colombo");
    EXPECT_TRUE(korvane::pinProcessTimeZone().isEmpty());
    EXPECT_EQ(qgetenv("TZ"), "Asia/Colombo");
}

TEST(ProcessTimeZone, PinsTheSystemZoneByName)
{
    SavedZone saved;
    qunsetenv("TZ");
    // Milliseconds since the epoch. The two middle ones fall in November and July, so a zone with
    // summer time shows both its offsets; the last lies beyond the range of 32-bit seconds.
    const QList<qint64> instants = {0, 1'700'000'000'000, 1'720'000'000'000, 2'200'000'000'000};
    // Read while TZ is unset, as the standard to compare with after pinning.
    QList<int> offsets;
    for (qint64 ms : instants)
        offsets << QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();

    const QByteArray name = korvane::pinProcessTimeZone();
    const QFileInfo link(QStringLiteral("/etc/localtime"));
    // The name can be checked against the link only where the system uses one into the zoneinfo
    // folder.
    if (link.isSymLink() && link.symLinkTarget().contains(QLatin1String("/zoneinfo/"))) {
        EXPECT_TRUE(link.symLinkTarget().endsWith(QLatin1Char('/') + QString::fromLatin1(name))) << name.constData();
    }
    // If no name was found, TZ must stay unset, and there is nothing further to compare.
    if (name.isEmpty()) {
        EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
        return;
    }
    EXPECT_EQ(qgetenv("TZ"), name);
    // The same zone for the C library, Qt's local time and Qt's zone name.
    for (int i = 0; i < instants.size(); ++i)
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(instants[i]).offsetFromUtc(), offsets[i]) << instants[i];
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), name);
}

}  // namespace
