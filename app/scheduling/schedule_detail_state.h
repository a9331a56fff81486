#pragma once
// The lessons behind one schedule's parts: the teacher's own plan for a
// "manual" schedule, else the catalogue's lessons in chunks of 30 ids.

#include "main/records/plan_records.h"

#include <QCoroTask>
#include <QMap>

#include <optional>

namespace korvane::scheduling {

class ScheduleDetailState {
public:
    ScheduleDetailState(UserSchedule schedule, std::optional<QString> uid);

    // Throws on a failed read; the lesson maps then stay empty.
    QCoro::Task<> load();

    const UserSchedule &schedule() const { return schedule_; }
    bool isManual() const;
    // The plan or a catalogue lesson is missing.
    bool error() const { return error_; }
    const QMap<QString, Lesson> &catalogueLessons() const { return catalogue_; }
    const QMap<QString, UserLesson> &planLessons() const { return plan_; }
    // The parts by date, then period.
    QList<QPair<QString, ScheduleEntry>> orderedParts() const;

private:
    UserSchedule schedule_;
    std::optional<QString> uid_;
    QMap<QString, Lesson> catalogue_;
    QMap<QString, UserLesson> plan_;
    bool error_ = false;
};

}  // namespace korvane::scheduling
