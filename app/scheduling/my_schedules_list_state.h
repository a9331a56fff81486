#pragma once
// The teacher's saved schedules: the three filter choices, the previous-year
// switch, the groups by timetable name and the count of lesson parts.

#include "main/records/plan_records.h"

#include <QCoroTask>
#include <QPair>

#include <optional>

namespace korvane::scheduling {

class MySchedulesListState {
public:
    explicit MySchedulesListState(std::optional<QString> uid, int currentYear);

    // One ordered read, newest first. Throws on a failed read or conversion.
    QCoro::Task<> load();
    // Takes the schedules as read and fills the choices and groups.
    void setSchedules(QList<UserSchedule> schedules);

    void setShowPreviousYear(bool show);
    bool showPreviousYear() const { return showPrevious_; }
    void setTimetable(const QString &value);
    void setSubject(const QString &value);
    void setGrade(const QString &value);
    const QString &timetable() const { return timetable_; }
    const QString &subject() const { return subject_; }
    const QString &grade() const { return grade_; }

    const QList<UserSchedule> &allSchedules() const { return all_; }
    // "All" and the timetable names in character order.
    const QStringList &timetableOptions() const { return timetables_; }
    // "All" and the names in the order first met.
    const QStringList &subjectOptions() const { return subjects_; }
    const QStringList &gradeOptions() const { return grades_; }

    using Group = QPair<QString, QList<UserSchedule>>;
    // The groups in the order their names were first met.
    const QList<Group> &groups() const { return groups_; }
    // The groups in the order they are shown: by name.
    QList<Group> shownGroups() const;

    struct Report {
        qint64 total = 0;
        QList<QPair<QString, qint64>> bySubject;  // largest first
        QList<QPair<QString, qint64>> byGrade;
    };
    Report report() const;

    void setCurrentYear(int year) { year_ = year; }

private:
    void populateFilterOptions();
    void applyFiltersAndGroup();

    std::optional<QString> uid_;
    int year_;
    bool showPrevious_ = false;
    QList<UserSchedule> all_;
    QList<Group> groups_;
    QStringList timetables_;
    QStringList subjects_;
    QStringList grades_;
    QString timetable_;
    QString subject_;
    QString grade_;
};

}  // namespace korvane::scheduling
