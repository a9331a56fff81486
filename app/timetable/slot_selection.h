#pragma once
// The slot picker's grouping of timetable cells by weekday and slot, and its result.

#include "main/records/timetable_records.h"

#include <QList>
#include <QSet>
#include <QString>

namespace korvane {

// Day, "-", period number.
QString slotSelectionKey(const TimetableEntry &entry);

struct SlotGroup {
    QString periodNumber;
    QList<int> entries;  // indexes into all entries, in their given order
};
struct DayGroup {
    QString day;
    QList<SlotGroup> periods;  // ascending by number, a non-number counting as 0
};

// One group per weekday Monday..Sunday that has cells; other day names are left out.
QList<DayGroup> groupSlotsByDay(const QList<TimetableEntry> &entries);

// The entries whose key is selected, in the order of all entries.
QList<TimetableEntry> selectedEntries(const QList<TimetableEntry> &entries, const QSet<QString> &keys);

}  // namespace korvane
