#include "timetable/grid_model.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

Timetable week()
{
    Timetable t;
    t.id = QStringLiteral("T1");
    t.startTime = QStringLiteral("07:30");
    t.periodsPerDay = 6;
    t.periodDuration = 40;
    t.schoolDays = {"Monday", "Tuesday"};
    t.assemblyPeriods = {"1"};
    t.breakPeriods = {"4"};
    return t;
}

TimetableEntry cell(const QString &day, const QString &slot, const QString &subject = QStringLiteral("Art"))
{
    TimetableEntry e;
    e.id = "T1-" + day + "-" + slot;
    e.day = day;
    e.periodNumber = slot;
    e.subject = subject;
    e.timetableId = QStringLiteral("T1");
    return e;
}

}  // namespace

TEST(GridModel, StatusCountsOnlyTeachingCellsOfSchoolDays)
{
    const Timetable t = week();
    const GridEntries entries = gridEntries({
        cell("Monday", "2"), cell("Monday", "3"), cell("Tuesday", "6"),
        cell("Monday", "1"),           // assembly slot: not counted
        cell("Sunday", "2"),           // not a school day
        cell("Monday", "7"),           // beyond the day
        cell("Monday", "2", "Music"),  // same cell again: later one wins, counted once
    });
    const TimetableStats stats = calculateTimetableStats(&t, entries);
    EXPECT_EQ(stats, (TimetableStats{8, 3, 5}));
    EXPECT_EQ(completionLine(stats), QStringLiteral("37.5% ක් සම්පූර්ණයි (8න් 3 ක් පිරී ඇත)"));
    EXPECT_FALSE(barComplete(stats));
    EXPECT_EQ(entries.value("Monday-2").subject, "Music");
    EXPECT_EQ(cellKind(t, entries, "Monday", 1), CellKind::Assembly);
    EXPECT_EQ(cellKind(t, entries, "Monday", 2), CellKind::Filled);
    EXPECT_EQ(cellKind(t, entries, "Tuesday", 2), CellKind::Empty);
    EXPECT_EQ(cellKind(t, entries, "Tuesday", 4), CellKind::Break);
}

TEST(GridModel, NoTeachingSlotsGiveAnEmptyGreenBar)
{
    Timetable t = week();
    t.schoolDays.clear();
    const TimetableStats none = calculateTimetableStats(&t, gridEntries({cell("Monday", "2")}));
    EXPECT_EQ(none, (TimetableStats{0, 0, 0}));
    EXPECT_EQ(completionLine(none), QStringLiteral("0.0% ක් සම්පූර්ණයි (0න් 0 ක් පිරී ඇත)"));
    EXPECT_TRUE(barComplete(none));
    EXPECT_EQ(fillFraction(none), 0.0);
    EXPECT_EQ(calculateTimetableStats(nullptr, {}), (TimetableStats{0, 0, 0}));
}

TEST(GridModel, AFullWeekTurnsBlueWhenOneCellGoes)
{
    Timetable t = week();
    QList<TimetableEntry> cells;
    for (const QString &day : t.schoolDays)
        for (const char *slot : {"2", "3", "5", "6"})
            cells.append(cell(day, slot));
    GridEntries entries = gridEntries(cells);
    EXPECT_TRUE(barComplete(calculateTimetableStats(&t, entries)));
    EXPECT_EQ(completionLine(calculateTimetableStats(&t, entries)), QStringLiteral("100.0% ක් සම්පූර්ණයි (8න් 8 ක් පිරී ඇත)"));
    entries.remove("Tuesday-6");
    const TimetableStats stats = calculateTimetableStats(&t, entries);
    EXPECT_FALSE(barComplete(stats));
    EXPECT_EQ(stats.remaining, 1);
}

TEST(GridModel, UsableStartTimeWinsOverStoredTimes)
{
    Timetable t = week();
    SlotTimes stored;
    stored.append("1", "9:00 AM - 9:40 AM");
    EXPECT_EQ(gridSlotTimes(t, stored), liveSlotTimes(t));
    EXPECT_NE(gridSlotTimes(t, stored).value("1"), stored.value("1"));
    t.startTime = QStringLiteral("soon");
    EXPECT_EQ(gridSlotTimes(t, stored), stored);
    EXPECT_TRUE(gridSlotTimes(t, std::nullopt).isEmpty());
}
