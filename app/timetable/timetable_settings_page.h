#pragma once
// The two slot-layout editors: TimetableSettingsPage (new, or a given
// timetable) and EditTimetableSettingsPage. One model, one screen, one save;
// they differ in texts and in how a stored timetable is read.

#include "main/records/timetable_records.h"
#include "timetable/slot_layout.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korvane {

namespace toolkit {
class TextField;
}

class TimetableLayoutEditor : public toolkit::Screen {
    Q_OBJECT
public:
    const TimetableForm &form() const { return form_; }

    void addSlot(SlotKind kind);
    void removeSlot(int index);
    void changeSlotType(int index, SlotKind kind);
    // Asks for the slot's length in a dialog.
    QCoro::Task<> editSlotDuration(int index);
    QString previewTime(int index) const;
    void moveSlot(int oldIndex, int newIndex);
    QCoro::Task<> pickStartTime();
    // Validates and writes; closes the screen when the write succeeded.
    QCoro::Task<> save();

    toolkit::TextField *nameField() const { return name_; }
    toolkit::TextField *defaultDurationField() const { return defaultDuration_; }
    QPushButton *saveButton() const { return saveButton_; }
    QCheckBox *dayBox(int index) const { return dayBoxes_.value(index); }
    QWidget *slotCard(int index) const { return cards_.value(index); }

    struct Texts;

protected:
    TimetableLayoutEditor(const Texts &texts, std::optional<Timetable> timetable, LayoutRules rules, QWidget *parent);

private:
    bool validateFields();
    void rebuildSlots();
    void refreshStartTime();
    void refreshCount();
    QWidget *buildCard(int index);
    int defaultDurationValue() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    const Texts &texts_;
    std::optional<Timetable> timetable_;
    LayoutRules rules_;
    TimetableForm form_;
    toolkit::TextField *name_;
    toolkit::TextField *defaultDuration_;
    QLabel *startValue_;
    QLabel *countLabel_;
    QVBoxLayout *cardsLayout_;
    QList<QWidget *> cards_;
    QList<QCheckBox *> dayBoxes_;
    QPushButton *saveButton_;
    int dragFrom_ = -1;
    bool saving_ = false;
};

class TimetableSettingsPage : public TimetableLayoutEditor {
    Q_OBJECT
public:
    explicit TimetableSettingsPage(std::optional<Timetable> timetable = std::nullopt, QWidget *parent = nullptr);
};

class EditTimetableSettingsPage : public TimetableLayoutEditor {
    Q_OBJECT
public:
    explicit EditTimetableSettingsPage(Timetable timetable, QWidget *parent = nullptr);
};

}  // namespace korvane
