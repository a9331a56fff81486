/*
 * Holds the form's state and its widgets side by side, with the choose methods as the way from one
 * to the other. Code outside the page can drive it as a user would, by calling those methods and
 * the two coroutines, and read the outcome from the accessors.
 */
#pragma once
// The editor of one weekly cell: timetable, day, slot, subject and class.

#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

class QPushButton;
class QStackedWidget;

namespace korvane {

namespace toolkit {
class DropDown;
class FieldBox;
class TextField;
}  // namespace toolkit

class AddEditPeriodPage : public toolkit::Screen {
    Q_OBJECT
public:
    // With an entry the page edits it; otherwise the optional arguments are starting choices,
    // dropped when they do not fit.
    AddEditPeriodPage(QList<Timetable> timetables, std::optional<Timetable> timetable = std::nullopt,
                      std::optional<QString> day = std::nullopt, std::optional<QString> periodNumber = std::nullopt,
                      std::optional<TimetableEntry> entry = std::nullopt, QWidget *parent = nullptr);

    // The accessors that return references give live state, which later choices change.
    const std::optional<Timetable> &chosenTimetable() const { return timetable_; }
    const std::optional<QString> &chosenDay() const { return day_; }
    const std::optional<QString> &chosenSlot() const { return slot_; }
    const QStringList &subjects() const { return subjects_; }
    bool subjectsLoaded() const { return subjectsLoaded_; }

    void chooseTimetable(const QString &id);
    void chooseDay(const QString &day);
    void chooseSlot(const QString &slot);
    toolkit::TextField *subjectField() const { return subject_; }
    toolkit::TextField *gradeField() const { return grade_; }
    toolkit::DropDown *timetableDropDown() const { return timetableBox_; }
    toolkit::DropDown *dayDropDown() const { return dayBox_; }
    toolkit::DropDown *slotDropDown() const { return slotBox_; }

    QCoro::Task<> loadSubjects();
    // Does nothing while an earlier save is still running.
    QCoro::Task<> savePeriod();

private:
    void refreshChoices();
    bool validateAll();
    void validateSubject();
    void validateGrade();

    QList<Timetable> timetables_;
    std::optional<Timetable> timetable_;
    // day_ and slot_ are set only while timetable_ is, and only to values it offers; choosing
    // another timetable clears both.
    std::optional<QString> day_;
    std::optional<QString> slot_;
    std::optional<TimetableEntry> entry_;
    QStringList subjects_;
    // Tells a list that is still loading from one that loaded empty.
    bool subjectsLoaded_ = false;
    bool saving_ = false;
    toolkit::DropDown *timetableBox_;
    toolkit::DropDown *dayBox_;
    toolkit::DropDown *slotBox_;
    toolkit::FieldBox *timetableField_;
    toolkit::FieldBox *dayField_;
    toolkit::FieldBox *slotField_;
    toolkit::TextField *subject_;
    toolkit::TextField *grade_;
    QStackedWidget *saveArea_;
};

}  // namespace korvane
