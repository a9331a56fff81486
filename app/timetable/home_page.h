#pragma once
// The home dashboard: start-up load under its time limits, the profile and
// onboarding gates, today's periods with the running slot, the header with
// the unread badge, the menu, the bottom bar and the once-a-day reminders.

#include "main/records/timetable_records.h"
#include "timetable/running_slot.h"
#include "timetable/today_periods.h"
#include "timetable/todays_schedule.h"
#include "toolkit/navigator.h"

#include "cloud/firestore.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTimer>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace korvane {

class HomeToolBar;
class LiveClock;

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

class HomePage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
    ~HomePage() override;

    static void setTimings(const HomeTimings &timings);
    static HomeTimings timings();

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
    int selectedBarItem() const { return selectedBarItem_; }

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
    void onApplicationStateChanged(Qt::ApplicationState state);

    void onToolBarTap(int index);
    void onMenuSelected(const QString &value);
    void navigateToProfile();
    QCoro::Task<> openMenu();

    QWidget *offlineView() const { return offlineView_; }
    QPushButton *retryButton() const { return retry_; }
    QWidget *verificationBanner() const { return banner_; }
    QToolButton *refreshButton() const { return refresh_; }
    QToolButton *inboxButton() const { return inbox_; }
    QToolButton *menuButton() const { return menu_; }
    QLabel *unreadBadge() const { return badge_; }
    QLabel *nameLabel() const { return name_; }
    QLabel *todayTitle() const { return title_; }
    HomeToolBar *toolBar() const { return bar_; }
    // The text shown in the list area in place of cards ("" when cards or a spinner show).
    QString listMessage() const;
    QList<PeriodCard *> cards() const;

private:
    enum class AfterClose { Nothing, Initialize, CheckProfile, LogStatus };

    QCoro::Task<> loadSequence();
    void setupUnreadMessageListener();
    void stampLastActive(const QString &uid);
    void playPeriodTone();
    void resendVerification();
    void signOut();
    void replaceWith(toolkit::Screen *screen);
    void pushAbove(toolkit::Screen *screen, AfterClose after = AfterClose::Nothing);
    toolkit::Screen *targetFor(const QString &value);

    QWidget *buildOffline();
    QWidget *buildDashboard();
    QWidget *buildHeader();
    QWidget *buildBanner();
    void refresh();
    void updateHeader();
    void loadAvatar();
    void requestListUpdate();
    void updateListArea();
    void showListWidget(QWidget *widget);
    void showCards();
    void followTodaysEntries();

    // State.
    int selectedBarItem_ = 0;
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
    bool listUpdatePending_ = false;
    bool unreadSetUp_ = false;
    QString unreadUid_;

    // Today's entries of the live query.
    cloud::ListenerRegistration entriesListener_;
    QString entriesQueryKey_;
    std::optional<TodaysEntries> entries_;
    std::optional<QString> entriesError_;

    QTimer dayTimer_;
    QTimer verificationTimer_;
    QTimer periodTimer_;
    QTimer unreadTimer_;
    QTimer remindersTimer_;

    // Widgets.
    QStackedWidget *states_ = nullptr;
    QWidget *offlineView_ = nullptr;
    QPushButton *retry_ = nullptr;
    QWidget *banner_ = nullptr;
    QLabel *avatar_ = nullptr;
    QString avatarUrl_;
    bool avatarShown_ = false;
    QLabel *name_ = nullptr;
    LiveClock *clock_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QToolButton *inbox_ = nullptr;
    QToolButton *menu_ = nullptr;
    QLabel *badge_ = nullptr;
    QLabel *title_ = nullptr;
    QVBoxLayout *listLayout_ = nullptr;
    QWidget *listWidget_ = nullptr;
    QScrollArea *cardsScroll_ = nullptr;
    HomeToolBar *bar_ = nullptr;
    QNetworkAccessManager network_;
};

}  // namespace korvane
