#pragma once
// Which slot of the day is running now, from the slot-time map, and the
// numbers and texts of today's period cards.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace korvane {

// Slot number as decimal text ("1", "2", ...) to "start - end".
using SlotTimeMap = QMap<QString, QString>;

// U+00A0, U+202F and U+2009 as blanks, runs of white space as one blank, trimmed.
QString normalizeSlotTimeText(const QString &text);

// "h:mm a", "hh:mm a", "H:mm", "HH:mm", "jm" leniently, then "7:50am" forms.
std::optional<QTime> tryParseTime(const QString &text);

struct RunningSlot {
    std::optional<int> slot;
    double progress = 0;  // 0 to 1
    qint64 elapsedMinutes = 0;
    qint64 remainingMinutes = 0;
    bool operator==(const RunningSlot &) const = default;
};

// The first of the slots 1..periodsPerDay whose time range holds `now` (local).
// A range whose end is not later than its start ends on the following day.
RunningSlot findRunningSlot(const SlotTimeMap &times, qint64 periodsPerDay, const QDateTime &now);

// The number a card shows: how many of the slots 1..slot are not breaks.
int shownSlotNumber(const QStringList &breakPeriods, int slot);

// "විනාඩි E ගතවී R ඉතිරි ව ඇත".
QString runningSlotLabel(qint64 elapsedMinutes, qint64 remainingMinutes);

}  // namespace korvane
