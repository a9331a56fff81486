#pragma once
// The dialog that places one lesson part on a date and a period.

#include "scheduling/schedule_placement.h"
#include "toolkit/modal.h"

#include <QCoroTask>

#include <optional>

class QLabel;

namespace korvane {

namespace toolkit {
class DropDown;
class FieldBox;
}  // namespace toolkit

namespace scheduling {
class TapRow;
}

// What the dialog is opened with.
struct LessonPartPlacement {
    Timetable timetable;
    QList<TimetableEntry> timetableEntries;
    std::optional<ScheduleEntry> existingEntry;
    std::optional<QDateTime> suggestedDate;
    std::optional<int> suggestedPeriod;
    int year = 0;
    WorkingDayList workingDays;
    PlacementMap scheduleMap;
    QString partKey;
};

class ScheduleLessonDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    explicit ScheduleLessonDialog(LessonPartPlacement input, QWidget *parent = nullptr);

    const std::optional<QDateTime> &selectedDate() const { return selectedDate_; }
    std::optional<int> selectedPeriod() const { return selectedPeriod_; }
    QString errorText() const { return errorText_; }
    toolkit::DropDown *periodDropDown() const { return periods_; }
    scheduling::TapRow *dateRow() const { return dateRow_; }

    // Opens the date picker.
    QCoro::Task<> pickDate();
    void choosePeriod(int period);
    // "Set": closes with the placement unless a date or period is missing or taken.
    void submit();

private:
    void refresh();
    void setError(const QString &text);

    LessonPartPlacement in_;
    std::optional<QDateTime> selectedDate_;
    std::optional<int> selectedPeriod_;
    QString errorText_;
    scheduling::TapRow *dateRow_;
    toolkit::FieldBox *periodField_;
    toolkit::DropDown *periods_;
    QLabel *error_;
};

// The chosen placement; none when cancelled or dismissed.
QCoro::Task<std::optional<ScheduleEntry>> scheduleLessonPart(QWidget *context, LessonPartPlacement input);

}  // namespace korvane
