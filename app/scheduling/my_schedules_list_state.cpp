/*
 * Loads one user's saved schedules and keeps them in two shapes: the full list as read, and the
 * groups by timetable name that pass the current filters. A load hands its list to setSchedules,
 * which refreshes the filter choices first and the groups after them. The filter setters regroup
 * from the full list without another read. The report and the sorted view are worked out on
 * request from the filtered groups, so they follow the filters too.
 */
#include "scheduling/my_schedules_list_state.h"

#include "cloud/firestore.h"
#include "main/paths.h"
#include "scheduling/all_lessons_state.h"

#include <algorithm>

namespace korvane::scheduling {

MySchedulesListState::MySchedulesListState(std::optional<QString> uid, int currentYear)
    : uid_(std::move(uid)),
      year_(currentYear),
      timetables_{kAll},
      subjects_{kAll},
      grades_{kAll},
      timetable_(kAll),
      subject_(kAll),
      grade_(kAll)
{}

QCoro::Task<> MySchedulesListState::load()
{
    // Without a user id nothing is read and the state stays as it was.
    if (!uid_)
        co_return;
    const cloud::QuerySnapshot snapshot = co_await cloud::Firestore::instance()
                                              .collection(paths::userSchedule(*uid_))
                                              .orderBy(QStringLiteral("createdAt"), true)
                                              .get();
    // The documents are converted into a local list first, so an exception from one of them leaves
    // the schedules already held untouched.
    QList<UserSchedule> schedules;
    schedules.reserve(snapshot.size());
    for (const auto &doc : snapshot.docs)
        schedules.append(UserSchedule::fromFirestore(doc));
    setSchedules(std::move(schedules));
}

void MySchedulesListState::setSchedules(QList<UserSchedule> schedules)
{
    all_ = std::move(schedules);
    if (all_.isEmpty())
        return;
    populateFilterOptions();
    applyFiltersAndGroup();
}

void MySchedulesListState::populateFilterOptions()
{
    QStringList names;
    subjects_ = {kAll};
    grades_ = {kAll};
    for (const UserSchedule &s : all_) {
        if (!names.contains(s.userTimetableName))
            names.append(s.userTimetableName);
        if (!subjects_.contains(s.subjectName))
            subjects_.append(s.subjectName);
        if (!grades_.contains(s.gradeName))
            grades_.append(s.gradeName);
    }
    std::sort(names.begin(), names.end());
    timetables_ = QStringList{kAll} + names;
    // A choice that the new schedules no longer offer falls back to kAll; otherwise that filter
    // would match nothing and every group would vanish.
    if (!subjects_.contains(subject_))
        subject_ = kAll;
    if (!grades_.contains(grade_))
        grade_ = kAll;
    if (!timetables_.contains(timetable_))
        timetable_ = kAll;
}

void MySchedulesListState::applyFiltersAndGroup()
{
    const QString thisYear = QString::number(year_);
    const QString lastYear = QString::number(year_ - 1);
    QList<Group> groups;
    for (const UserSchedule &s : all_) {
        // With the year 2025 and the switch off, a plan named "Term 1 2024" is hidden, "2024/2025"
        // stays because it also names this year, and a name with neither year stays too.
        if (!showPrevious_ && !s.planName.contains(thisYear) && s.planName.contains(lastYear))
            continue;
        if (timetable_ != kAll && s.userTimetableName != timetable_)
            continue;
        if (subject_ != kAll && s.subjectName != subject_)
            continue;
        if (grade_ != kAll && s.gradeName != grade_)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group &g) { return g.first == s.userTimetableName; });
        if (group == groups.end()) {
            groups.append({s.userTimetableName, {}});
            // Appending can move the list's storage, so the iterator is taken again and points at
            // the group just added.
            group = groups.end() - 1;
        }
        group->second.append(s);
    }
    // The sort is stable: schedules with equal plan names keep the order in which they were read.
    for (Group &g : groups)
        std::stable_sort(g.second.begin(), g.second.end(),
                         [](const UserSchedule &a, const UserSchedule &b) { return a.planName < b.planName; });
    groups_ = std::move(groups);
}

QList<MySchedulesListState::Group> MySchedulesListState::shownGroups() const
{
    QList<Group> shown = groups_;
    std::stable_sort(shown.begin(), shown.end(), [](const Group &a, const Group &b) { return a.first < b.first; });
    return shown;
}

MySchedulesListState::Report MySchedulesListState::report() const
{
    Report r;
    const auto add = [](QList<QPair<QString, qint64>> &counts, const QString &name, qint64 n) {
        for (auto &c : counts)
            if (c.first == name) {
                c.second += n;
                return;
            }
        counts.append({name, n});
    };
    // One subject can occur in several timetable groups and is summed over them: 5 parts in one
    // and 3 in another give a single entry of 8.
    for (const Group &g : groups_)
        for (const UserSchedule &s : g.second) {
            const qint64 n = s.scheduledLessons.size();
            r.total += n;
            add(r.bySubject, s.subjectName, n);
            add(r.byGrade, s.gradeName, n);
        }
    const auto largestFirst = [](const auto &a, const auto &b) { return a.second > b.second; };
    std::stable_sort(r.bySubject.begin(), r.bySubject.end(), largestFirst);
    std::stable_sort(r.byGrade.begin(), r.byGrade.end(), largestFirst);
    return r;
}

void MySchedulesListState::setShowPreviousYear(bool show)
{
    showPrevious_ = show;
    applyFiltersAndGroup();
}

void MySchedulesListState::setTimetable(const QString &value)
{
    timetable_ = value;
    applyFiltersAndGroup();
}

void MySchedulesListState::setSubject(const QString &value)
{
    subject_ = value;
    applyFiltersAndGroup();
}

void MySchedulesListState::setGrade(const QString &value)
{
    grade_ = value;
    applyFiltersAndGroup();
}

}  // namespace korvane::scheduling
