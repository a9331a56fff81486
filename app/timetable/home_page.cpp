#include "timetable/home_page.h"
#include "accounts/about_page.h"
#include "accounts/getting_started_page.h"
#include "accounts/onboarding_wizard.h"
#include "accounts/profile_editor_page.h"
#include "accounts/profile_view_page.h"
#include "accounts/settings_page.h"

#include "assets.h"
#include "calendar/working_days_summary_page.h"
#include "calendar/year_calendar_page.h"
#include "cloud/auth.h"
#include "dates.h"
#include "main/records/default_timetable.h"
#include "main/records/keys.h"
#include "main/records/user_documents.h"
#include "network_image.h"
#include "planning/my_lesson_plans_page.h"
#include "preferences.h"
#include "sound.h"
#include "timetable/daily_reminders.h"
#include "timetable/daily_reminders_sheet.h"
#include "timetable/full_timetable_view_page.h"
#include "timetable/home_clock.h"
#include "timetable/home_icons.h"
#include "timetable/home_menu.h"
#include "timetable/home_navigation.h"
#include "timetable/live_clock.h"
#include "timetable/placeholder_page.h"
#include "timetable/time_limit.h"
#include "timetable/timetable_store.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QCoroTimer>
#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace korvane {

using std::chrono::milliseconds;
using toolkit::TextRole;

namespace {

const QString kPermissionDenied = QStringLiteral("permission-denied");
const QColor kOrange{0xFF, 0x98, 0x00};

HomeTimings &currentTimings()
{
    static HomeTimings t;
    return t;
}

void log(const QString &line) { qDebug().noquote() << line; }

cloud::Firestore &db() { return cloud::Firestore::instance(); }

std::optional<cloud::User> currentUser() { return cloud::Auth::instance().currentUser(); }

QString currentText(std::exception_ptr error) { return toolkit::errorText(error); }

QString weekdayName(const QDateTime &dateTime) { return dates::format(dateTime, QStringLiteral("EEEE")); }

// A stored slot-time value as text.
QString slotTimeText(const veyra::Value &value)
{
    if (value.isString())
        return value.toString();
    if (value.isInt())
        return QString::number(value.toInt());
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    throw std::invalid_argument("a slot time is not a text");
}

SlotTimeMap slotTimeMapOf(const veyra::Value &times)
{
    if (!times.isMap())
        throw std::invalid_argument("times is not a map");
    SlotTimeMap out;
    const veyra::ValueMap &map = times.map();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out.insert(it.key(), slotTimeText(*it));
    return out;
}

QCoro::Task<bool> ready(bool value) { co_return value; }

QCoro::Task<bool> hasAnyDocument(cloud::Query query)
{
    const cloud::QuerySnapshot snapshot = co_await query.limit(1).get();
    co_return !snapshot.empty();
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

QLabel *centredText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("listMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    label->setFont(toolkit::font(TextRole::BodyLarge));
    return label;
}

QWidget *centredSpinner()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new toolkit::Spinner, 0, Qt::AlignCenter);
    return box;
}

QPixmap circularAvatar(const QImage &image, int diameter)
{
    const qreal ratio = 2.0;
    QPixmap out(QSize(diameter, diameter) * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(2, 2, diameter - 4, diameter - 4));
    p.fillPath(clip, QColor(0xE0, 0xE0, 0xE0));
    if (!image.isNull()) {
        p.setClipPath(clip);
        p.drawImage(QRectF(2, 2, diameter - 4, diameter - 4), image);
        p.setClipping(false);
    }
    p.setPen(QPen(toolkit::colors::primary, 1.5));
    p.drawEllipse(QRectF(0.75, 0.75, diameter - 1.5, diameter - 1.5));
    return out;
}

QToolButton *headerButton(HomeIcon icon, const QString &tooltip, const char *name)
{
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(homeIcon(icon, toolkit::colors::text, 24));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A label that reports a click.
class TapLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (onTap)
            onTap();
    }
};

}  // namespace

void HomePage::setTimings(const HomeTimings &timings) { currentTimings() = timings; }

HomeTimings HomePage::timings() { return currentTimings(); }

HomePage::HomePage(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("homePage"));
    setAppBarVisible(false);
    const HomeTimings t = currentTimings();

    states_ = new QStackedWidget;
    states_->addWidget(centredSpinner());
    states_->addWidget(buildOffline());
    states_->addWidget(buildDashboard());
    setBody(states_);
    bar_ = new HomeToolBar;
    connect(bar_, &HomeToolBar::tapped, this, &HomePage::onToolBarTap);
    setBottomBar(bar_);

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &HomePage::onApplicationStateChanged);
    const QDateTime now = homeclock::now();
    currentDate_ = now.date();
    currentDay_ = weekdayName(now);
    refresh();

    dayTimer_.setInterval(t.dayCheckMs);
    connect(&dayTimer_, &QTimer::timeout, this, &HomePage::checkForDayChange);
    dayTimer_.start();

    toolkit::launch(
        this, [this] { return initializePage(); }, QStringLiteral("_initializePage"));

    log(QStringLiteral("FCM: Skipping setup on desktop platform"));

    verificationTimer_.setInterval(t.verificationPollMs);
    connect(&verificationTimer_, &QTimer::timeout, this, [this] {
        if (currentUser() && !emailVerified_)
            toolkit::launch(this, [this] { return checkEmailVerification(); });
    });
    verificationTimer_.start();

    setupUnreadMessageListener();

    remindersTimer_.setSingleShot(true);
    remindersTimer_.setInterval(t.remindersDelayMs);
    connect(&remindersTimer_, &QTimer::timeout, this, [this] {
        if (isOpen())
            toolkit::launch(this, [this] { return checkAndShowDailyReminders(); });
    });
    remindersTimer_.start();

    periodTimer_.setInterval(t.periodMs);
    connect(&periodTimer_, &QTimer::timeout, this, &HomePage::updateCurrentPeriod);
    periodTimer_.start();
    QTimer::singleShot(t.firstPeriodMs, this, [this] {
        if (isOpen())
            updateCurrentPeriod();
    });

    unreadTimer_.setInterval(t.unreadPollMs);
    connect(&unreadTimer_, &QTimer::timeout, this,
            [this] { toolkit::launch(this, [this, uid = unreadUid_] { return pollUnreadMessages(uid); }); });

    own([this] {
        if (qGuiApp)
            disconnect(qGuiApp, nullptr, this, nullptr);
        dayTimer_.stop();
        verificationTimer_.stop();
        unreadTimer_.stop();
        periodTimer_.stop();
        remindersTimer_.stop();
        entriesListener_.cancel();
    });
}

HomePage::~HomePage() = default;

// ---- Start-up ----

QCoro::Task<> HomePage::initializePage()
{
    toolkit::Guard guard(this);
    if (guard) {
        loading_ = true;
        timetablesLoading_ = true;
        offline_ = false;
        refresh();
    }
    std::exception_ptr failure;
    bool timedOut = false;
    try {
        co_await withTimeLimit(loadSequence(), milliseconds(currentTimings().loadLimitMs),
                               QStringLiteral("Initialization timed out"));
    } catch (const TimeLimitError &) {
        timedOut = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (timedOut) {
        log(QStringLiteral("⚠ Initialization timed out after 20s (network/Firestore unreachable)"));
        KORVANE_RETURN_IF_GONE(guard);
        loading_ = false;
        timetablesLoading_ = false;
        offline_ = true;
        refresh();
    } else if (failure) {
        const QString text = currentText(failure);
        log(QStringLiteral("ERROR in _initializePage: ") + text);
        KORVANE_RETURN_IF_GONE(guard);
        if (!text.contains(kPermissionDenied))
            toolkit::showMessage(this, QStringLiteral("Error loading data: ") + text,
                                 {.durationMs = 5000, .background = toolkit::barColors::red});
        loading_ = false;
        timetablesLoading_ = false;
        refresh();
    } else {
        if (guard) {
            loading_ = false;
            timetablesLoading_ = false;
            offline_ = false;
            refresh();
        }
        log(QStringLiteral("✓ Initialization complete"));
    }
}

QCoro::Task<> HomePage::loadSequence()
{
    toolkit::Guard guard(this);
    log(QStringLiteral("Starting initialization..."));
    if (const auto user = currentUser())
        stampLastActive(user->uid);
    co_await checkEmailVerification();
    log(QStringLiteral("✓ Email verification checked"));
    KORVANE_RETURN_IF_GONE(guard);
    co_await checkUserProfile();
    log(QStringLiteral("✓ User profile checked"));
    KORVANE_RETURN_IF_GONE(guard);
    co_await fetchMasterTimetables();
    log(QStringLiteral("✓ Timetables fetched"));
    KORVANE_RETURN_IF_GONE(guard);
    co_await fetchTodaysSchedule();
    log(QStringLiteral("✓ Schedule fetched"));
    KORVANE_RETURN_IF_GONE(guard);
    co_await fetchTodaysLogStatus();
    log(QStringLiteral("✓ Log status fetched"));
}

void HomePage::stampLastActive(const QString &uid)
{
    const veyra::ValueMap update = lastActiveUpdate();
    toolkit::launch(this, [uid, update]() -> QCoro::Task<> {
        try {
            co_await db().doc(QStringLiteral("users/") + uid).update(update);
        } catch (...) {
            // The stamp is best effort.
        }
    });
}

QCoro::Task<> HomePage::checkEmailVerification()
{
    toolkit::Guard guard(this);
    if (!currentUser())
        co_return;
    try {
        try {
            co_await cloud::Auth::instance().reload();
        } catch (...) {
            log(QStringLiteral("Failed to reload user data: ") + currentText(std::current_exception()));
            co_return;
        }
        const auto user = currentUser();
        KORVANE_RETURN_IF_GONE(guard);
        if (!user || user->emailVerified == emailVerified_)
            co_return;
        emailVerified_ = user->emailVerified;
        refresh();
        if (emailVerified_) {
            verificationTimer_.stop();
            toolkit::showMessage(this, QStringLiteral("සාර්ථකව ඊමේල් තහවුරු කරන ලදි!"),
                                 {.durationMs = 4000, .background = toolkit::barColors::green});
        }
    } catch (...) {
        log(QStringLiteral("Error checking email verification: ") + currentText(std::current_exception()));
    }
}

QCoro::Task<> HomePage::checkUserProfile()
{
    toolkit::Guard guard(this);
    const auto user = currentUser();
    if (!user) {
        log(QStringLiteral("No user logged in"));
        co_return;
    }
    log(QStringLiteral("Checking profile for user: %1, Email verified: %2")
            .arg(user->uid, user->emailVerified ? QStringLiteral("true") : QStringLiteral("false")));
    try {
        const cloud::DocumentSnapshot doc = co_await db().doc(QStringLiteral("users/") + user->uid).get();
        KORVANE_RETURN_IF_GONE(guard);
        const veyra::Value fullName = doc.data.value(QStringLiteral("fullName"));
        if (!doc.exists || fullName.isNull() || (fullName.isString() && fullName.toString().isEmpty())) {
            replaceWith(new EditProfilePage);
            co_return;
        }
        const UserProfile profile = UserProfile::fromFirestore(doc);
        if (profile.onboardingCompleted) {
            profile_ = profile;
            loading_ = false;
            refresh();
        } else {
            replaceWith(new OnboardingWizard);
        }
    } catch (const cloud::FirestoreException &e) {
        log(QStringLiteral("FirebaseException checking user profile: ") + e.code() + QStringLiteral(" - ") +
            e.message());
        if (guard) {
            if (e.code() != kPermissionDenied)
                toolkit::showMessage(this, QStringLiteral("Error loading profile: ") + e.message(),
                                     {.durationMs = 5000});
            loading_ = false;
            refresh();
        }
    } catch (...) {
        const QString text = currentText(std::current_exception());
        log(QStringLiteral("Error checking user profile: ") + text);
        if (guard) {
            if (!text.contains(kPermissionDenied))
                toolkit::showMessage(this, QStringLiteral("Error loading profile. Please try logging out and back in."),
                                     {.durationMs = 5000});
            loading_ = false;
            refresh();
        }
    }
}

void HomePage::replaceWith(toolkit::Screen *screen)
{
    auto *nav = navigator();
    if (!nav) {
        delete screen;
        return;
    }
    auto task = nav->replace(screen, this);
    Q_UNUSED(task);
}

QCoro::Task<> HomePage::fetchMasterTimetables()
{
    toolkit::Guard guard(this);
    if (!guard)
        co_return;
    timetablesLoading_ = true;
    refresh();
    const auto user = currentUser();
    if (!user) {
        timetablesLoading_ = false;
        refresh();
        co_return;
    }
    const QString uid = user->uid;
    try {
        const cloud::QuerySnapshot snapshot = co_await withTimeLimit(db().collection(timetablesPath(uid)).get(),
                                                                     milliseconds(currentTimings().timetablesLimitMs),
                                                                     QStringLiteral("Timetables fetch timed out"));
        QList<Timetable> timetables;
        for (const auto &doc : snapshot.docs)
            timetables.append(Timetable::fromFirestore(doc));
        std::optional<Timetable> chosen;
        if (!timetables.isEmpty()) {
            std::optional<QString> documentId;
            try {
                const cloud::DocumentSnapshot userDoc = co_await db().doc(QStringLiteral("users/") + uid).get();
                documentId = documentDefaultTimetableId(userDoc);
            } catch (...) {
                log(QStringLiteral("Error loading from Firebase: ") + currentText(std::current_exception()));
            }
            chosen = korvane::defaultTimetable(defaultTimetableId(documentId, Preferences::instance()), timetables);
        }
        KORVANE_RETURN_IF_GONE(guard);
        timetables_ = timetables;
        timetablesArrived_ = true;
        defaultTimetable_ = chosen;
        timetablesLoading_ = false;
        refresh();
        if (chosen) {
            const QString id = chosen->id;
            toolkit::launch(
                this, [this, id] { return loadCalculatedTimes(id); }, QStringLiteral("_loadCalculatedTimes"));
        }
    } catch (const cloud::FirestoreException &e) {
        if (guard) {
            timetablesLoading_ = false;
            refresh();
            if (e.code() != kPermissionDenied)
                toolkit::showMessage(this, QStringLiteral("Failed to load timetables: ") + e.message());
        }
    } catch (...) {
        const QString text = currentText(std::current_exception());
        if (guard) {
            timetablesLoading_ = false;
            refresh();
            if (!text.contains(kPermissionDenied))
                toolkit::showMessage(this, QStringLiteral("Failed to load timetables: ") + text);
        }
    }
}

QCoro::Task<> HomePage::loadCalculatedTimes(QString timetableId)
{
    toolkit::Guard guard(this);
    std::optional<SlotTimeMap> result;
    if (const auto user = currentUser()) {
        try {
            const cloud::DocumentSnapshot doc = co_await withTimeLimit(
                db().collection(timetableTimesPath(user->uid)).doc(timetableId).get(),
                milliseconds(currentTimings().slotTimesLimitMs), QStringLiteral("timetable_times fetch timed out"));
            const veyra::Value times = doc.data.value(QStringLiteral("times"));
            if (doc.exists && !times.isNull())
                result = slotTimeMapOf(times);
        } catch (...) {
            log(QStringLiteral("Error loading times from Firebase: ") + currentText(std::current_exception()));
        }
    }
    if (!result) {
        try {
            if (const auto json = Preferences::instance().getString(timetableTimesPreferenceKey(timetableId))) {
                SlotTimeMap map;
                for (const auto &[slot, text] : SlotTimes::fromJson(*json).entries())
                    map.insert(slot, text);
                result = map;
            }
        } catch (...) {
            log(QStringLiteral("Error loading times from SharedPreferences: ") + currentText(std::current_exception()));
        }
    }
    KORVANE_RETURN_IF_GONE(guard);
    slotTimes_ = result.value_or(SlotTimeMap());
    refresh();
}

QCoro::Task<> HomePage::fetchTodaysSchedule()
{
    toolkit::Guard guard(this);
    if (guard) {
        todaysSchedule_.clear();
        refresh();
    }
    const auto user = currentUser();
    if (!defaultTimetable_ || !user)
        co_return;
    const auto result = co_await loadTodaysSchedule(user->uid, defaultTimetable_->id, homeclock::now().date());
    KORVANE_RETURN_IF_GONE(guard);
    if (result) {
        todaysSchedule_ = *result;
        refresh();
    }
}

QCoro::Task<> HomePage::fetchTodaysLogStatus()
{
    toolkit::Guard guard(this);
    if (guard) {
        logStatuses_.clear();
        refresh();
    }
    const auto user = currentUser();
    if (!user)
        co_return;
    const auto result = co_await loadTodaysLogStatuses(user->uid, homeclock::now().date());
    KORVANE_RETURN_IF_GONE(guard);
    if (result) {
        logStatuses_ = *result;
        refresh();
    }
}

void HomePage::checkForDayChange()
{
    const QDateTime now = homeclock::now();
    if (now.date() == currentDate_ || !isOpen())
        return;
    currentDate_ = now.date();
    currentDay_ = weekdayName(now);
    refresh();
    toolkit::launch(this, [this] { return fetchTodaysSchedule(); });
    toolkit::launch(this, [this] { return fetchTodaysLogStatus(); });
}

void HomePage::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        checkForDayChange();
}

// ---- Unread count ----

void HomePage::setupUnreadMessageListener()
{
    try {
        const auto user = currentUser();
        if (!user) {
            QTimer::singleShot(currentTimings().unreadRetryMs, this, [this] {
                if (isOpen())
                    setupUnreadMessageListener();
            });
            return;
        }
        if (unreadSetUp_)
            return;
        unreadSetUp_ = true;
        unreadTimer_.stop();
        unreadUid_ = user->uid;
        toolkit::launch(this, [this, uid = unreadUid_] { return pollUnreadMessages(uid); });
        unreadTimer_.start();
        QTimer::singleShot(currentTimings().secondUnreadPollMs, this, [this] {
            toolkit::launch(this, [this, uid = unreadUid_] { return pollUnreadMessages(uid); });
        });
    } catch (...) {
        log(QStringLiteral("Error setting up message listener: ") + currentText(std::current_exception()));
    }
}

QCoro::Task<> HomePage::pollUnreadMessages(QString uid)
{
    toolkit::Guard guard(this);
    if (!guard)
        co_return;
    try {
        const cloud::QuerySnapshot snapshot =
            co_await db()
                .collection(QStringLiteral("conversations"))
                .where(QStringLiteral("participants"), QStringLiteral("array-contains"), uid)
                .get();
        const qint64 total = unreadTotal(snapshot.docs, uid);
        KORVANE_RETURN_IF_GONE(guard);
        if (total != unreadCount_) {
            unreadCount_ = total;
            updateHeader();
        }
    } catch (const cloud::FirestoreException &e) {
        log(QStringLiteral("FirebaseException polling messages: ") + e.code() + QStringLiteral(" - ") + e.message());
        if (!e.code().contains(kPermissionDenied))
            log(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        const QString text = currentText(std::current_exception());
        if (!text.contains(kPermissionDenied))
            log(QStringLiteral("Error polling messages: ") + text);
    }
}

// ---- Current period ----

void HomePage::updateCurrentPeriod()
{
    if (!defaultTimetable_ || slotTimes_.isEmpty()) {
        if (running_.slot) {
            running_ = {};
            requestListUpdate();
        }
        return;
    }
    RunningSlot found = findRunningSlot(slotTimes_, defaultTimetable_->periodsPerDay, homeclock::now());
    if (found.slot) {
        const QString key = QString::number(*found.slot);
        if (lastAnnouncedSlot_ != key) {
            lastAnnouncedSlot_ = key;
            playPeriodTone();
        }
    }
    found.progress = std::clamp(found.progress, 0.0, 1.0);
    if (found == running_)
        return;
    running_ = found;
    requestListUpdate();
}

void HomePage::playPeriodTone()
{
    try {
        sound::playAlert();
    } catch (...) {
        log(QStringLiteral("Could not play period tone: ") + currentText(std::current_exception()));
    }
}

// ---- Reminders ----

QCoro::Task<> HomePage::checkAndShowDailyReminders()
{
    toolkit::Guard guard(this);
    const auto user = currentUser();
    if (!guard || !user)
        co_return;
    const QString uid = user->uid;
    try {
        Preferences &preferences = Preferences::instance();
        const QDate today = homeclock::now().date();
        const QString todayKey = dates::dayKey(today);
        if (preferences.getString(reminderDateKey(uid)).value_or(QString()) == todayKey)
            co_return;
        const ReminderSwitches switches = ReminderSwitches::read(preferences);
        if (!switches.enabled)
            co_return;

        ReminderProbes probes;
        // The list the dashboard holds, once it has arrived; before that one document tells.
        const bool arrived = timetablesArrived_;
        const bool hasTimetables = !timetables_.isEmpty();
        probes.hasTimetable = [uid, arrived, hasTimetables]() -> QCoro::Task<bool> {
            if (arrived)
                return ready(hasTimetables);
            return hasAnyDocument(db().collection(timetablesPath(uid)));
        };
        probes.hasCalendar = [uid] {
            return hasAnyDocument(db().collection(QStringLiteral("users/%1/academic_calendars").arg(uid)));
        };
        probes.hasTermPlan = [uid] {
            return hasAnyDocument(db().collection(QStringLiteral("users/%1/user_term_plans").arg(uid)));
        };
        probes.hasMaterial = [uid] {
            return hasAnyDocument(db().collection(QStringLiteral("marketplace_items"))
                                      .where(QStringLiteral("uploaderId"), QStringLiteral("=="), uid));
        };
        const QList<ReminderItem> items = co_await gatherReminders(switches, probes, today);
        KORVANE_RETURN_IF_GONE(guard);
        if (items.isEmpty())
            co_return;
        const bool stored = co_await preferences.setString(reminderDateKey(uid), todayKey);
        if (!stored)
            co_return;
        co_await QCoro::sleepFor(milliseconds(currentTimings().sheetDelayMs));
        KORVANE_RETURN_IF_GONE(guard);
        co_await showDailyRemindersSheet(this, items, profile_, homeclock::now());
    } catch (...) {
        // The preference store failed: no sheet today.
    }
}

// ---- Navigation ----

toolkit::Screen *HomePage::targetFor(const QString &value)
{
    auto placeholder = [](const QString &title) { return new PlaceholderPage(title); };
    auto community = [](int tab) {
        auto *page = new PlaceholderPage(QStringLiteral("ගුරු ප්රජාව"));
        page->setProperty("initialTab", tab);
        return page;
    };
    if (value == QLatin1String("full_timetable"))
        return new FullTimetableViewPage(defaultTimetable_, timetables_);
    if (value == QLatin1String("teaching_summary"))
        return placeholder(QStringLiteral("ඉගැන්වීම් සාරාංශය"));
    if (value == QLatin1String("term_plans"))
        return placeholder(QStringLiteral("වාර සැලසුම් කළමණාකරනය"));
    if (value == QLatin1String("my_schedules"))
        return placeholder(QStringLiteral("මගේ වාර සැලැස්ම්"));
    if (value == QLatin1String("leave_report"))
        return placeholder(QStringLiteral("නිවාඩු වාර්තාව"));
    if (value == QLatin1String("year_calendar"))
        return new YearCalendarPage;
    if (value == QLatin1String("working_days_list"))
        return new WorkingDaysSummaryPage;
    if (value == QLatin1String("all_lessons"))
        return placeholder(QStringLiteral("සියලුම නියමිත පාඩම්"));
    if (value == QLatin1String("future_lessons"))
        return placeholder(QStringLiteral("ඉදිරියට ඉගැන්වීමට නියමිත පාඩම්"));
    if (value == QLatin1String("my_lesson_plans"))
        return new MyLessonPlansPage;
    if (value == QLatin1String("custom_activities"))
        return placeholder(QStringLiteral("සුරකින ලද ක්රියාකාරකම්"));
    if (value == QLatin1String("daily_report"))
        return placeholder(QStringLiteral("දින සටහන"));
    if (value == QLatin1String("covering_lessons"))
        return placeholder(QStringLiteral("ආවරණ පාඩම්"));
    if (value == QLatin1String("student_assessment"))
        return placeholder(QStringLiteral("ශිෂ්ය ඇගයීම"));
    if (value == QLatin1String("appointments_responsibilities"))
        return placeholder(QStringLiteral("පත්වීම් සහ වගකීම්"));
    if (value == QLatin1String("notifications_page"))
        return placeholder(QStringLiteral("ප්රවෘත්ති සහ නිවේදන"));
    if (value == QLatin1String("teachers_community"))
        return community(0);
    if (value == QLatin1String("inbox"))
        return community(1);
    if (value == QLatin1String("resource_bank"))
        return placeholder(QStringLiteral("සම්පත් බැංකුව"));
    if (value == QLatin1String("performance_analytics"))
        return placeholder(QStringLiteral("ස්වයං කාර්යය දර්ශකය"));
    if (value == QLatin1String("marketplace"))
        return placeholder(QStringLiteral("වෙලඳපොළ"));
    if (value == QLatin1String("my_downloads"))
        return placeholder(QStringLiteral("My Downloads"));
    if (value == QLatin1String("getting_started_guide"))
        return new GettingStartedGuidePage;
    if (value == QLatin1String("settings"))
        return new SettingsPage;
    if (value == QLatin1String("about_app"))
        return new AboutAppPage;
    if (value == QLatin1String("view_profile"))
        return new ViewProfilePage;
    return nullptr;
}

void HomePage::pushAbove(toolkit::Screen *screen, AfterClose after)
{
    auto *nav = navigator();
    if (!screen)
        return;
    if (!nav) {
        delete screen;
        return;
    }
    QPointer<HomePage> self(this);
    toolkit::launch(
        this,
        [nav, screen, self, after]() -> QCoro::Task<> {
            co_await nav->push(screen);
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
        signOut();
        return;
    }
    const auto &entries = homeMenuEntries();
    const bool known =
        std::any_of(entries.begin(), entries.end(), [&](const MenuEntry &e) { return e.value == value; });
    if (!known)
        return;
    const bool reload = value == QLatin1String("full_timetable") || value == QLatin1String("settings");
    pushAbove(targetFor(value), reload ? AfterClose::Initialize : AfterClose::Nothing);
}

void HomePage::onToolBarTap(int index)
{
    static const QStringList targets{QStringLiteral("full_timetable"),     QStringLiteral("year_calendar"),
                                     QStringLiteral("teachers_community"), QStringLiteral("performance_analytics"),
                                     QStringLiteral("my_downloads"),       QStringLiteral("marketplace")};
    if (index < 0 || index >= targets.size())
        return;
    selectedBarItem_ = index;
    bar_->setSelected(index);
    bar_->bounce();
    pushAbove(targetFor(targets[index]));
}

void HomePage::navigateToProfile() { pushAbove(targetFor(QStringLiteral("view_profile")), AfterClose::CheckProfile); }

void HomePage::signOut()
{
    toolkit::launch(this, []() -> QCoro::Task<> {
        try {
            co_await cloud::Auth::instance().signOut();
        } catch (...) {
            log(QStringLiteral("Error signing out: ") + currentText(std::current_exception()));
        }
    });
}

QCoro::Task<> HomePage::openMenu()
{
    toolkit::Guard guard(this);
    QWidget *host = toolkit::overlayHost(this);
    const QPoint anchor = host ? menu_->mapTo(host, QPoint(menu_->width(), menu_->height())) : QPoint();
    std::any result = co_await toolkit::showModal(this, new HomeMenu(anchor));
    KORVANE_RETURN_IF_GONE(guard);
    if (const QString *value = std::any_cast<QString>(&result))
        onMenuSelected(*value);
}

void HomePage::resendVerification()
{
    toolkit::launch(this, [this]() -> QCoro::Task<> {
        toolkit::Guard guard(this);
        if (!currentUser())
            co_return;
        std::exception_ptr failure;
        try {
            co_await cloud::Auth::instance().sendEmailVerification();
        } catch (...) {
            failure = std::current_exception();
        }
        KORVANE_RETURN_IF_GONE(guard);
        if (failure)
            toolkit::showFailure(this, QStringLiteral("දෝෂය: "), failure);
        else
            toolkit::showMessage(this, QStringLiteral("තහවුරු කිරීමේ ඊමේල් නැවත යවා ඇත."), {.durationMs = 4000});
    });
}

// ---- Widgets ----

QWidget *HomePage::buildOffline()
{
    offlineView_ = new QWidget;
    offlineView_->setObjectName(QStringLiteral("offlineView"));
    auto *column = new QVBoxLayout(offlineView_);
    column->addStretch(1);
    auto *icon = new QLabel;
    icon->setPixmap(homePixmap(HomeIcon::WifiOff, kOrange, 80));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("සම්බන්ධතාව ස්ථාපිත කළ නොහැකි විය"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(toolkit::font(TextRole::TitleLarge, true));
    column->addWidget(title);
    auto *hint = new QLabel(QStringLiteral("ජාල සම්බන්ධතාව පරීක්ෂා කර නැවත උත්සාහ කරන්න."));
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(toolkit::font(TextRole::BodyMedium));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    column->addWidget(hint);
    column->addSpacing(16);
    retry_ = toolkit::makeButton(QStringLiteral("නැවත උත්සාහ කරන්න"), toolkit::ButtonVariant::Elevated);
    retry_->setObjectName(QStringLiteral("retryButton"));
    retry_->setIcon(homeIcon(HomeIcon::Refresh, toolkit::colors::onAppBar, 20));
    connect(retry_, &QPushButton::clicked, this, [this] {
        toolkit::launch(
            this, [this] { return initializePage(); }, QStringLiteral("_initializePage"));
    });
    column->addWidget(retry_, 0, Qt::AlignCenter);
    column->addStretch(1);
    return offlineView_;
}

QWidget *HomePage::buildBanner()
{
    banner_ = new QFrame;
    banner_->setObjectName(QStringLiteral("verificationBanner"));
    banner_->setStyleSheet(
        QStringLiteral("QFrame#verificationBanner { background: %1; }").arg(homeColors::amber.name()));
    auto *row = new QHBoxLayout(banner_);
    row->setContentsMargins(16, 8, 8, 8);
    auto *icon = new QLabel;
    icon->setPixmap(homePixmap(HomeIcon::Warning, QColor(0x21, 0x21, 0x21), 22));
    row->addWidget(icon);
    auto *text =
        new QLabel(QStringLiteral("ඔබේ ඊමේල් ලිපිනය තහවුරු කර නොමැත. කරුණාකර ඔබගේ ඉන්බොක්ස් හෝ ස්පාම් ෆෝල්ඩරය පරීක්ෂා කරන්න."));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #212121;"));
    text->setFont(toolkit::font(TextRole::BodyMedium));
    row->addWidget(text, 1);
    auto *resend = toolkit::makeButton(QStringLiteral("නැවත යවන්න"), toolkit::ButtonVariant::Text);
    resend->setObjectName(QStringLiteral("resendVerification"));
    resend->setStyleSheet(QStringLiteral("color: #212121; font-weight: bold;"));
    connect(resend, &QPushButton::clicked, this, &HomePage::resendVerification);
    row->addWidget(resend);
    return banner_;
}

QWidget *HomePage::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("homeHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 8, 4);
    row->setSpacing(8);

    auto *avatar = new TapLabel;
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(52, 52);
    avatar->setCursor(Qt::PointingHandCursor);
    avatar->setPixmap(circularAvatar({}, 52));
    avatar->onTap = [this] { navigateToProfile(); };
    avatar_ = avatar;
    row->addWidget(avatar_);

    auto *block = new QWidget;
    auto *texts = new QVBoxLayout(block);
    texts->setContentsMargins(6, 0, 0, 0);
    texts->setSpacing(0);
    auto *name = new TapLabel;
    name->setObjectName(QStringLiteral("headerName"));
    QFont nameFont = toolkit::font(TextRole::BodyLarge, true);
    nameFont.setPixelSize(18);
    name->setFont(nameFont);
    name->setCursor(Qt::PointingHandCursor);
    name->onTap = [this] { navigateToProfile(); };
    name_ = name;
    clock_ = new LiveClock;
    texts->addWidget(name_);
    texts->addWidget(clock_);
    row->addWidget(block, 1);

    refresh_ = headerButton(HomeIcon::Refresh, QStringLiteral("Refresh Data"), "refreshButton");
    connect(refresh_, &QToolButton::clicked, this, [this] {
        toolkit::launch(
            this, [this] { return initializePage(); }, QStringLiteral("_initializePage"));
    });
    row->addWidget(refresh_);

    inbox_ = headerButton(HomeIcon::Inbox, QStringLiteral("Inbox"), "inboxButton");
    connect(inbox_, &QToolButton::clicked, this, [this] { pushAbove(targetFor(QStringLiteral("inbox"))); });
    badge_ = new QLabel(inbox_);
    badge_->setObjectName(QStringLiteral("unreadBadge"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFont(toolkit::font(TextRole::BodySmall, true));
    badge_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 0 4px;")
                              .arg(homeColors::red.name()));
    badge_->hide();
    row->addWidget(inbox_);

    auto *news = headerButton(HomeIcon::Bell, QStringLiteral("Notifications & News"), "newsButton");
    connect(news, &QToolButton::clicked, this, [this] { pushAbove(targetFor(QStringLiteral("notifications_page"))); });
    row->addWidget(news);

    menu_ = headerButton(HomeIcon::Menu, QString(), "menuButton");
    connect(menu_, &QToolButton::clicked, this, [this] { toolkit::launch(this, [this] { return openMenu(); }); });
    row->addWidget(menu_);
    return header;
}

QWidget *HomePage::buildDashboard()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildBanner());
    column->addWidget(buildHeader());
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("todayTitle"));
    QFont titleFont = toolkit::font(TextRole::HeadlineSmall, true);
    if (const QString family = abhayaFamily(); !family.isEmpty())
        titleFont.setFamilies({family, toolkit::interfaceFontFamily});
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
    states_->setCurrentIndex(loading_ ? 0 : offline_ ? 1 : 2);
    banner_->setVisible(!emailVerified_);
    title_->setText(QStringLiteral("අද දින කාලසටහන (") + currentDay_ + QLatin1Char(')'));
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
    QString name = QStringLiteral("Welcome!");
    if (profile_ && profile_->userName)
        name = *profile_->userName;
    else if (profile_ && profile_->fullName)
        name = *profile_->fullName;
    name_->setText(name);
    refresh_->setEnabled(!loading_ && !timetablesLoading_);
    if (const auto text = unreadBadgeText(unreadCount_)) {
        badge_->setText(*text);
        badge_->adjustSize();
        badge_->resize(std::max(18, badge_->width()), 18);
        badge_->move(inbox_->width() - badge_->width(), 0);
        badge_->show();
        badge_->raise();
    } else {
        badge_->hide();
    }
    loadAvatar();
}

void HomePage::loadAvatar()
{
    const QString url = profile_ && profile_->photoUrl ? *profile_->photoUrl : QString();
    if (avatarShown_ && url == avatarUrl_)
        return;
    avatarShown_ = true;
    avatarUrl_ = url;
    if (url.isEmpty()) {
        avatar_->setPixmap(circularAvatar(assets::defaultAvatar(), 52));
        return;
    }
    avatar_->setPixmap(circularAvatar({}, 52));
    toolkit::launch(this, [this, url]() -> QCoro::Task<> {
        toolkit::Guard guard(this);
        const network_image::Result result = co_await network_image::load(network_, QUrl(url));
        KORVANE_RETURN_IF_GONE(guard);
        if (!result.ok()) {
            log(QStringLiteral("ERROR loading profile image: failure %1").arg(int(*result.failure)));
            co_return;
        }
        if (url == avatarUrl_)
            avatar_->setPixmap(circularAvatar(result.image, 52));
    });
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

void HomePage::updateListArea()
{
    if (timetablesLoading_) {
        entriesListener_.cancel();
        entriesQueryKey_.clear();
        if (!listWidget_ || listWidget_->objectName() != QLatin1String("listSpinner")) {
            QWidget *spinner = centredSpinner();
            spinner->setObjectName(QStringLiteral("listSpinner"));
            showListWidget(spinner);
        }
        return;
    }
    QString message;
    if (!defaultTimetable_)
        message = QStringLiteral("කාලසටහනක් තවම සකසා නැති බැවින් තෝරා ගැනීමට නොහැක.");
    else if (!defaultTimetable_->schoolDays.contains(currentDay_))
        message = QStringLiteral("අද දිනය තාලසටහනට අනුව විවේක දිනයක් බැවින් අද දිනට පාඩම් සැලසුම් කොට නැත. ");
    if (!message.isEmpty()) {
        entriesListener_.cancel();
        entriesQueryKey_.clear();
        if (listMessage() != message)
            showListWidget(centredText(message));
        return;
    }
    followTodaysEntries();
    if (entriesError_) {
        const QString text = QStringLiteral("Error: ") + *entriesError_;
        if (listMessage() != text)
            showListWidget(centredText(text));
    } else if (!entries_) {
        if (!listWidget_ || listWidget_->objectName() != QLatin1String("listSpinner")) {
            QWidget *spinner = centredSpinner();
            spinner->setObjectName(QStringLiteral("listSpinner"));
            showListWidget(spinner);
        }
    } else {
        showCards();
    }
}

void HomePage::followTodaysEntries()
{
    const auto user = currentUser();
    const QString key =
        (user ? user->uid : QString()) + QLatin1Char('/') + currentDay_ + QLatin1Char('/') + defaultTimetable_->id;
    if (key == entriesQueryKey_ && entriesListener_.active())
        return;
    entriesListener_.cancel();
    entriesQueryKey_ = key;
    entries_.reset();
    entriesError_.reset();
    if (!user) {
        entriesError_ = QStringLiteral("no user is signed in");
        return;
    }
    QPointer<HomePage> self(this);
    entriesListener_ = db().collection(timetableEntriesPath(user->uid))
                           .where(QStringLiteral("day"), QStringLiteral("=="), currentDay_)
                           .where(QStringLiteral("timetableId"), QStringLiteral("=="), defaultTimetable_->id)
                           .snapshots(
                               [self, key](const cloud::QuerySnapshot &snapshot) {
                                   if (!self || !self->isOpen() || self->entriesQueryKey_ != key)
                                       return;
                                   try {
                                       self->entries_ = todaysEntriesOf(snapshot.docs);
                                       self->entriesError_.reset();
                                   } catch (const std::exception &e) {
                                       self->entriesError_ = toolkit::errorText(e);
                                   }
                                   self->updateListArea();
                               },
                               [self, key](const cloud::FirestoreException &e) {
                                   if (!self || !self->isOpen() || self->entriesQueryKey_ != key)
                                       return;
                                   self->entriesError_ = QString::fromUtf8(e.what());
                                   self->updateListArea();
                               });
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
    TodayState state{&*defaultTimetable_, &todaysSchedule_, &*entries_, &slotTimes_, &logStatuses_, &running_};
    for (int n = 1; n <= defaultTimetable_->periodsPerDay; ++n) {
        auto *card = new PeriodCard(periodCardModel(state, n));
        const PeriodCardModel &m = card->model();
        if (!m.isBreak) {
            const QString key = m.key;
            card->onTap = [this, key] {
                auto *page = new PlaceholderPage(QStringLiteral("කාලච්ඡේදය ") + key + QStringLiteral(" අදාළ විස්තරය"));
                page->setProperty("slot", key);
                pushAbove(page, AfterClose::LogStatus);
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
