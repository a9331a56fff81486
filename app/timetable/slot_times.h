#pragma once
// The slot-time map of a timetable: slot number ("1" .. periodsPerDay) to
// start " - " end, both in "jm" of en_US; its document and its preference.

#include "main/records/timetable_records.h"
#include "veyra/value.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>
#include <stdexcept>
#include <utility>

namespace korvane {

// Slot numbers in slot order with their time texts.
class SlotTimes {
public:
    void append(const QString &slot, const QString &text) { entries_.append({slot, text}); }
    // The text of a slot; empty when it has none.
    QString value(const QString &slot) const;
    bool contains(const QString &slot) const;
    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    const QList<std::pair<QString, QString>> &entries() const { return entries_; }

    veyra::ValueMap toValueMap() const;
    // The text values of a stored map, slots in numeric order.
    static SlotTimes fromValueMap(const veyra::ValueMap &map);
    // One JSON object, keys in slot order, non-ASCII written as is.
    QString toJson() const;
    // Throws std::invalid_argument when the text is not a JSON object.
    static SlotTimes fromJson(const QString &json);

    bool operator==(const SlotTimes &) const = default;

private:
    QList<std::pair<QString, QString>> entries_;
};

// A time in "jm" of en_US ("7:30 AM", U+202F before AM/PM).
QString jmText(const QTime &time);
// start + " - " + end.
QString slotTimeText(const QTime &start, const QTime &end);

// Chains the slot lengths (durationForSlot) from the start time over 1..periodsPerDay.
SlotTimes computeSlotTimes(const Timetable &timetable, const QTime &start);

class StartTimeError : public std::runtime_error {
public:
    explicit StartTimeError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The slot-time dialog's reading of startTime: cleaned blanks, then "HH:mm",
// "h:mm a", "jm", leniently. Throws StartTimeError.
QTime parseStartTime(const QString &startTime);

// The grid's own computation: "H:mm" by whole numbers, else an empty map.
SlotTimes liveSlotTimes(const Timetable &timetable);

inline const QString kTimetableTimesPrefix = QStringLiteral("timetable_times_");
inline QString timetableTimesPreferenceKey(const QString &timetableId) { return kTimetableTimesPrefix + timetableId; }

}  // namespace korvane
