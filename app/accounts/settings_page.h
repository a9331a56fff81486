/*
 * Keeps the settings as plain fields and offers each action as a coroutine, so that a caller can
 * await it and then read the result through the getters. The widgets are rebuilt from the fields
 * and are not kept as members.
 */
#pragma once
// The teacher's settings: language, default timetable, daily reminders and
// their time, push notifications, her profile and sign-out.

#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QTime>

#include <optional>

class QVBoxLayout;

namespace korvane {

class SettingsPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    bool isLoading() const { return loading_; }
    const QList<Timetable> &timetables() const { return timetables_; }
    std::optional<QString> defaultTimetableId() const { return defaultId_; }
    bool reminder(const QString &key) const { return switches_.value(key, true); }
    QTime reminderTime() const { return time_; }

    QCoro::Task<> loadSettingsAndTimetables();
    QCoro::Task<> saveDefaultTimetable(QString id);
    QCoro::Task<> saveReminderPref(QString key, bool value);
    QCoro::Task<> setReminder(QString key, bool value);
    QCoro::Task<> pickReminderTime();
    QCoro::Task<> refreshPushToken();
    QCoro::Task<> signOut();
    QCoro::Task<> changeLanguage(QString code);

    // The six reminder switches' keys, the master switch first.
    static const QStringList &reminderKeys();

private:
    void rebuild();
    QWidget *buildList();
    QString timeText() const;
    void message(const QString &text, std::optional<QColor> background = std::nullopt);

    // True from the start, so the first body is the spinner.
    bool loading_ = true;
    QList<Timetable> timetables_;
    // None when no default timetable is known; the id need not be in timetables_.
    std::optional<QString> defaultId_;
    // A key missing here reads as on, through reminder().
    QMap<QString, bool> switches_;
    QTime time_{20, 0};
};

}  // namespace korvane
