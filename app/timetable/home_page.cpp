#include "timetable/home_page.h"

#include "main/routes.h"
#include "services/assets.h"
#include "timetable/daily_reminders_sheet.h"
#include "timetable/home_clock.h"
#include "timetable/home_header.h"
#include "timetable/home_menu.h"
#include "timetable/home_navigation.h"
#include "toolkit/guard.h"
#include "toolkit/labels.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

using toolkit::TextRole;

namespace {

HomeTimings &currentTimings()
{
    static HomeTimings t;
    return t;
}

// The family of the report font, loaded from the assets once; empty when missing.
QString abhayaFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(assets::path(QString::fromLatin1(assets::kReportFontRegular)));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

// The text shown in the list area in place of cards.
QLabel *listMessageLabel(const QString &text)
{
    QLabel *label = toolkit::centredText(text);
    label->setObjectName(QStringLiteral("listMessage"));
    return label;
}

}  // namespace

void HomePage::setTimings(const HomeTimings &timings) { currentTimings() = timings; }

HomeTimings HomePage::timings() { return currentTimings(); }

HomePage::HomePage(QWidget *parent)
    : Screen(parent),
      state_(new DashboardState([] { return homeclock::now(); }, [] { return currentTimings(); }, this))
{
    setObjectName(QStringLiteral("homePage"));
    setAppBarVisible(false);

    states_ = new QStackedWidget;
    states_->addWidget(toolkit::centredSpinner());
    offline_ = new OfflineView;
    connect(offline_, &OfflineView::retryClicked, this, &HomePage::startInitialization);
    states_->addWidget(offline_);
    states_->addWidget(buildDashboard());
    setBody(states_);
    bar_ = new HomeToolBar;
    connect(bar_, &HomeToolBar::tapped, this, &HomePage::onToolBarTap);
    setBottomBar(bar_);

    connect(state_, &DashboardState::changed, this, &HomePage::refresh);
    connect(state_, &DashboardState::unreadChanged, this, &HomePage::updateHeader);
    connect(state_, &DashboardState::runningChanged, this, &HomePage::requestListUpdate);
    connect(state_, &DashboardState::entriesChanged, this, &HomePage::updateListArea);
    connect(state_, &DashboardState::message, this, [this](const QString &text, int durationMs, const QColor &bg) {
        toolkit::MessageOptions options{.durationMs = durationMs};
        if (bg.isValid())
            options.background = bg;
        toolkit::showMessage(this, text, options);
    });
    connect(state_, &DashboardState::profileIncomplete, this, [this] { routes::replace(this, routes::kEditProfile); });
    connect(state_, &DashboardState::onboardingIncomplete, this,
            [this] { routes::replace(this, routes::kOnboardingWizard); });
    state_->setReminderPresenter(
        [this](QList<ReminderItem> items, std::optional<UserProfile> profile, QDateTime now) -> QCoro::Task<> {
            co_await showDailyRemindersSheet(this, std::move(items), std::move(profile), now);
        });

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &HomePage::onApplicationStateChanged);
    refresh();
    state_->start();

    own([this] {
        if (qGuiApp)
            disconnect(qGuiApp, nullptr, this, nullptr);
        state_->close();
    });
}

HomePage::~HomePage() = default;

void HomePage::startInitialization()
{
    toolkit::launch(
        this, [this] { return initializePage(); }, QStringLiteral("_initializePage"));
}

void HomePage::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        checkForDayChange();
}

// ---- Navigation ----

void HomePage::open(const QString &route, const routes::Args &args, AfterClose after)
{
    auto *nav = navigator();
    if (!nav)
        return;
    QPointer<HomePage> self(this);
    toolkit::launch(
        this,
        [nav, route, args, self, after]() -> QCoro::Task<> {
            co_await nav->push(routes::screen(route, args));
            if (!self || !self->isOpen())
                co_return;
            switch (after) {
            case AfterClose::Nothing: break;
            case AfterClose::Initialize: co_await self->initializePage(); break;
            case AfterClose::CheckProfile: co_await self->checkUserProfile(); break;
            case AfterClose::LogStatus: co_await self->fetchTodaysLogStatus(); break;
            }
        },
        QStringLiteral("open screen"));
}

void HomePage::onMenuSelected(const QString &value)
{
    if (value == QLatin1String("sign_out")) {
        state_->signOut();
        return;
    }
    const auto &entries = homeMenuEntries();
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const MenuEntry &e) { return e.value == value; });
    if (entry == entries.end())
        return;
    routes::Args args;
    if (entry->route == routes::kFullTimetableView)
        args = {{QStringLiteral("defaultTimetable"), state_->defaultTimetable()},
                {QStringLiteral("timetables"), state_->timetables()}};
    else if (entry->route == routes::kTeachersCommunity)
        args = {{QStringLiteral("initialTab"), 0}};
    else if (entry->route == routes::kAllLessons || entry->route == routes::kFutureLessons ||
             entry->route == routes::kDailyReport)
        args = {{QStringLiteral("userProfile"), profile()}};
    const bool reload = value == QLatin1String("full_timetable") || value == QLatin1String("settings");
    open(entry->route, args, reload ? AfterClose::Initialize : AfterClose::Nothing);
}

void HomePage::onToolBarTap(int index)
{
    const auto &items = toolBarItems();
    if (index < 0 || index >= items.size())
        return;
    selectedBarItem_ = index;
    bar_->setSelected(index);
    bar_->bounce();
    const QString &route = items[index].route;
    routes::Args args;
    if (route == routes::kFullTimetableView)
        args = {{QStringLiteral("defaultTimetable"), state_->defaultTimetable()},
                {QStringLiteral("timetables"), state_->timetables()}};
    else if (route == routes::kTeachersCommunity)
        args = {{QStringLiteral("initialTab"), 0}};
    open(route, args);
}

void HomePage::navigateToProfile() { open(routes::kViewProfile, {}, AfterClose::CheckProfile); }

QCoro::Task<> HomePage::openMenu()
{
    toolkit::Guard guard(this);
    QWidget *host = toolkit::overlayHost(this);
    QToolButton *menu = menuButton();
    const QPoint anchor = host ? menu->mapTo(host, QPoint(menu->width(), menu->height())) : QPoint();
    std::any result = co_await toolkit::showModal(this, new HomeMenu(anchor));
    KORVANE_RETURN_IF_GONE(guard);
    if (const QString *value = std::any_cast<QString>(&result))
        onMenuSelected(*value);
}

// ---- Widgets ----

QWidget *HomePage::offlineView() const { return offline_; }

QPushButton *HomePage::retryButton() const { return offline_->retryButton(); }

QWidget *HomePage::verificationBanner() const { return banner_; }

QToolButton *HomePage::refreshButton() const { return header_->refreshButton(); }

QToolButton *HomePage::inboxButton() const { return header_->inboxButton(); }

QToolButton *HomePage::menuButton() const { return header_->menuButton(); }

QLabel *HomePage::unreadBadge() const { return header_->unreadBadge(); }

QLabel *HomePage::nameLabel() const { return header_->nameLabel(); }

QWidget *HomePage::buildDashboard()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new VerificationBanner;
    connect(banner_, &VerificationBanner::resendClicked, state_, &DashboardState::resendVerification);
    column->addWidget(banner_);
    header_ = new HomeHeader;
    connect(header_, &HomeHeader::profileTapped, this, &HomePage::navigateToProfile);
    connect(header_->refreshButton(), &QToolButton::clicked, this, &HomePage::startInitialization);
    connect(header_->inboxButton(), &QToolButton::clicked, this, [this] {
        open(routes::kTeachersCommunity, {{QStringLiteral("initialTab"), 1}});
    });
    connect(header_->newsButton(), &QToolButton::clicked, this, [this] { open(routes::kNewsNotifications, {}); });
    connect(header_->menuButton(), &QToolButton::clicked, this,
            [this] { toolkit::launch(this, [this] { return openMenu(); }); });
    column->addWidget(header_);
    title_ = toolkit::plainLabel(QString());
    title_->setObjectName(QStringLiteral("todayTitle"));
    QFont titleFont = toolkit::font(TextRole::HeadlineSmall, true);
    if (const QString family = abhayaFamily(); !family.isEmpty())
        titleFont.setFamilies(QStringList{family} + toolkit::interfaceFontFamilies());
    title_->setFont(titleFont);
    title_->setContentsMargins(16, 10, 16, 8);
    column->addWidget(title_);
    auto *list = new QWidget;
    listLayout_ = new QVBoxLayout(list);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list, 1);
    return page;
}

void HomePage::refresh()
{
    states_->setCurrentIndex(loading() ? 0 : offline() ? 1 : 2);
    banner_->setVisible(!emailVerified());
    title_->setText(QStringLiteral("අද දින කාලසටහන (") + currentDay() + QLatin1Char(')'));
    updateHeader();
    requestListUpdate();
}

void HomePage::requestListUpdate()
{
    // Several state changes in one turn of the loop rebuild the cards once.
    if (listUpdatePending_)
        return;
    listUpdatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        listUpdatePending_ = false;
        if (isOpen())
            updateListArea();
    });
}

void HomePage::updateHeader()
{
    const std::optional<UserProfile> &p = profile();
    QString name = QStringLiteral("Welcome!");
    if (p && p->userName)
        name = *p->userName;
    else if (p && p->fullName)
        name = *p->fullName;
    header_->setName(name);
    header_->setRefreshEnabled(!loading() && !timetablesLoading());
    header_->setUnreadCount(unreadCount());
    header_->setPhotoAddress(p && p->photoUrl ? *p->photoUrl : QString());
}

void HomePage::showListWidget(QWidget *widget)
{
    if (listWidget_ == widget)
        return;
    if (listWidget_) {
        listWidget_->hide();
        listWidget_->deleteLater();
    }
    cardsScroll_ = qobject_cast<QScrollArea *>(widget);
    listWidget_ = widget;
    listLayout_->addWidget(widget);
}

void HomePage::showListSpinner()
{
    if (listWidget_ && listWidget_->objectName() == QLatin1String("listSpinner"))
        return;
    QWidget *spinner = toolkit::centredSpinner();
    spinner->setObjectName(QStringLiteral("listSpinner"));
    showListWidget(spinner);
}

void HomePage::updateListArea()
{
    if (timetablesLoading()) {
        state_->stopFollowingEntries();
        showListSpinner();
        return;
    }
    const std::optional<Timetable> &timetable = defaultTimetable();
    QString message;
    if (!timetable)
        message = QStringLiteral("කාලසටහනක් තවම සකසා නැති බැවින් තෝරා ගැනීමට නොහැක.");
    else if (!timetable->schoolDays.contains(currentDay()))
        message = QStringLiteral("අද දිනය තාලසටහනට අනුව විවේක දිනයක් බැවින් අද දිනට පාඩම් සැලසුම් කොට නැත. ");
    if (!message.isEmpty()) {
        state_->stopFollowingEntries();
        if (listMessage() != message)
            showListWidget(listMessageLabel(message));
        return;
    }
    state_->followTodaysEntries();
    if (const std::optional<QString> &error = state_->todaysEntriesError()) {
        const QString text = QStringLiteral("Error: ") + *error;
        if (listMessage() != text)
            showListWidget(listMessageLabel(text));
    } else if (!state_->todaysEntries()) {
        showListSpinner();
    } else {
        showCards();
    }
}

void HomePage::showCards()
{
    int scrollValue = 0;
    if (cardsScroll_)
        scrollValue = cardsScroll_->verticalScrollBar()->value();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(10);
    const Timetable &timetable = *defaultTimetable();
    TodayState today{&timetable,   &todaysSchedule(), &*state_->todaysEntries(),
                     &slotTimes(), &logStatuses(),    &runningSlot()};
    for (int n = 1; n <= timetable.periodsPerDay; ++n) {
        auto *card = new PeriodCard(periodCardModel(today, n));
        const PeriodCardModel &m = card->model();
        if (!m.isBreak) {
            card->onTap = [this, m] {
                // The period log gets the moment of the tap as its date.
                routes::Args args{{QStringLiteral("date"), homeclock::now()},
                                  {QStringLiteral("slot"), m.key},
                                  {QStringLiteral("displayLesson"), m.lesson},
                                  {QStringLiteral("timetableEntry"), m.entry},
                                  {QStringLiteral("termPlanId"), m.termPlanId},
                                  {QStringLiteral("timetableId"), defaultTimetable()
                                                                      ? std::optional<QString>(defaultTimetable()->id)
                                                                      : std::nullopt},
                                  {QStringLiteral("userProfile"), profile()}};
                open(routes::kPeriodLog, args, AfterClose::LogStatus);
            };
        }
        column->addWidget(card);
    }
    column->addStretch(1);
    if (!cardsScroll_) {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("periodList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        showListWidget(scroll);
    }
    cardsScroll_->setWidget(content);
    cardsScroll_->verticalScrollBar()->setValue(scrollValue);
}

QString HomePage::listMessage() const
{
    if (listWidget_ && listWidget_->objectName() == QLatin1String("listMessage"))
        return static_cast<QLabel *>(listWidget_)->text();
    return {};
}

QList<PeriodCard *> HomePage::cards() const
{
    if (!cardsScroll_ || !cardsScroll_->widget())
        return {};
    return cardsScroll_->widget()->findChildren<PeriodCard *>();
}

}  // namespace korvane
