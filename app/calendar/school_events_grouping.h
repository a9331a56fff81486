#pragma once
// The school events of a year by month, and the kinds of event the editor offers.

#include "main/records/calendar_records.h"

#include <QList>
#include <QStringList>

namespace korvane {

// The eight event types, in the editor's order; the last one is the editor's default.
const QStringList &schoolEventTypes();
inline const QString kOtherEventType = QStringLiteral("වෙනත්");

enum class EventIcon { Trip, Exam, Prize, Concert, Meeting, Sports, Event };
EventIcon eventIcon(const QString &eventType);

struct EventMonthGroup {
    int year = 0;
    int month = 0;  // 1 to 12
    QList<SchoolEvent> events;
};

// Events grouped by the month of their calendar date; groups in the order of
// their first event, events in their given order.
QList<EventMonthGroup> groupEventsByMonth(const QList<SchoolEvent> &events);

}  // namespace korvane
