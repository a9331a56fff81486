/*
 * Supplies the event types, maps a type to its icon kind and splits events into months, without
 * touching widgets or the database.
 */
#include "calendar/school_events_grouping.h"

#include <QHash>

namespace korvane {

using namespace Qt::StringLiterals;

const QStringList &schoolEventTypes()
{
    static const QStringList types = {
        u"වාර්ෂික චාරිකාව"_s, u"වාර විභාගය"_s, u"ත්යාග ප්රදානෝත්සවය"_s, u"විවිධ ප්රසංගය"_s,
        u"රැස්වීම"_s,        u"ක්රීඩා දිනය"_s,  u"විශේෂ වැඩසටහන් දින"_s, kOtherEventType,
    };
    return types;
}

EventIcon eventIcon(const QString &eventType)
{
    // The lookup needs the exact text, so these keys must match those in schoolEventTypes. The two
    // types without an entry, and any unknown text, give Event.
    static const QHash<QString, EventIcon> icons = {
        {u"වාර්ෂික චාරිකාව"_s, EventIcon::Trip},     {u"වාර විභාගය"_s, EventIcon::Exam},
        {u"ත්යාග ප්රදානෝත්සවය"_s, EventIcon::Prize}, {u"විවිධ ප්රසංගය"_s, EventIcon::Concert},
        {u"රැස්වීම"_s, EventIcon::Meeting},         {u"ක්රීඩා දිනය"_s, EventIcon::Sports},
    };
    return icons.value(eventType, EventIcon::Event);
}

QList<EventMonthGroup> groupEventsByMonth(const QList<SchoolEvent> &events)
{
    QList<EventMonthGroup> groups;
    // Maps a month key to a position in groups rather than to a pointer, since append may move the
    // elements. Events in March, April, March give two groups, the first holding two events.
    QHash<int, qsizetype> indexOf;
    for (const SchoolEvent &event : events) {
        const QDate date = event.eventDate.date();
        const int key = date.year() * 12 + date.month() - 1;
        auto it = indexOf.constFind(key);
        if (it == indexOf.cend()) {
            it = indexOf.insert(key, groups.size());
            groups.append(EventMonthGroup{date.year(), date.month(), {}});
        }
        groups[*it].events.append(event);
    }
    return groups;
}

}  // namespace korvane
