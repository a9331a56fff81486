/*
 * Checks how slot times are worked out from a start time and slot lengths, and how they survive a
 * trip through JSON and a value map. A start time is read in two ways: parseStartTime is lenient
 * and throws on unreadable text, while liveSlotTimes is stricter and answers with an empty result.
 * Expected texts are compared with the narrow no-break space in place, since stored times must
 * match exactly.
 */
#include "timetable/slot_times.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Looks like a plain space on screen, so it is named by its code point. It stands between the time
// and AM or PM.
const QString NB = QString(QChar(0x202F));

// Start 07:30: assembly 20, attendance 10, three periods of 40, a break of 15, a period of 40.
Timetable sampleTimetable()
{
    Timetable t;
    t.id = QStringLiteral("T1");
    t.startTime = QStringLiteral("07:30");
    t.periodsPerDay = 7;
    t.periodDuration = 40;
    t.assemblyPeriods = {"1"};
    t.attendancePeriods = {"2"};
    t.breakPeriods = {"6"};
    t.slotDurations = {{"1", 20}, {"2", 10}, {"6", 15}};
    t.breakDurations = {{"6", 15}};
    return t;
}

// An underscore in the arguments stands for the narrow space, which keeps the expected times
// readable. The spaces around the dash are plain ones.
QString range(const char *from, const char *to)
{
    auto jm = [](const char *t) {
        QString s = QString::fromUtf8(t);
        return s.replace(QLatin1Char('_'), NB);
    };
    return jm(from) + " - " + jm(to);
}

}  // namespace

TEST(SlotTimes, ChainedFromTheStartTimeByteForByte)
{
    // Slots 3, 4, 5 and 7 have no length of their own and take the 40 minute default. The day is
    // 20 + 10 + 3 × 40 + 15 + 40 = 205 minutes, so it ends at 10:55.
    const SlotTimes times = computeSlotTimes(sampleTimetable(), parseStartTime("07:30"));
    const std::pair<const char *, QString> expected[] = {
        {"1", range("7:30_AM", "7:50_AM")},   {"2", range("7:50_AM", "8:00_AM")},  {"3", range("8:00_AM", "8:40_AM")},
        {"4", range("8:40_AM", "9:20_AM")},   {"5", range("9:20_AM", "10:00_AM")}, {"6", range("10:00_AM", "10:15_AM")},
        {"7", range("10:15_AM", "10:55_AM")},
    };
    ASSERT_EQ(times.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(times.entries()[i].first, expected[i].first);
        EXPECT_EQ(times.entries()[i].second.toUtf8(), expected[i].second.toUtf8()) << i;
    }
}

TEST(SlotTimes, NoonAndMidnight)
{
    Timetable t;
    t.periodsPerDay = 1;
    t.periodDuration = 40;
    // The hour after noon is written as 12, not 0, and a slot that passes midnight wraps: 23:50
    // plus 40 minutes is 12:30 AM.
    EXPECT_EQ(computeSlotTimes(t, QTime(11, 40)).value("1"), range("11:40_AM", "12:20_PM"));
    EXPECT_EQ(computeSlotTimes(t, QTime(23, 50)).value("1"), range("11:50_PM", "12:30_AM"));
    // A length of zero still gives a slot, with equal ends; zero periods give no slots at all.
    t.periodDuration = 0;
    EXPECT_EQ(computeSlotTimes(t, QTime(8, 0)).value("1"), range("8:00_AM", "8:00_AM"));
    t.periodsPerDay = 0;
    EXPECT_TRUE(computeSlotTimes(t, QTime(8, 0)).isEmpty());
}

TEST(SlotTimes, JsonKeepsSlotOrderAndTheNarrowSpace)
{
    Timetable t;
    // Eleven periods are needed to reach slot 10, which would come before 9 if the keys were
    // sorted as text.
    t.periodsPerDay = 11;
    t.periodDuration = 30;
    const SlotTimes times = computeSlotTimes(t, QTime(7, 0));
    const QString json = times.toJson();
    EXPECT_TRUE(json.startsWith("{\"1\":\"7:00" + NB + "AM - 7:30" + NB + "AM\",\"2\":"));
    EXPECT_LT(json.indexOf("\"9\":"), json.indexOf("\"10\":"));
    EXPECT_EQ(SlotTimes::fromJson(json), times);
    EXPECT_EQ(SlotTimes::fromValueMap(times.toValueMap()), times);
    EXPECT_EQ(SlotTimes().toJson(), "{}");
    EXPECT_THROW(SlotTimes::fromJson("[1]"), std::invalid_argument);
}

TEST(SlotTimes, StartTimeParsing)
{
    // AM and PM count as text after the minutes, so "1:05 PM" is read as 01:05 and not 13:05.
    const std::pair<const char *, QTime> readable[] = {
        {"07:30", QTime(7, 30)},        {" 7:30 AM", QTime(7, 30)},
        {"7:30\u202FAM", QTime(7, 30)}, {"13:00", QTime(13, 0)},
        {"7:30:00", QTime(7, 30)},      {"1:05\u00A0PM", QTime(1, 5)},  // text after the minutes is ignored
    };
    for (const auto &[text, time] : readable)
        EXPECT_EQ(parseStartTime(QString::fromUtf8(text)), time) << text;
    try {
        parseStartTime("  half   past ");
        FAIL();
    } catch (const StartTimeError &e) {
        // The quoted text has its outer blanks trimmed and each inner run of blanks reduced to
        // one.
        EXPECT_STREQ(e.what(), "Failed to parse timetable.startTime: \"half past\"");
    }
    EXPECT_THROW(parseStartTime(""), StartTimeError);
}

TEST(SlotTimes, GridComputationNeedsWholeNumbersAroundTheColon)
{
    Timetable t = sampleTimetable();
    EXPECT_EQ(liveSlotTimes(t), computeSlotTimes(t, QTime(7, 30)));
    // "7:30 AM" is readable for parseStartTime but not here, because "30 AM" is not a whole
    // number. "0730" has no colon to split at.
    for (const char *unusable : {"", "0730", "7:30 AM", "x:30"}) {
        t.startTime = QString::fromUtf8(unusable);
        EXPECT_TRUE(liveSlotTimes(t).isEmpty()) << unusable;
    }
    // A third part is allowed and ignored: the first slot starts at 7:30, not 15 seconds later.
    t.startTime = QStringLiteral("7:30:15");
    EXPECT_EQ(liveSlotTimes(t).value("1"), range("7:30_AM", "7:50_AM"));
}
