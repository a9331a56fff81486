#pragma once
// The home dashboard's state without its widgets: the start-up load under its
// time limits, the profile gate, today's timetable, schedule, cells and log
// statuses, the running slot, the unread count, the once-a-day reminders and
// the timers that keep them current. HomePage is its view.

#include "main/records/timetable_records.h"
#include "timetable/daily_reminders.h"
#include "timetable/running_slot.h"
#include "timetable/todays_schedule.h"

#include "cloud/firestore.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace korvane {

// The dashboard's time limits and timer periods (tests shorten them).
struct HomeTimings {
    int loadLimitMs = 20000;
    int timetablesLimitMs = 15000;
    int slotTimesLimitMs = 10000;
    int dayCheckMs = 600000;
    int verificationPollMs = 5000;
    int remindersDelayMs = 2000;
    int sheetDelayMs = 400;
    int firstPeriodMs = 500;
    int periodMs = 30000;
    int unreadPollMs = 30000;
    int secondUnreadPollMs = 500;
    int unreadRetryMs = 500;
};

class DashboardState : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Read at each use, so a change applies to the next wait.
    using Timings = std::function<HomeTimings()>;
    // Shows the reminders sheet and completes when it closes.
    using ReminderPresenter =
        std::function<QCoro::Task<>(QList<ReminderItem> items, std::optional<UserProfile> profile, QDateTime now)>;

    DashboardState(Clock clock, Timings timings, QObject *parent = nullptr);
    ~DashboardState() override;

    // Starts the timers and the first load (the view is built by then).
    void start();
    // Ends every timer, query and running load's effect (the screen closed).
    void close();
    bool isOpen() const { return open_; }
    void setReminderPresenter(ReminderPresenter present) { presentReminders_ = std::move(present); }

    bool loading() const { return loading_; }
    bool offline() const { return offline_; }
    bool timetablesLoading() const { return timetablesLoading_; }
    bool emailVerified() const { return emailVerified_; }
    const std::optional<UserProfile> &profile() const { return profile_; }
    const QList<Timetable> &timetables() const { return timetables_; }
    const std::optional<Timetable> &defaultTimetable() const { return defaultTimetable_; }
    const SlotTimeMap &slotTimes() const { return slotTimes_; }
    const TodaysSchedule &todaysSchedule() const { return todaysSchedule_; }
    const LogStatuses &logStatuses() const { return logStatuses_; }
    qint64 unreadCount() const { return unreadCount_; }
    const RunningSlot &runningSlot() const { return running_; }
    const QString &currentDay() const { return currentDay_; }
    // Today's cells while they are followed: none until the first result.
    const std::optional<TodaysEntries> &todaysEntries() const { return entries_; }
    const std::optional<QString> &todaysEntriesError() const { return entriesError_; }

    // The start-up sequence; also the retry, the refresh and the reload on return.
    QCoro::Task<> initializePage();
    QCoro::Task<> checkEmailVerification();
    QCoro::Task<> checkUserProfile();
    QCoro::Task<> fetchMasterTimetables();
    QCoro::Task<> loadCalculatedTimes(QString timetableId);
    QCoro::Task<> fetchTodaysSchedule();
    QCoro::Task<> fetchTodaysLogStatus();
    QCoro::Task<> pollUnreadMessages(QString uid);
    QCoro::Task<> checkAndShowDailyReminders();
    // Reloads today's lessons and statuses when the local date has changed.
    void checkForDayChange();
    void updateCurrentPeriod();

    // Follows today's cells of the default timetable (a live query), once
    // per teacher, day and timetable; stopFollowingEntries ends it.
    void followTodaysEntries();
    void stopFollowingEntries();

    void resendVerification();
    void signOut();

signals:
    // The load's state changed (loading, offline, profile, timetables, day,
    // slot times, schedule, statuses, the verification).
    void changed();
    void unreadChanged();
    void runningChanged();
    // Today's cells or their error changed.
    void entriesChanged();
    // A message bar for the view: the text, how long and its background
    // (invalid: the theme's).
    void message(const QString &text, int durationMs, const QColor &background);
    // The profile gate: the profile must be completed, or the onboarding run.
    void profileIncomplete();
    void onboardingIncomplete();

private:
    bool alive() const { return open_; }
    template <typename F>
    void run(F &&body, const QString &what = QStringLiteral("task"));
    QCoro::Task<> loadSequence();
    void setupUnreadMessageListener();
    void stampLastActive(const QString &uid);
    void playPeriodTone();
    QDateTime now() const { return clock_(); }
    HomeTimings timings() const { return timings_(); }

    Clock clock_;
    Timings timings_;
    ReminderPresenter presentReminders_;
    bool open_ = true;

    QString currentDay_;
    QDate currentDate_;
    std::optional<UserProfile> profile_;
    bool loading_ = true;
    bool offline_ = false;
    bool emailVerified_ = true;
    RunningSlot running_;
    std::optional<QString> lastAnnouncedSlot_;
    QList<Timetable> timetables_;
    bool timetablesArrived_ = false;
    std::optional<Timetable> defaultTimetable_;
    bool timetablesLoading_ = true;
    SlotTimeMap slotTimes_;
    TodaysSchedule todaysSchedule_;
    LogStatuses logStatuses_;
    qint64 unreadCount_ = 0;
    bool unreadSetUp_ = false;
    QString unreadUid_;

    cloud::ListenerRegistration entriesListener_;
    QString entriesQueryKey_;
    std::optional<TodaysEntries> entries_;
    std::optional<QString> entriesError_;

    QTimer dayTimer_;
    QTimer verificationTimer_;
    QTimer periodTimer_;
    QTimer unreadTimer_;
    QTimer remindersTimer_;
};

}  // namespace korvane
