#pragma once
// The slot layout of a timetable as the layout editors hold it: an ordered list
// of slots, each with a kind and an optional own length, and the twelve-key
// document they write.

#include "main/records/timetable_records.h"
#include "veyra/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace korvane {

enum class SlotKind { Period, Break, Attendance, Assembly };

inline constexpr SlotKind kAllSlotKinds[] = {SlotKind::Period, SlotKind::Break, SlotKind::Attendance,
                                             SlotKind::Assembly};

// "period", "break", "attendance", "assembly".
QString slotKindText(SlotKind kind);
// The kind a slot is typed by, in the order break, attendance, assembly, else period.
SlotKind slotKindOf(const Timetable &timetable, int slot);
// The length a slot gets when it is given this kind: none for a period, else 15, 10, 20.
std::optional<int> kindLength(SlotKind kind);

// A text read as a whole number the way the editors read their inputs:
// surrounding blanks ignored, an optional sign, decimal digits.
std::optional<int> readWholeNumber(const QString &text);

struct SlotEntry {
    SlotKind type = SlotKind::Period;
    std::optional<int> duration;
    bool operator==(const SlotEntry &) const = default;
};

// Which editor's rules load a stored timetable.
enum class LayoutRules { Settings, Edit };

class SlotLayout {
public:
    SlotLayout() = default;
    explicit SlotLayout(QList<SlotEntry> list) : entries_(std::move(list)) {}

    // The day a new timetable starts with: assembly, attendance, four periods,
    // a break and four periods.
    static SlotLayout newDay();
    static SlotLayout fromTimetable(const Timetable &timetable, LayoutRules rules);

    const QList<SlotEntry> &entries() const { return entries_; }
    int size() const { return int(entries_.size()); }

    void addSlot(SlotKind kind);
    // Does nothing for the last remaining slot or an index out of range.
    void removeSlot(int index);
    // Also resets the length when the kind stays the same.
    void changeSlotType(int index, SlotKind kind);
    void setSlotDuration(int index, int minutes);
    // A drag from oldIndex to newIndex (newIndex counted before the removal).
    void moveSlot(int oldIndex, int newIndex);

    int teachingPeriodCount() const;
    // Own length, else the default.
    int lengthOf(int index, int defaultDuration) const;
    // Start and end of the slot in "jm"; empty without a start time.
    QString previewTime(int index, const std::optional<QTime> &start, int defaultDuration) const;

private:
    QList<SlotEntry> entries_;
};

// The default length input read as a whole number; 40 when it does not read as one.
int defaultDurationOf(const QString &text);

// Start time of a stored timetable as each editor reads it; none when not set.
std::optional<QTime> storedStartTime(const QString &startTime, LayoutRules rules);
// "HH:mm".
QString startTimeText(const QTime &time);

inline const QStringList kWeekdayNames = {
    QStringLiteral("Monday"), QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
    QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Sunday")};

// What the editors save.
struct TimetableForm {
    QString name;
    QString defaultDurationText = QStringLiteral("40");
    std::optional<QTime> startTime;
    QStringList schoolDays;  // ticked days, any order
    SlotLayout layout;

    static TimetableForm newTimetable();
    static TimetableForm fromTimetable(const Timetable &timetable, LayoutRules rules);

    // The twelve keys; needs a start time.
    veyra::ValueMap toDocument() const;
};

}  // namespace korvane
