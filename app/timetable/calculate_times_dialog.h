#pragma once
// The slot-time dialog of one timetable: a preview of every slot's start and
// end, stored on request in the cloud document and the local preference.

#include "main/records/timetable_records.h"
#include "timetable/slot_times.h"
#include "toolkit/modal.h"

#include <QCoroTask>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace korvane {

class CalculateTimesDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    explicit CalculateTimesDialog(Timetable timetable, QWidget *parent = nullptr);

    const SlotTimes &preview() const { return preview_; }
    // The error text shown in place of the preview ("" when it was computed).
    QString previewError() const { return previewError_; }
    bool busy() const { return busy_; }
    QPushButton *saveButton() const { return saveButton_; }

    QCoro::Task<> calculateAndSaveTimes();

    static QString slotLabel(const Timetable &timetable, int slot);

private:
    void buildPreview();
    void setBusy(bool busy);

    Timetable timetable_;
    SlotTimes preview_;
    QString previewError_;
    bool busy_ = false;
    QVBoxLayout *rows_;
    QStackedWidget *action_;
    QPushButton *saveButton_;
};

// Shows the dialog and waits until it closes.
QCoro::Task<> showCalculateTimesDialog(QWidget *context, Timetable timetable);

}  // namespace korvane
