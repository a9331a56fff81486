#pragma once
// The screen on which a teacher places every lesson part of one of her term
// plans onto a date and a period of one timetable, by hand or automatically,
// and saves the result as one schedule document.

#include "scheduling/schedule_placement.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QHash>

#include <optional>

class QToolButton;

namespace korvane {

namespace toolkit {
class Spinner;
}
namespace scheduling {
class TapRow;
}

class ScheduleManualPlanPage : public toolkit::Screen {
    Q_OBJECT
public:
    ScheduleManualPlanPage(UserTermPlan termPlan, Timetable timetable, std::optional<UserSchedule> existingSchedule,
                           QWidget *parent = nullptr);

    bool isEditing() const { return existingSchedule_.has_value(); }
    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    const PlacementMap &scheduleMap() const { return scheduleMap_; }
    const WorkingDayList &workingDays() const { return workingDays_; }
    const QList<TimetableEntry> &timetableEntries() const { return timetableEntries_; }
    // The row of a lesson part; null before the list is shown.
    scheduling::TapRow *partRow(const QString &partKey) const { return partRows_.value(partKey); }

private:
    QCoro::Task<> fetchPageData();
    QCoro::Task<> editScheduleForLessonPart(QString partKey, int lessonIndex, int partIndex);
    QCoro::Task<> showAutoScheduleDialog();
    void runAutoSchedule(const QList<TimetableEntry> &slotEntries, const QDate &start, const QDate &end);
    QCoro::Task<> saveSchedule();

    void setLoading(bool loading);
    void setSaving(bool saving);
    void updateActions();
    void buildLessonList();
    void updatePartRow(const QString &partKey);
    void updatePartRows();

    const UserTermPlan termPlan_;
    const Timetable timetable_;
    const std::optional<UserSchedule> existingSchedule_;

    bool loading_ = true;
    QList<UserLesson> lessons_;
    QList<TimetableEntry> timetableEntries_;
    PlacementMap scheduleMap_;
    bool saving_ = false;
    std::optional<QString> userId_;
    WorkingDayList workingDays_;

    QToolButton *autoButton_;
    QToolButton *saveButton_;
    toolkit::Spinner *savingSpinner_;
    QHash<QString, scheduling::TapRow *> partRows_;
};

}  // namespace korvane
