/*
 * Checks how timetable entries are grouped into weekday and slot rows, and how a set of slot keys
 * picks entries back out of a list. Both tests build entries with one helper and compare results
 * with positions in the input list, so the order of each input is part of the test.
 */
#include "timetable/slot_selection.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

TimetableEntry cell(const char *timetable, const char *day, const char *slot)
{
    TimetableEntry e;
    e.timetableId = timetable;
    e.id = QString("%1-%2-%3").arg(timetable, day, slot);
    e.day = day;
    e.periodNumber = slot;
    e.subject = "Art";
    return e;
}

}  // namespace

TEST(SlotSelection, GroupsByWeekdayInOrderWithSlotsAscending)
{
    // "Funday" is no weekday and drops out, leaving two groups. "x" is not a number and sorts
    // ahead of 9, and 9 ahead of 10 shows that slots are ordered by number, not as text.
    const QList<TimetableEntry> all = {cell("A", "Tuesday", "10"), cell("A", "Monday", "3"), cell("A", "Tuesday", "9"),
                                       cell("B", "Tuesday", "10"), cell("A", "Funday", "1"), cell("A", "Tuesday", "x")};
    const QList<DayGroup> days = groupSlotsByDay(all);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].day, "Monday");
    EXPECT_EQ(days[1].day, "Tuesday");
    ASSERT_EQ(days[1].periods.size(), 3);
    EXPECT_EQ(days[1].periods[0].periodNumber, "x");
    EXPECT_EQ(days[1].periods[1].periodNumber, "9");
    EXPECT_EQ(days[1].periods[2].periodNumber, "10");
    // Entries are indexes into the input: 0 is timetable A and 3 is timetable B, so both share one
    // row for Tuesday slot 10.
    EXPECT_EQ(days[1].periods[2].entries, (QList<int>{0, 3}));
    EXPECT_TRUE(groupSlotsByDay({}).isEmpty());
}

TEST(SlotSelection, SelectionIsBySlotKeyInTheOrderOfAllEntries)
{
    const QList<TimetableEntry> all = {cell("A", "Tuesday", "10"), cell("A", "Monday", "3"),
                                       cell("B", "Tuesday", "10")};
    QSet<QString> keys;
    // The key leaves out the timetable: B's entry also selects A's entry at index 0. The Z entry
    // matches nothing and adds nothing.
    for (const auto &e : {cell("B", "Tuesday", "10"), cell("Z", "Friday", "1")})
        keys.insert(slotSelectionKey(e));
    EXPECT_EQ(selectedEntries(all, keys), (QList<TimetableEntry>{all[0], all[2]}));
    EXPECT_TRUE(selectedEntries({}, keys).isEmpty());
}
