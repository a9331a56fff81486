/*
 * Decides which term plans the list shows and how they are grouped, as pure functions over data
 * already read. scheduleMapOf indexes schedule entries by timetable, the two initial functions
 * pick the starting filters, and groupPlans applies year and timetable before grouping and
 * sorting.
 */
#include "planning/term_plan_list.h"

#include <QMap>

#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;

ScheduleMap scheduleMapOf(const QList<cloud::DocumentSnapshot> &schedules)
{
    ScheduleMap map;
    for (const cloud::DocumentSnapshot &doc : schedules) {
        const veyra::Value timetableId = doc.data.value(u"userTimetableId"_s);
        const veyra::Value planId = doc.data.value(u"termPlanId"_s);
        // Entries missing either id, or holding something other than text, are left out. Repeated
        // entries for one plan collapse in the set.
        if (timetableId.isString() && planId.isString())
            map[timetableId.toString()].insert(planId.toString());
    }
    return map;
}

std::optional<qsizetype> initialCalendarIndex(const QList<SchoolCalendar> &calendars, int currentYear)
{
    if (calendars.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < calendars.size(); ++i)
        if (calendars[i].year == currentYear)
            return i;
    return 0;
}

std::optional<QString> initialTimetableFilter(const std::optional<QString> &defaultId,
                                              const QList<Timetable> &timetables)
{
    if (!defaultId)
        return std::nullopt;
    const bool exists =
        std::any_of(timetables.begin(), timetables.end(), [&](const Timetable &t) { return t.id == *defaultId; });
    // An id whose timetable no longer exists becomes none, which groupPlans treats as no timetable
    // filter.
    return exists ? defaultId : std::nullopt;
}

QString planGroupKey(const UserTermPlan &plan)
{
    return QString::number(plan.year) + u" - "_s + plan.subjectName + u" - "_s + plan.gradeName;
}

QList<PlanGroup> groupPlans(const QList<cloud::DocumentSnapshot> &docs, qint64 year,
                            const std::optional<QString> &timetableId, const ScheduleMap &scheduleMap)
{
    // A static empty set gives the reference below something to bind to when the timetable has no
    // scheduled plans.
    static const QSet<QString> none;
    const auto found = timetableId ? scheduleMap.constFind(*timetableId) : scheduleMap.constEnd();
    const QSet<QString> &scheduled = found != scheduleMap.constEnd() ? *found : none;
    QMap<QString, QList<UserTermPlan>> byKey;
    for (const cloud::DocumentSnapshot &doc : docs) {
        UserTermPlan plan = UserTermPlan::fromFirestore(doc);
        if (plan.year != year)
            continue;
        // A plan passes by either route: a schedule entry links it to the timetable, or it carries
        // the timetable's id itself. It is dropped only when both fail.
        if (timetableId && !scheduled.contains(plan.id) && plan.timetableId != *timetableId)
            continue;
        const QString key = planGroupKey(plan);
        byKey[key].append(std::move(plan));
    }
    QList<PlanGroup> groups;
    groups.reserve(byKey.size());
    // QMap iterates in key order, so groups come out sorted by their key text, whatever the order
    // of docs.
    for (auto it = byKey.begin(); it != byKey.end(); ++it) {
        // Stable, so plans of the same term keep their order from docs: terms 3, 1, 1 become 1, 1,
        // 3 with the two firsts unswapped.
        std::stable_sort(it->begin(), it->end(),
                         [](const UserTermPlan &a, const UserTermPlan &b) { return a.term < b.term; });
        groups.append({it.key(), std::move(*it)});
    }
    return groups;
}

QString groupSubtitle(qsizetype planCount) { return u"වාර "_s + QString::number(planCount) + u"ක් ආනයනය කර ඇත"_s; }

}  // namespace korvane
