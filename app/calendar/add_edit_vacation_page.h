/*
 * Declares the vacation form and the function that counts its days. The choices are held apart
 * from the widgets, in range_, selectedId_ and selectedName_; the refresh methods carry them to
 * the screen, and the save reads them together with the name field.
 */
#pragma once
// The editor of one vacation: its name, its timetable, its first and last day.

#include "calendar/calendar_common.h"
#include "main/records/calendar_records.h"
#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QLabel;
class QStackedWidget;

namespace korvane {

class DateRow;
class SaveControls;

namespace toolkit {
class DropDown;
class FieldBox;
class TextField;
}  // namespace toolkit

// Days from start to end, both included.
qint64 vacationDayCount(const QDate &start, const QDate &end);

class AddEditVacationPage : public toolkit::Screen {
    Q_OBJECT
public:
    AddEditVacationPage(int year, std::optional<VacationPeriod> vacation, QWidget *parent = nullptr);

    // The widgets handed out here are null when the page was opened without a signed-in user.
    toolkit::TextField *nameField() const { return name_; }
    toolkit::DropDown *timetableDropDown() const { return timetableDropDown_; }
    toolkit::FieldBox *timetableField() const { return timetableField_; }
    DateRow *startRow() const { return startRow_; }
    DateRow *endRow() const { return endRow_; }
    QLabel *dayCount() const { return dayCount_; }
    bool timetablesLoading() const { return timetablesLoading_; }
    std::optional<QDate> startDate() const { return range_.start; }
    std::optional<QDate> endDate() const { return range_.end; }

private:
    QCoro::Task<> loadTimetables();
    QCoro::Task<> pickDate(ChosenDays::Side side);
    QCoro::Task<> saveVacation();
    void setSaving(bool saving);
    void refreshTimetables();
    void refreshDates();

    int year_;
    std::optional<VacationPeriod> vacation_;
    // Taken once in the constructor, so the load and the save use the same user.
    std::optional<QString> uid_;
    ChosenDays range_;
    bool saving_ = false;
    QList<Timetable> timetables_;
    // Cleared when the load ends, whether it succeeded or failed.
    bool timetablesLoading_ = true;
    // Has no value until an id comes from the stored vacation, a choice or the lone timetable; a
    // save needs one.
    std::optional<QString> selectedId_;
    QString selectedName_;

    toolkit::TextField *name_ = nullptr;
    QStackedWidget *timetableStack_ = nullptr;
    toolkit::FieldBox *timetableField_ = nullptr;
    toolkit::DropDown *timetableDropDown_ = nullptr;
    DateRow *startRow_ = nullptr;
    DateRow *endRow_ = nullptr;
    QLabel *dayCount_ = nullptr;
    SaveControls *controls_ = nullptr;
};

}  // namespace korvane
