#pragma once
// The once-a-day reminders sheet: greeting with today's date, Close, and one
// card per reminder.

#include "timetable/daily_reminders.h"
#include "toolkit/modal.h"

#include <QDateTime>

class QPushButton;

namespace korvane {

class DailyRemindersSheet : public toolkit::BottomSheet {
    Q_OBJECT
public:
    DailyRemindersSheet(QList<ReminderItem> items, const std::optional<UserProfile> &profile, const QDateTime &now,
                        QWidget *parent = nullptr);

    QString greeting() const { return greeting_; }
    QPushButton *closeButton() const { return close_; }
    // The action chips in item order (items without a label have none).
    const QList<QPushButton *> &actionChips() const { return chips_; }

private:
    QWidget *buildCard(const ReminderItem &item);

    QString greeting_;
    QPushButton *close_ = nullptr;
    QList<QPushButton *> chips_;
};

// Opens the sheet over the view that holds `context` and waits until it closes.
QCoro::Task<> showDailyRemindersSheet(QWidget *context, QList<ReminderItem> items, std::optional<UserProfile> profile,
                                      QDateTime now);

}  // namespace korvane
