#include "timetable/slot_layout.h"

#include "timetable/slot_times.h"

#include <algorithm>

namespace korvane {

QString slotKindText(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Break: return QStringLiteral("break");
    case SlotKind::Attendance: return QStringLiteral("attendance");
    case SlotKind::Assembly: return QStringLiteral("assembly");
    case SlotKind::Period: break;
    }
    return QStringLiteral("period");
}

// Lookup is by the slot number as plain decimal text, and the first list that has it decides: a
// slot listed as both break and assembly is a break.
SlotKind slotKindOf(const Timetable &timetable, int slot)
{
    const QString key = QString::number(slot);
    if (timetable.breakPeriods.contains(key))
        return SlotKind::Break;
    if (timetable.attendancePeriods.contains(key))
        return SlotKind::Attendance;
    if (timetable.assemblyPeriods.contains(key))
        return SlotKind::Assembly;
    return SlotKind::Period;
}

std::optional<int> kindLength(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Break: return 15;
    case SlotKind::Attendance: return 10;
    case SlotKind::Assembly: return 20;
    case SlotKind::Period: break;
    }
    return std::nullopt;
}

std::optional<int> readWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // A lone sign or a blank text has no digits and is no number.
    if (i == t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9')
            return std::nullopt;
    bool ok = false;
    // The scan above lets through digits of any length; toInt reports overflow, so 99999999999
    // also gives nullopt.
    const int value = t.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

SlotLayout SlotLayout::newDay()
{
    // Lengths match those of kindLength; the periods carry none, so they follow the form's default
    // length.
    QList<SlotEntry> list{{SlotKind::Assembly, 20}, {SlotKind::Attendance, 10}};
    for (int i = 0; i < 4; ++i)
        list.append({SlotKind::Period, std::nullopt});
    list.append({SlotKind::Break, 15});
    for (int i = 0; i < 4; ++i)
        list.append({SlotKind::Period, std::nullopt});
    return SlotLayout(std::move(list));
}

SlotLayout SlotLayout::fromTimetable(const Timetable &timetable, LayoutRules rules)
{
    qint64 count = std::max<qint64>(timetable.periodsPerDay, 0);
    // Edit shows eight plain periods for a timetable without slots, while Settings keeps the
    // layout empty.
    if (rules == LayoutRules::Edit && count == 0) {
        QList<SlotEntry> periods(8, SlotEntry{SlotKind::Period, std::nullopt});
        return SlotLayout(std::move(periods));
    }
    QList<SlotEntry> list;
    list.reserve(count);
    auto own = [](const QMap<QString, qint64> &map, const QString &key) -> std::optional<int> {
        if (const auto it = map.constFind(key); it != map.constEnd())
            return int(*it);
        return std::nullopt;
    };
    for (int n = 1; n <= count; ++n) {
        const QString key = QString::number(n);
        const SlotKind kind = slotKindOf(timetable, n);
        std::optional<int> length;
        switch (kind) {
        case SlotKind::Break:
            // With 20 in slotDurations and 15 in breakDurations for the same break, Settings loads
            // 20 and Edit loads 15. With neither, Settings leaves the length unset and Edit takes
            // 15.
            if (rules == LayoutRules::Settings) {
                length = own(timetable.slotDurations, key);
                if (!length)
                    length = own(timetable.breakDurations, key);
            } else {
                length = own(timetable.breakDurations, key).value_or(15);
            }
            break;
        case SlotKind::Attendance:
            // A slot's own length wins over the length shared by the attendance slots.
            length = own(timetable.slotDurations, key).value_or(int(timetable.attendanceDuration));
            break;
        case SlotKind::Assembly:
            length = own(timetable.slotDurations, key).value_or(int(timetable.assemblyDuration));
            break;
        case SlotKind::Period: length = own(timetable.slotDurations, key); break;
        }
        list.append({kind, length});
    }
    return SlotLayout(std::move(list));
}

void SlotLayout::addSlot(SlotKind kind) { entries_.append({kind, kindLength(kind)}); }

void SlotLayout::removeSlot(int index)
{
    if (entries_.size() > 1 && index >= 0 && index < entries_.size())
        entries_.removeAt(index);
}

void SlotLayout::changeSlotType(int index, SlotKind kind)
{
    if (index >= 0 && index < entries_.size())
        entries_[index] = {kind, kindLength(kind)};
}

void SlotLayout::setSlotDuration(int index, int minutes)
{
    if (index >= 0 && index < entries_.size())
        entries_[index].duration = minutes;
}

void SlotLayout::moveSlot(int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= entries_.size() || newIndex < 0 || newIndex > entries_.size())
        return;
    // newIndex still counts the dragged entry, so it drops by one when that entry is taken out
    // from before it: in A B C D, moving 0 to 3 inserts at 2 and gives B C A D.
    if (newIndex > oldIndex)
        --newIndex;
    const SlotEntry entry = entries_.takeAt(oldIndex);
    entries_.insert(newIndex, entry);
}

int SlotLayout::teachingPeriodCount() const
{
    return int(
        std::count_if(entries_.begin(), entries_.end(), [](const SlotEntry &e) { return e.type == SlotKind::Period; }));
}

// The index must be valid; previewTime checks it before calling.
int SlotLayout::lengthOf(int index, int defaultDuration) const
{
    return entries_.at(index).duration.value_or(defaultDuration);
}

QString SlotLayout::previewTime(int index, const std::optional<QTime> &start, int defaultDuration) const
{
    if (!start || index < 0 || index >= entries_.size())
        return {};
    qint64 before = 0;
    for (int i = 0; i < index; ++i)
        before += lengthOf(i, defaultDuration);
    // Whole days are dropped so the seconds fit an int, and addSecs wraps at midnight. From 7:30
    // with slots of 20 and 10 minutes ahead, a 40 minute slot runs from 8:00 to 8:40.
    const QTime from = start->addSecs(int((before % 1440) * 60));
    const QTime to = from.addSecs(lengthOf(index, defaultDuration) * 60);
    return slotTimeText(from, to);
}

int defaultDurationOf(const QString &text) { return readWholeNumber(text).value_or(40); }

std::optional<QTime> storedStartTime(const QString &startTime, LayoutRules rules)
{
    const QStringList parts = startTime.split(QLatin1Char(':'));
    std::optional<int> hour;
    std::optional<int> minute;
    if (rules == LayoutRules::Settings) {
        // Settings wants exactly two parts but fills in an unreadable one: "x:15" becomes 7:15.
        if (parts.size() != 2)
            return std::nullopt;
        hour = readWholeNumber(parts[0]).value_or(7);
        minute = readWholeNumber(parts[1]).value_or(30);
    } else {
        // Edit ignores further parts, so "7:30:00" reads as 7:30, but an unreadable hour or minute
        // leaves the start unset.
        if (parts.size() < 2)
            return std::nullopt;
        hour = readWholeNumber(parts[0]);
        minute = readWholeNumber(parts[1]);
        if (!hour || !minute)
            return std::nullopt;
    }
    // A time of day out of range would not make a valid start: leave it unset.
    const QTime time(*hour, *minute);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

QString startTimeText(const QTime &time) { return time.toString(QStringLiteral("HH:mm")); }

TimetableForm TimetableForm::newTimetable()
{
    TimetableForm form;
    form.schoolDays = kWeekdayNames.mid(0, 5);
    form.layout = SlotLayout::newDay();
    return form;
}

TimetableForm TimetableForm::fromTimetable(const Timetable &timetable, LayoutRules rules)
{
    TimetableForm form;
    form.name = timetable.name;
    form.defaultDurationText = QString::number(timetable.periodDuration);
    form.startTime = storedStartTime(timetable.startTime, rules);
    // Walking the week's names puts the days in week order and drops names that are not weekdays.
    for (const QString &day : kWeekdayNames)
        if (timetable.schoolDays.contains(day))
            form.schoolDays.append(day);
    form.layout = SlotLayout::fromTimetable(timetable, rules);
    return form;
}

veyra::ValueMap TimetableForm::toDocument() const
{
    using veyra::Value;
    using veyra::ValueMap;
    const int defaultDuration = defaultDurationOf(defaultDurationText);
    QStringList breaks, attendance, assembly;
    std::optional<int> firstAttendance, firstAssembly;
    bool seenAttendance = false, seenAssembly = false;
    ValueMap slotDurations, breakDurations;
    const auto &list = layout.entries();
    for (int i = 0; i < list.size(); ++i) {
        const SlotEntry &slot = list[i];
        const QString key = QString::number(i + 1);
        switch (slot.type) {
        case SlotKind::Break:
            breaks.append(key);
            // Break lengths are written whenever set, even when equal to the default, because
            // loading under Edit looks only in this map.
            if (slot.duration)
                breakDurations.insert(key, Value(qint64(*slot.duration)));
            break;
        case SlotKind::Attendance:
            attendance.append(key);
            // The flag marks the first attendance slot even when it has no length; a later slot's
            // length then does not stand in for it, and 10 is written below.
            if (!seenAttendance)
                firstAttendance = slot.duration;
            seenAttendance = true;
            break;
        case SlotKind::Assembly:
            assembly.append(key);
            if (!seenAssembly)
                firstAssembly = slot.duration;
            seenAssembly = true;
            break;
        case SlotKind::Period: break;
        }
        // A length equal to the default is left out: with a default of 40, a period set to 40
        // loads back without an own length.
        if (slot.duration && *slot.duration != defaultDuration)
            slotDurations.insert(key, Value(qint64(*slot.duration)));
    }
    QStringList days;
    // schoolDays may be in the order of ticking, so the saved list is put into week order here.
    for (const QString &day : kWeekdayNames)
        if (schoolDays.contains(day))
            days.append(day);
    return ValueMap{
        {QStringLiteral("name"), name},
        {QStringLiteral("periodsPerDay"), qint64(list.size())},
        {QStringLiteral("periodDuration"), qint64(defaultDuration)},
        {QStringLiteral("startTime"), startTime ? startTimeText(*startTime) : QString()},
        {QStringLiteral("schoolDays"), Value(days)},
        {QStringLiteral("breakPeriods"), Value(breaks)},
        {QStringLiteral("attendancePeriods"), Value(attendance)},
        {QStringLiteral("attendanceDuration"), qint64(firstAttendance.value_or(10))},
        {QStringLiteral("assemblyPeriods"), Value(assembly)},
        {QStringLiteral("assemblyDuration"), qint64(firstAssembly.value_or(20))},
        {QStringLiteral("slotDurations"), slotDurations},
        {QStringLiteral("breakDurations"), breakDurations},
    };
}

}  // namespace korvane
