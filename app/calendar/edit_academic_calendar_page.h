#pragma once
// Creating or editing one academic calendar: name, year, timetable and terms,
// terms added by hand or imported from the public calendar of the year.
// Nothing is written before the save.

#include "calendar/calendar_common.h"
#include "main/records/calendar_records.h"
#include "main/records/timetable_records.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QVBoxLayout;

namespace korvane {

class DateRow;

namespace toolkit {
class DropDown;
class FieldBox;
class TextField;
}  // namespace toolkit

// Closes with a SchoolTerm (start and end at 00:00 UTC of the chosen days, no
// breaks), or with nothing when cancelled.
class EditTermDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    explicit EditTermDialog(QWidget *parent = nullptr);

    toolkit::TextField *nameField() const { return name_; }
    DateRow *startRow() const { return startRow_; }
    DateRow *endRow() const { return endRow_; }
    std::optional<QDate> startDate() const { return range_.start; }
    std::optional<QDate> endDate() const { return range_.end; }

private:
    QCoro::Task<> pickDate(ChosenDays::Side side);
    void onSave();
    void refreshRows();

    toolkit::TextField *name_;
    DateRow *startRow_;
    DateRow *endRow_;
    ChosenDays range_;
};

class EditAcademicCalendarPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit EditAcademicCalendarPage(std::optional<SchoolCalendar> calendar, QWidget *parent = nullptr);

    const QList<SchoolTerm> &terms() const { return terms_; }
    bool saving() const { return saving_; }
    toolkit::TextField *nameField() const { return name_; }
    toolkit::TextField *yearField() const { return year_; }
    toolkit::DropDown *timetableDropDown() const { return timetableDropDown_; }
    bool timetableFieldShown() const;
    // The chosen timetable's id; empty when none.
    QString chosenTimetableId() const;
    bool timetablesLoaded() const { return timetablesLoaded_; }

private:
    QCoro::Task<> start();
    QCoro::Task<> loadUserTimetables();
    void prefillTimetable();
    QCoro::Task<> openAddTermDialog();
    QCoro::Task<> importPublicTerms();
    QCoro::Task<> saveCalendar();
    bool validate();
    void setSaving(bool saving);
    void rebuildActions();
    void rebuildTimetableField();
    void rebuildTerms();

    std::optional<SchoolCalendar> calendar_;
    // The calendar document written; set once a new calendar has been added, so
    // that a save tried again after a failed term write updates it.
    QString calendarId_;
    std::optional<QString> uid_;
    QList<Timetable> timetables_;
    qsizetype chosen_ = -1;
    std::optional<QString> defaultTimetableId_;
    QList<SchoolTerm> terms_;
    bool saving_ = false;
    bool timetablesLoaded_ = false;

    toolkit::FieldBox *timetableField_ = nullptr;
    toolkit::DropDown *timetableDropDown_ = nullptr;
    toolkit::TextField *name_ = nullptr;
    toolkit::TextField *year_ = nullptr;
    QVBoxLayout *termsColumn_ = nullptr;
};

}  // namespace korvane
