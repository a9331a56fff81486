/*
 * Declares the holiday form, which keeps the day picked so far apart from the holiday it was
 * opened with, so nothing changes in the record until saving.
 */
#pragma once
// Adding one of the teacher's own holidays to a year, or changing the name and
// date of one.

#include "main/records/calendar_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QToolButton;

namespace korvane {

class DateRow;
class SaveControls;

namespace toolkit {
class TextField;
}

class AddEditHolidayPage : public toolkit::Screen {
    Q_OBJECT
public:
    AddEditHolidayPage(int year, std::optional<Holiday> holiday, QWidget *parent = nullptr);

    // Null, like dateRow(), when no user was signed in at construction.
    toolkit::TextField *nameField() const { return name_; }
    DateRow *dateRow() const { return dateRow_; }
    std::optional<QDate> chosenDate() const { return date_; }
    bool saving() const { return saving_; }

private:
    QCoro::Task<> pickDate();
    QCoro::Task<> saveHoliday();
    void setSaving(bool saving);
    void refreshDate();

    // Bounds the dates the picker offers.
    int year_;
    // Empty when a holiday is being added; otherwise its id names the document to update.
    std::optional<Holiday> holiday_;
    std::optional<QString> uid_;
    std::optional<QDate> date_;
    bool saving_ = false;
    toolkit::TextField *name_ = nullptr;
    DateRow *dateRow_ = nullptr;
    SaveControls *controls_ = nullptr;
};

}  // namespace korvane
