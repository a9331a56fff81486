/*
 * Checks date formatting, lenient time parsing and day keys against fixed texts while the process
 * time zone is switched between cases. Instants are built in UTC, so an expected local text
 * depends only on the zone a case has set. The zone is shared by the whole process, so useZone has
 * to run before toLocalTime or a call that works on local time. The fixture puts Asia/Colombo back
 * after each test, which keeps a zone left by one test from changing the next.
 */
#include "services/dates.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace korvane;

namespace {

// Sets the process time zone and makes Qt and ICU read it again.
void useZone(const char *tz)
{
    // The variable has to be set before the reload, which would otherwise read the old zone again.
    qputenv("TZ", tz);
    dates::reloadTimeZone();
}

// Fixes the value to UTC, so it names the same moment whatever zone is in force when it is built.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

struct FormatCase {
    const char *pattern;
    QDateTime instant;  // formatted as local time
    const char *zone;
    QString expected;
};

class DatesTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ends the test early, so the zone is restored on that path
    // too.
    void TearDown() override { useZone("Asia/Colombo"); }
};

TEST_F(DatesTest, FormatsPatternsAndSkeletonsByteForByte)
{
    const QDateTime afternoon = utc(2024, 3, 15, 14, 5, 9);  // 19:35:09 in Colombo
    const QDateTime earlyMorning = utc(2026, 1, 4, 20, 0);   // 01:30 on 5 January in Colombo
    // The jm skeleton writes U+202F, the narrow no-break space, before AM or PM, and an ordinary
    // space would fail the comparison. A literal pattern such as hh:mm:ss a keeps its own plain
    // space.
    const QString nnbsp(QChar(0x202F));
    // Skeletons and literal patterns go through the same call. A skeleton names only the fields
    // and leaves order and punctuation to the locale, so yMd gives 3/15/2024, while dd/MM/yyyy is
    // followed letter by letter. The earlyMorning rows would expose a format that used the UTC
    // day: in Colombo they expect Monday the 5th, and the UTC row expects Sunday the 4th.
    const std::vector<FormatCase> cases = {
        {"yyyy-MM-dd", afternoon, "Asia/Colombo", "2024-03-15"},
        {"EEEE", afternoon, "Asia/Colombo", "Friday"},
        {"MMMM", afternoon, "Asia/Colombo", "March"},
        {"MMM", afternoon, "Asia/Colombo", "Mar"},
        {"d", earlyMorning, "Asia/Colombo", "5"},
        {"yMd", afternoon, "Asia/Colombo", "3/15/2024"},
        {"yMMMd", afternoon, "Asia/Colombo", "Mar 15, 2024"},
        {"yMMMMEEEEd", earlyMorning, "Asia/Colombo", "Monday, January 5, 2026"},
        {"jm", afternoon, "Asia/Colombo", "7:35" + nnbsp + "PM"},
        {"jm", afternoon, "UTC", "2:05" + nnbsp + "PM"},
        {"jm", earlyMorning, "Asia/Colombo", "1:30" + nnbsp + "AM"},
        {"HH:mm", afternoon, "Asia/Colombo", "19:35"},
        {"HH:mm", afternoon, "UTC", "14:05"},
        {"EEEE, MMMM d", earlyMorning, "Asia/Colombo", "Monday, January 5"},
        {"EEEE, MMMM d, yyyy", earlyMorning, "Asia/Colombo", "Monday, January 5, 2026"},
        {"EEEE, MMMM dd, yyyy", earlyMorning, "Asia/Colombo", "Monday, January 05, 2026"},
        {"MMM dd, yyyy", earlyMorning, "Asia/Colombo", "Jan 05, 2026"},
        {"MMM dd", earlyMorning, "Asia/Colombo", "Jan 05"},
        {"dd/MM/yyyy", earlyMorning, "Asia/Colombo", "05/01/2026"},
        {"yyyy.MM.dd", earlyMorning, "Asia/Colombo", "2026.01.05"},
        {"yyyy-MM-dd HH:mm", earlyMorning, "Asia/Colombo", "2026-01-05 01:30"},
        {"EEE, MMM d, y", earlyMorning, "Asia/Colombo", "Mon, Jan 5, 2026"},
        {"EEEE, MMMM d, yyyy  |  hh:mm:ss a", afternoon, "Asia/Colombo", "Friday, March 15, 2024  |  07:35:09 PM"},
        {"EEEE, MMMM d, yyyy  |  hh:mm:ss a", earlyMorning, "UTC", "Sunday, January 4, 2026  |  08:00:00 PM"},
    };
    for (const FormatCase &c : cases) {
        // Must come before toLocalTime, which converts with the zone in force at that moment.
        useZone(c.zone);
        EXPECT_EQ(dates::format(c.instant.toLocalTime(), QString::fromLatin1(c.pattern)), c.expected)
            << c.pattern << " " << c.zone;
    }
}

// One minute moves the date, the weekday, the time and the day key together. The last row does the
// same over a year's end: 31 December 2024 18:30 UTC plus 5:30 is 1 January 2025 00:00, written as
// 12:00 AM.
TEST_F(DatesTest, LocalMidnightEdgeInColombo)
{
    // 18:29 and 18:30 UTC are 23:59 and 00:00 in Colombo (UTC+05:30).
    struct Edge {
        QDateTime instant;
        const char *zone;
        const char *day;
        const char *weekday;
        QString time;
    };
    const QString nnbsp(QChar(0x202F));
    const std::vector<Edge> edges = {
        {utc(2024, 3, 15, 18, 29), "Asia/Colombo", "2024-03-15", "Friday", "11:59" + nnbsp + "PM"},
        {utc(2024, 3, 15, 18, 30), "Asia/Colombo", "2024-03-16", "Saturday", "12:00" + nnbsp + "AM"},
        {utc(2024, 3, 15, 18, 30), "UTC", "2024-03-15", "Friday", "6:30" + nnbsp + "PM"},
        {utc(2024, 12, 31, 18, 30), "Asia/Colombo", "2025-01-01", "Wednesday", "12:00" + nnbsp + "AM"},
    };
    for (const Edge &e : edges) {
        useZone(e.zone);
        const QDateTime local = e.instant.toLocalTime();
        EXPECT_EQ(dates::format(local, QStringLiteral("yyyy-MM-dd")), QString::fromLatin1(e.day)) << e.zone;
        EXPECT_EQ(dates::format(local, QStringLiteral("EEEE")), QString::fromLatin1(e.weekday)) << e.zone;
        EXPECT_EQ(dates::format(local, QStringLiteral("jm")), e.time) << e.zone;
        // dayKey gets a bare date, so the conversion to local time has to happen first; the key
        // then equals the yyyy-MM-dd text of the same moment.
        EXPECT_EQ(dates::dayKey(local.date()), QString::fromLatin1(e.day)) << e.zone;
    }
}

// A UTC date-time has to be written by its own clock, not converted to local time first. Midnight
// UTC on 11 May is 20:00 on 10 May in New York, so a conversion would show May 10, 2025 there.
TEST_F(DatesTest, DateTimesAreWrittenInTheirOwnZone)
{
    // A day key (midnight UTC) names its own date in any local zone.
    for (const char *zone : {"Asia/Colombo", "UTC", "America/New_York"}) {
        useZone(zone);
        const QDateTime key = dates::utcDateKey(QDate(2025, 5, 11));
        EXPECT_EQ(dates::format(key, QStringLiteral("yMMMd")), QStringLiteral("May 11, 2025")) << zone;
        EXPECT_EQ(dates::format(QDate(2025, 5, 11), QStringLiteral("EEEE")), QStringLiteral("Sunday")) << zone;
    }
    EXPECT_EQ(dates::format(QTime(7, 5), QStringLiteral("HH:mm")), QStringLiteral("07:05"));
    // An invalid date-time gives an empty text rather than an error or a made-up date.
    EXPECT_EQ(dates::format(QDateTime(), QStringLiteral("yMMMd")), QString());
}

// calendarDate finds the local day an instant falls on and returns that day as midnight UTC. The
// instant 18:40 UTC is 00:10 on 12 May in Colombo but still 11 May under UTC, so the result
// follows the zone in force.
TEST_F(DatesTest, CalendarDateOfAStoredInstant)
{
    useZone("Asia/Colombo");
    // 2025-05-11 23:30 and 2025-05-12 00:10 local time.
    EXPECT_EQ(dates::calendarDate(utc(2025, 5, 11, 18, 0)), utc(2025, 5, 11, 0, 0));
    EXPECT_EQ(dates::calendarDate(utc(2025, 5, 11, 18, 40)), utc(2025, 5, 12, 0, 0));
    useZone("UTC");
    EXPECT_EQ(dates::calendarDate(utc(2025, 5, 11, 18, 40)), utc(2025, 5, 11, 0, 0));
    // A date-time is keyed by the date it reads itself.
    EXPECT_EQ(dates::utcDateKey(QDateTime(QDate(2025, 5, 12), QTime(0, 10))), utc(2025, 5, 12, 0, 0));
    // Date-times compare equal when they are the same instant, so only the trailing Z in the text
    // shows that the key is held in UTC.
    EXPECT_EQ(dates::utcDateKey(QDate(2024, 2, 29)).toString(Qt::ISODate), QStringLiteral("2024-02-29T00:00:00Z"));
}

TEST_F(DatesTest, ParsesTimesLenientlyInTheGivenOrder)
{
    const QChar nbsp(0x00A0), nnbsp(0x202F), thin(0x2009);
    struct ParseCase {
        QString text;
        std::optional<QTime> expected;
    };
    // Reading stops after the first time found at the front, so the range text gives its start,
    // 08:10. The twelve o'clock rows guard the special case of the 12-hour clock: 12:05 AM is
    // 00:05 and 12:05 PM stays 12:05. Hours or minutes out of range give no value instead of
    // rolling over.
    const std::vector<ParseCase> cases = {
        {QStringLiteral("07:30"), QTime(7, 30)},
        {QStringLiteral("7:30 AM"), QTime(7, 30)},
        {QStringLiteral("7:30") + nnbsp + QStringLiteral("PM"), QTime(19, 30)},
        {QStringLiteral("7:30") + nbsp + QStringLiteral("pm"), QTime(19, 30)},
        {QStringLiteral("07:30") + thin + QStringLiteral("PM"), QTime(19, 30)},
        {QStringLiteral("7:30PM"), QTime(19, 30)},
        {QStringLiteral("12:05 AM"), QTime(0, 5)},
        {QStringLiteral("12:05 PM"), QTime(12, 5)},
        {QStringLiteral("19:45"), QTime(19, 45)},
        {QStringLiteral(" 8:10 AM - 8:50") + nnbsp + QStringLiteral("AM"), QTime(8, 10)},
        {QStringLiteral("23:59 and more"), QTime(23, 59)},
        {QStringLiteral("0:00"), QTime(0, 0)},
        {QString(), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("25:00"), std::nullopt},
        {QStringLiteral("7:60 AM"), std::nullopt},
        {QStringLiteral(":30"), std::nullopt},
        {QStringLiteral("7.30"), std::nullopt},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(dates::parseTimeOfDay(c.text), c.expected) << c.text.toStdString();

    // With "HH:mm" first, the text after the minutes is not read at all.
    const QStringList storedOrder = {QStringLiteral("HH:mm"), QStringLiteral("h:mm a"), QStringLiteral("jm")};
    EXPECT_EQ(dates::parseTimeOfDay(QStringLiteral("07:30"), storedOrder), QTime(7, 30));
    // The order decides the value: HH:mm already matches 7:30, so the same text that gives 19:30
    // without a list gives 07:30 here.
    EXPECT_EQ(dates::parseTimeOfDay(QStringLiteral("7:30") + nnbsp + QStringLiteral("PM"), storedOrder), QTime(7, 30));
    // "jm" alone reads what "jm" writes.
    const QString written = dates::format(QTime(21, 15), QStringLiteral("jm"));
    EXPECT_EQ(dates::parseTimeOfDay(written, {QStringLiteral("jm")}), QTime(21, 15));
    // A text without AM or PM does not fit jm, and patterns outside the given list are not tried.
    EXPECT_EQ(dates::parseTimeOfDay(QStringLiteral("21:15"), {QStringLiteral("jm")}), std::nullopt);
}

TEST_F(DatesTest, ShortTimeFollowsTheInterfaceLanguage)
{
    EXPECT_EQ(dates::shortTime(QTime(19, 30), QStringLiteral("en")),
              QStringLiteral("7:30") + QChar(0x202F) + QStringLiteral("PM"));
    // The exact Sinhala text is left open, since it comes from locale data. It has to hold the
    // hour in 24-hour or 12-hour form and differ from the English text, which fails if the
    // language argument is ignored.
    const QString si = dates::shortTime(QTime(19, 30), QStringLiteral("si"));
    EXPECT_TRUE(si.contains(QStringLiteral("19")) || si.contains(QStringLiteral("7"))) << si.toStdString();
    EXPECT_NE(si, dates::shortTime(QTime(19, 30), QStringLiteral("en")));
}

}  // namespace
