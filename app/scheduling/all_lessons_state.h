#pragma once
// Every lesson part that the teacher's schedules place in one year, joined
// with its period log's status, and the four filters over them.

#include "main/records/plan_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>

#include <optional>

namespace korvane::scheduling {

inline const QString kAll = QStringLiteral("All");
inline const QString kUnlogged = QStringLiteral("unlogged");

// Filter choices: value and label, "All" first.
using FilterOptions = QList<QPair<QString, QString>>;

class AllLessonsState {
public:
    AllLessonsState(std::optional<QString> uid, int year);

    // Reads everything again and applies the filters. Throws on a failed read;
    // the rows are then empty and the subject and grade choices only "All".
    QCoro::Task<> load();

    void setStatusFilter(const QString &value);
    void setSubjectFilter(const QString &value);
    void setGradeFilter(const QString &value);
    void setTermFilter(const QString &value);
    const QString &statusFilter() const { return status_; }
    const QString &subjectFilter() const { return subject_; }
    const QString &gradeFilter() const { return grade_; }
    const QString &termFilter() const { return term_; }

    // Every row of the year, newest first.
    const QList<CombinedLessonEntry> &allEntries() const { return all_; }
    // The rows that pass the filters, newest first.
    QList<CombinedLessonEntry> shownEntries() const;
    qsizetype shownCount() const { return shown_.size(); }
    const CombinedLessonEntry &shownEntry(qsizetype index) const { return all_.at(shown_.at(index)); }
    const FilterOptions &subjectOptions() const { return subjectOptions_; }
    const FilterOptions &gradeOptions() const { return gradeOptions_; }
    static const FilterOptions &termOptions();
    static const FilterOptions &statusOptions();

    int year() const { return year_; }
    const std::optional<QString> &uid() const { return uid_; }

    // The rows of the schedules over the catalogue, cells and logs given.
    struct Sources {
        QHash<QString, ZideveviTermPlan> masterPlans;
        QHash<QString, ZideveviSubject> subjects;
        QHash<QString, ZideveviGrade> grades;
        QHash<QString, Lesson> lessons;
        QHash<QString, TimetableEntry> cells;
        // day (yyyy-MM-dd) -> the day's `periods`, each read when it is looked up
        QHash<QString, veyra::ValueMap> logs;
    };

private:
    // From the entries in the order they were built.
    void populateFilterOptions(const QList<CombinedLessonEntry> &entries);
    void applyFilters();

    std::optional<QString> uid_;
    int year_;
    QList<CombinedLessonEntry> all_;
    QList<qsizetype> shown_;  // indexes into all_
    FilterOptions subjectOptions_;
    FilterOptions gradeOptions_;
    QString status_ = kAll;
    QString subject_ = kAll;
    QString grade_ = kAll;
    QString term_ = kAll;
};

// The entry of one lesson part; shared with the future lessons.
CombinedLessonEntry lessonPartEntry(const UserSchedule &schedule, const QString &partKey,
                                    const ScheduleEntry &placement, const std::optional<Lesson> &lesson);

}  // namespace korvane::scheduling
