#include "timetable/grid_model.h"

#include "main/records/keys.h"

namespace korvane {

GridEntries gridEntries(const QList<TimetableEntry> &entries)
{
    GridEntries map;
    map.reserve(entries.size());
    for (const TimetableEntry &entry : entries)
        map.insert(slotKey(entry.day, entry.periodNumber), entry);
    return map;
}

namespace {

bool isTeachingSlot(const Timetable &t, const QString &key)
{
    return !t.breakPeriods.contains(key) && !t.attendancePeriods.contains(key) && !t.assemblyPeriods.contains(key);
}

}  // namespace

TimetableStats calculateTimetableStats(const Timetable *timetable, const GridEntries &entries)
{
    if (!timetable)
        return {};
    const Timetable &t = *timetable;
    TimetableStats stats;
    stats.total = qint64(t.schoolDays.size()) *
                  (t.periodsPerDay - t.breakPeriods.size() - t.attendancePeriods.size() - t.assemblyPeriods.size());
    QStringList teaching;
    for (int n = 1; n <= t.periodsPerDay; ++n) {
        const QString key = QString::number(n);
        if (isTeachingSlot(t, key))
            teaching.append(key);
    }
    for (const QString &day : t.schoolDays)
        for (const QString &slot : teaching)
            if (entries.contains(slotKey(day, slot)))
                ++stats.filled;
    stats.remaining = stats.total - stats.filled;
    return stats;
}

double fillFraction(const TimetableStats &stats)
{
    return stats.total < 1 ? 0.0 : double(stats.filled) / double(stats.total);
}

QString completionLine(const TimetableStats &stats)
{
    const QString percent =
        stats.total < 1 ? QStringLiteral("0.0") : QString::number(fillFraction(stats) * 100.0, 'f', 1);
    return percent + QStringLiteral("% ක් සම්පූර්ණයි (") + QString::number(stats.total) + QStringLiteral("න් ") +
           QString::number(stats.filled) + QStringLiteral(" ක් පිරී ඇත)");
}

bool barComplete(const TimetableStats &stats) { return stats.filled == stats.total; }

SlotTimes gridSlotTimes(const Timetable &timetable, const std::optional<SlotTimes> &stored)
{
    SlotTimes live = liveSlotTimes(timetable);
    if (!live.isEmpty())
        return live;
    return stored.value_or(SlotTimes());
}

CellKind cellKind(const Timetable &timetable, const GridEntries &entries, const QString &day, int slot)
{
    const QString key = QString::number(slot);
    if (timetable.breakPeriods.contains(key))
        return CellKind::Break;
    if (timetable.attendancePeriods.contains(key))
        return CellKind::Attendance;
    if (timetable.assemblyPeriods.contains(key))
        return CellKind::Assembly;
    return entries.contains(slotKey(day, key)) ? CellKind::Filled : CellKind::Empty;
}

}  // namespace korvane
