#pragma once
// What the once-a-day reminders sheet holds: the switches, the set-up
// reminders that still apply, the tip of the day and the greeting.

#include "main/records/timetable_records.h"
#include "toolkit/icons.h"

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korvane {

class Preferences;

struct ReminderItem {
    toolkit::Icon icon;
    QColor color;
    QString title;
    QString message;
    std::optional<QString> actionLabel;
    std::function<void()> action;
};

// The six local switches; an absent one is on.
struct ReminderSwitches {
    bool enabled = true;
    bool timetable = true;
    bool calendar = true;
    bool termPlan = true;
    bool marketplace = true;
    bool tip = true;
    static ReminderSwitches read(const Preferences &preferences);
};

// Whether each set-up step is done; each is asked only when its switch is on,
// one after another. A check that throws shows no reminder of its own.
struct ReminderProbes {
    std::function<QCoro::Task<bool>()> hasTimetable;
    std::function<QCoro::Task<bool>()> hasCalendar;
    std::function<QCoro::Task<bool>()> hasTermPlan;
    std::function<QCoro::Task<bool>()> hasMaterial;
};

// The items in table order for the day. A failing check is logged ("Reminder
// check error: ") and leaves out its own item only: the others and the tip stay.
QCoro::Task<QList<ReminderItem>> gatherReminders(ReminderSwitches switches, ReminderProbes probes, QDate today);

// The tip for a day of the month (index day % 5).
QString tipOfDay(int dayOfMonth);

// "සුභ උදෑසනක් <first word>!" and so on by the hour, from the full name, else
// the user name, else "ගුරුතුමා".
QString dayGreeting(const std::optional<UserProfile> &profile, int hour);
QString dayGreetingEmoji(int hour);

// The preference that holds the last day the sheet was shown to the user.
QString reminderDateKey(const QString &uid);

}  // namespace korvane
