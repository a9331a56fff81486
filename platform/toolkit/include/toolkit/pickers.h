#pragma once
// Date and time pickers as dialogs. Each returns none when cancelled or dismissed.

#include "toolkit/modal.h"

#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QSpinBox;
class QToolButton;

namespace korvane::toolkit {

struct DatePickerOptions {
    QDate first;
    QDate last;
    QDate initial;                                  // clamped into [first, last]; invalid reads as today
    std::function<bool(const QDate &)> selectable;  // none: every day in range
    QString helpText;                               // default: the toolkit's "Select date"
    QString cancelText;                             // default: Cancel
    QString confirmText;                            // default: OK
};

// The initial date of a picker: today when invalid, then clamped into the range.
QDate clampedInitialDate(const QDate &initial, const QDate &first, const QDate &last);

class DatePicker : public Dialog {
    Q_OBJECT
public:
    explicit DatePicker(DatePickerOptions options, QWidget *parent = nullptr);

    QDate selected() const { return selected_; }  // invalid when nothing chosen
    QDate shownMonth() const { return month_; }
    bool isSelectable(const QDate &date) const;
    // Chooses a day (ignored when not selectable) and shows its month.
    void select(const QDate &date);
    void showMonth(const QDate &anyDayOfMonth);
    void confirm();  // closes with the chosen day, when there is one

private:
    void rebuild();
    DatePickerOptions options_;
    QDate selected_;
    QDate month_;
    QLabel *headline_;
    QLabel *monthLabel_;
    QToolButton *previous_;
    QToolButton *next_;
    QGridLayout *grid_;
    QList<QToolButton *> days_;
    QPushButton *ok_;
};

QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options);

struct TimePickerOptions {
    QTime initial;     // invalid reads as now
    QString helpText;  // default: the toolkit's "Select time"
    QString cancelText;
    QString confirmText;
};

class TimePicker : public Dialog {
    Q_OBJECT
public:
    explicit TimePicker(TimePickerOptions options, QWidget *parent = nullptr);
    QTime time() const;
    void setTime(const QTime &time);

private:
    QSpinBox *hour_;
    QSpinBox *minute_;
    QPushButton *am_;
    QPushButton *pm_;
};

QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, TimePickerOptions options);

}  // namespace korvane::toolkit
