#pragma once
// What the weekly grid shows of one timetable: the cells by day and slot, the
// counts of the status card and the kind of every cell.

#include "main/records/timetable_records.h"
#include "timetable/slot_times.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace korvane {

// Day name, "-", slot number -> cell; a later entry with the same key replaces an earlier one.
using GridEntries = QHash<QString, TimetableEntry>;
GridEntries gridEntries(const QList<TimetableEntry> &entries);

struct TimetableStats {
    qint64 total = 0;
    qint64 filled = 0;
    qint64 remaining = 0;
    bool operator==(const TimetableStats &) const = default;
};

TimetableStats calculateTimetableStats(const Timetable *timetable, const GridEntries &entries);

// filled / total, 0 when total < 1.
double fillFraction(const TimetableStats &stats);
// percent + "% ක් සම්පූර්ණයි (" + total + "න් " + filled + " ක් පිරී ඇත)".
QString completionLine(const TimetableStats &stats);
// Green when every slot is filled, else blue.
bool barComplete(const TimetableStats &stats);

// The slot-time map the grid uses: its own computation when that gives one,
// else the stored one.
SlotTimes gridSlotTimes(const Timetable &timetable, const std::optional<SlotTimes> &stored);

enum class CellKind { Break, Attendance, Assembly, Filled, Empty };
CellKind cellKind(const Timetable &timetable, const GridEntries &entries, const QString &day, int slot);

}  // namespace korvane
