#include "timetable/running_slot.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Slot texts in the forms the stored maps hold.
const SlotTimeMap kDay{
    {"1", QStringLiteral("7:50\u202FAM - 8:30\u202FAM")},    // "jm" with U+202F
    {"2", QStringLiteral("8:30  AM   -  9:10 AM")},          // runs of blanks
    {"3", QStringLiteral("09:10 - 09:50")},                  // 24-hour
    {"4", QStringLiteral("9:50am - 10:10am")},               // the regular-expression form
    {"5", QStringLiteral("10:10\u00A0AM - 10:50\u2009AM")},  // U+00A0 and U+2009
    {"6", QStringLiteral("not a time")},
    {"7", QStringLiteral("23:30 - 00:15")},  // over midnight
};

struct Case {
    const char *name;
    QTime at;
    std::optional<int> slot;
    qint64 elapsed;
    qint64 remaining;
    double progress;
};

class RunningSlotTable : public ::testing::TestWithParam<Case> {};

TEST_P(RunningSlotTable, FindsTheRunningSlot)
{
    const Case c = GetParam();
    const RunningSlot r = findRunningSlot(kDay, 7, QDateTime(QDate(2025, 3, 10), c.at));
    EXPECT_EQ(r.slot, c.slot);
    EXPECT_EQ(r.elapsedMinutes, c.elapsed);
    EXPECT_EQ(r.remainingMinutes, c.remaining);
    EXPECT_DOUBLE_EQ(r.progress, c.progress);
}

INSTANTIATE_TEST_SUITE_P(Day, RunningSlotTable,
                         ::testing::Values(Case{"before_school", QTime(7, 49, 59), std::nullopt, 0, 0, 0},
                                           Case{"exact_start", QTime(7, 50), 1, 0, 40, 0},
                                           Case{"half_way", QTime(8, 10, 30), 1, 20, 20, 0.5},
                                           Case{"exact_end_is_next_slot", QTime(8, 30), 2, 0, 40, 0},
                                           Case{"twenty_four_hour_form", QTime(9, 30), 3, 20, 20, 0.5},
                                           Case{"am_without_blank", QTime(10, 0), 4, 10, 10, 0.5},
                                           Case{"no_break_space_forms", QTime(10, 49, 59), 5, 39, 1, 39.0 / 40},
                                           Case{"after_school", QTime(12, 0), std::nullopt, 0, 0, 0},
                                           Case{"over_midnight_before", QTime(23, 45), 7, 15, 30, 15.0 / 45},
                                           Case{"over_midnight_after", QTime(0, 10), std::nullopt, 0, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RunningSlot, EdgeForms)
{
    const QDateTime at(QDate(2025, 3, 10), QTime(8, 0));
    // The exact text "7:50am - 8:30am".
    EXPECT_EQ(findRunningSlot({{"1", QStringLiteral("7:50am - 8:30am")}}, 1, at).slot, 1);
    // Overlapping slots: the lower number runs.
    EXPECT_EQ(findRunningSlot({{"1", "7:00 - 9:00"}, {"2", "7:30 - 8:30"}}, 2, at).slot, 1);
    // Equal start and end: a whole day long.
    const RunningSlot day = findRunningSlot({{"1", "8:00 - 8:00"}}, 1, at);
    EXPECT_EQ(day.slot, 1);
    EXPECT_EQ(day.remainingMinutes, 24 * 60);
    // Slots beyond periodsPerDay and unparsable or split-less texts never run.
    EXPECT_FALSE(findRunningSlot({{"2", "7:00 - 9:00"}}, 1, at).slot);
    EXPECT_FALSE(findRunningSlot({{"1", "7:00-9:00"}}, 1, at).slot);
    EXPECT_FALSE(findRunningSlot({{"1", "7:00 - 8:00 - 9:00"}}, 1, at).slot);
    EXPECT_FALSE(findRunningSlot({}, 8, at).slot);
}

TEST(RunningSlot, ParsesTimeTexts)
{
    const std::vector<std::pair<QString, std::optional<QTime>>> cases{
        {"7:50 AM", QTime(7, 50)}, {"07:50 PM", QTime(19, 50)}, {"13:05", QTime(13, 5)},
        {"7:50am", QTime(7, 50)},  {"12:00 AM", QTime(0, 0)},   {"12:30 PM", QTime(12, 30)},
        {"12:15am", QTime(0, 15)}, {"nine", std::nullopt},      {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(tryParseTime(text), expected) << text.toStdString();
    EXPECT_EQ(normalizeSlotTimeText(QStringLiteral(" 7:50\u202FAM\u00A0 -\u2009 8:30 AM ")),
              QStringLiteral("7:50 AM - 8:30 AM"));
}

TEST(RunningSlot, CardNumbersSkipBreaks)
{
    const QStringList breaks{"4", "7"};
    const std::vector<int> expected{1, 2, 3, 3, 4, 5, 5, 6};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(shownSlotNumber(breaks, n), expected[n - 1]) << n;
    EXPECT_EQ(runningSlotLabel(20, 20), QStringLiteral("විනාඩි 20 ගතවී 20 ඉතිරි ව ඇත"));
}

}  // namespace
}  // namespace korvane
