/*
 * Declares the dashboard screen as a thin layer over a DashboardState: the page holds the widgets
 * and the selected bar index, while the loaded data is read from state_. The getters and the task
 * methods written inline forward straight to that object, so a caller can drive or inspect the
 * load through the page without the page keeping a second copy. The private part splits into
 * opening routes, building the dashboard and bringing the header and list area up to date. state_
 * has to be set before any of the forwarding methods is called.
 */
#pragma once
// The home dashboard: the view of DashboardState. It shows the load's
// spinner, the offline view or the dashboard (banner, header, today's title
// and period cards, bottom bar), and opens every other screen by its route.

#include "timetable/dashboard_state.h"
#include "timetable/today_periods.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

// Forward declarations are enough because the header uses these classes only through pointers.
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace korvane {

namespace routes {
// Needed only as a reference parameter of open().
class Args;
}
class HomeHeader;
class HomeToolBar;
class OfflineView;
class VerificationBanner;

class HomePage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
    ~HomePage() override;

    // The time limits and timer periods of the dashboards opened from now on.
    static void setTimings(const HomeTimings &timings);
    static HomeTimings timings();

    DashboardState *state() const { return state_; }
    // The getters below that return references do not copy, so a caller that needs a value to hold
    // still across a co_await must take its own copy.
    bool loading() const { return state_->loading(); }
    bool offline() const { return state_->offline(); }
    bool timetablesLoading() const { return state_->timetablesLoading(); }
    bool emailVerified() const { return state_->emailVerified(); }
    const std::optional<UserProfile> &profile() const { return state_->profile(); }
    const QList<Timetable> &timetables() const { return state_->timetables(); }
    const std::optional<Timetable> &defaultTimetable() const { return state_->defaultTimetable(); }
    const SlotTimeMap &slotTimes() const { return state_->slotTimes(); }
    const TodaysSchedule &todaysSchedule() const { return state_->todaysSchedule(); }
    const LogStatuses &logStatuses() const { return state_->logStatuses(); }
    qint64 unreadCount() const { return state_->unreadCount(); }
    const RunningSlot &runningSlot() const { return state_->runningSlot(); }
    const QString &currentDay() const { return state_->currentDay(); }
    int selectedBarItem() const { return selectedBarItem_; }

    // These forwarders are ordinary functions, not coroutines. The task they return comes from
    // state_, so the work runs on the DashboardState and that object has to outlive it.
    QCoro::Task<> initializePage() { return state_->initializePage(); }
    QCoro::Task<> checkEmailVerification() { return state_->checkEmailVerification(); }
    QCoro::Task<> checkUserProfile() { return state_->checkUserProfile(); }
    QCoro::Task<> fetchMasterTimetables() { return state_->fetchMasterTimetables(); }
    QCoro::Task<> loadCalculatedTimes(QString timetableId) { return state_->loadCalculatedTimes(timetableId); }
    QCoro::Task<> fetchTodaysSchedule() { return state_->fetchTodaysSchedule(); }
    QCoro::Task<> fetchTodaysLogStatus() { return state_->fetchTodaysLogStatus(); }
    QCoro::Task<> pollUnreadMessages(QString uid) { return state_->pollUnreadMessages(uid); }
    QCoro::Task<> checkAndShowDailyReminders() { return state_->checkAndShowDailyReminders(); }
    void checkForDayChange() { state_->checkForDayChange(); }
    void updateCurrentPeriod() { state_->updateCurrentPeriod(); }
    void onApplicationStateChanged(Qt::ApplicationState state);

    void onToolBarTap(int index);
    void onMenuSelected(const QString &value);
    void navigateToProfile();
    QCoro::Task<> openMenu();

    // The accessors without a body here convert from, or look inside, classes that are only
    // forward declared, which cannot be compiled in the header. title_ and bar_ are handed back
    // with their stored type, so those two can stay inline.
    QWidget *offlineView() const;
    QPushButton *retryButton() const;
    QWidget *verificationBanner() const;
    QToolButton *refreshButton() const;
    QToolButton *inboxButton() const;
    QToolButton *menuButton() const;
    QLabel *unreadBadge() const;
    QLabel *nameLabel() const;
    QLabel *todayTitle() const { return title_; }
    HomeToolBar *toolBar() const { return bar_; }
    // The text shown in the list area in place of cards ("" when cards or a spinner show).
    QString listMessage() const;
    QList<PeriodCard *> cards() const;

private:
    // Passed as the last argument of open(). A caller that leaves it out gets Nothing.
    enum class AfterClose { Nothing, Initialize, CheckProfile, LogStatus };

    void open(const QString &route, const routes::Args &args, AfterClose after = AfterClose::Nothing);
    void startInitialization();

    QWidget *buildDashboard();
    void refresh();
    void updateHeader();
    void requestListUpdate();
    void updateListArea();
    void showListWidget(QWidget *widget);
    void showListSpinner();
    void showCards();

    // Has no default value, unlike the pointers below, and the inline getters dereference it
    // without a check, so the constructor must set it.
    DashboardState *state_;
    // Kept by the page and not by the DashboardState; the first item is selected at the start.
    int selectedBarItem_ = 0;
    bool listUpdatePending_ = false;

    // The widget pointers start as null, so accessors such as todayTitle() and toolBar() return
    // null until the widgets have been created.
    QStackedWidget *states_ = nullptr;
    OfflineView *offline_ = nullptr;
    VerificationBanner *banner_ = nullptr;
    HomeHeader *header_ = nullptr;
    QLabel *title_ = nullptr;
    QVBoxLayout *listLayout_ = nullptr;
    QWidget *listWidget_ = nullptr;
    QScrollArea *cardsScroll_ = nullptr;
    HomeToolBar *bar_ = nullptr;
};

}  // namespace korvane
