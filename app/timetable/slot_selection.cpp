/*
 * Groups timetable cells by weekday and period for the picker and later filters them by the keys
 * it collected. Groups hold indexes into the caller's list, so that list must keep its order and
 * size while they are in use.
 */
#include "timetable/slot_selection.h"

#include "main/records/keys.h"
#include "timetable/slot_layout.h"

#include <algorithm>

namespace korvane {

QString slotSelectionKey(const TimetableEntry &entry) { return slotKey(entry.day, entry.periodNumber); }

QList<DayGroup> groupSlotsByDay(const QList<TimetableEntry> &entries)
{
    QList<DayGroup> days;
    for (const QString &day : kWeekdayNames) {
        DayGroup group{day, {}};
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].day != day)
                continue;
            // Periods match by text, so "1" and "01" form separate groups.
            auto slot = std::find_if(group.periods.begin(), group.periods.end(),
                                     [&](const SlotGroup &s) { return s.periodNumber == entries[i].periodNumber; });
            if (slot == group.periods.end())
                group.periods.append({entries[i].periodNumber, {i}});
            else
                slot->entries.append(i);
        }
        if (group.periods.isEmpty())
            continue;
        // Numeric comparison puts 2 before 10; the stable sort keeps groups of equal number, such
        // as several non-numbers, in order of first appearance.
        std::stable_sort(group.periods.begin(), group.periods.end(), [](const SlotGroup &a, const SlotGroup &b) {
            return a.periodNumber.toLongLong() < b.periodNumber.toLongLong();
        });
        days.append(std::move(group));
    }
    return days;
}

QList<TimetableEntry> selectedEntries(const QList<TimetableEntry> &entries, const QSet<QString> &keys)
{
    QList<TimetableEntry> out;
    for (const TimetableEntry &entry : entries)
        if (keys.contains(slotSelectionKey(entry)))
            out.append(entry);
    return out;
}

}  // namespace korvane
