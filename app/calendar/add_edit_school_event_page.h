/*
 * Declares a form screen that takes an optional event record and keeps the values being edited in
 * fields of its own, beside the widgets that show them. The day picker and the save are
 * coroutines, so the event loop goes on while they wait.
 */
#pragma once
// The editor of one school event: name, type, day, whether teaching goes on,
// and a description.

#include "main/records/calendar_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QDateTime>

#include <optional>

class QRadioButton;
class QTextEdit;

namespace korvane {

class DateRow;

namespace toolkit {
class DropDown;
class TextField;
}  // namespace toolkit

class AddEditSchoolEventPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit AddEditSchoolEventPage(std::optional<SchoolEvent> event, QWidget *parent = nullptr);

    toolkit::TextField *nameField() const { return name_; }
    toolkit::DropDown *typeChooser() const { return type_; }
    QTextEdit *descriptionInput() const { return description_; }
    QDateTime dateValue() const { return date_; }
    bool canTeach() const { return canTeach_; }
    void setCanTeach(bool canTeach);

private:
    QCoro::Task<> selectDate();
    QCoro::Task<> saveEvent();
    void setBusy(bool busy);
    void refresh();

    std::optional<SchoolEvent> event_;
    QDateTime date_;
    QString eventType_;
    bool canTeach_ = false;
    bool busy_ = false;

    // The widget pointers start null and the accessors return them as they are, so a caller must
    // be ready for null until they are set.
    QWidget *form_ = nullptr;
    toolkit::TextField *name_ = nullptr;
    toolkit::DropDown *type_ = nullptr;
    DateRow *dateRow_ = nullptr;
    QWidget *teachCard_ = nullptr;
    QRadioButton *yes_ = nullptr;
    QRadioButton *no_ = nullptr;
    QTextEdit *description_ = nullptr;
};

}  // namespace korvane
