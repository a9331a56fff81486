#include "timetable/dashboard_state.h"

#include "cloud/auth.h"
#include "main/paths.h"
#include "main/records/default_timetable.h"
#include "main/records/user_documents.h"
#include "main/signed_in_user.h"
#include "services/dates.h"
#include "services/preferences.h"
#include "services/sound.h"
#include "timetable/home_navigation.h"
#include "timetable/slot_times.h"
#include "timetable/time_limit.h"
#include "timetable/timetable_store.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/palette.h"

#include <QCoroTimer>
#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace korvane {

using std::chrono::milliseconds;

namespace {

const QString kPermissionDenied = QStringLiteral("permission-denied");

void log(const QString &line) { qDebug().noquote() << line; }

cloud::Firestore &db() { return cloud::Firestore::instance(); }

std::optional<cloud::User> currentUser() { return cloud::Auth::instance().currentUser(); }

QString currentText(std::exception_ptr error) { return toolkit::errorText(error); }

QString weekdayName(const QDateTime &dateTime) { return dates::format(dateTime, QStringLiteral("EEEE")); }

QCoro::Task<bool> ready(bool value) { co_return value; }

QCoro::Task<bool> hasAnyDocument(cloud::Query query)
{
    const cloud::QuerySnapshot snapshot = co_await query.limit(1).get();
    co_return !snapshot.empty();
}

// True while the state lives and its screen is open; test it after every await.
class StateGuard {
public:
    explicit StateGuard(DashboardState *state) : state_(state) {}
    explicit operator bool() const { return state_ && state_->isOpen(); }

private:
    QPointer<DashboardState> state_;
};

}  // namespace

DashboardState::DashboardState(Clock clock, Timings timings, QObject *parent)
    : QObject(parent),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      timings_(timings ? std::move(timings) : Timings([] { return HomeTimings(); }))
{
    const QDateTime today = now();
    currentDate_ = today.date();
    currentDay_ = weekdayName(today);
}

DashboardState::~DashboardState() = default;

template <typename F>
void DashboardState::run(F &&body, const QString &what)
{
    if (open_)
        toolkit::launch(this, std::forward<F>(body), what);
}

void DashboardState::start()
{
    const HomeTimings t = timings();
    dayTimer_.setInterval(t.dayCheckMs);
    connect(&dayTimer_, &QTimer::timeout, this, &DashboardState::checkForDayChange);
    dayTimer_.start();

    run([this] { return initializePage(); }, QStringLiteral("_initializePage"));

    log(QStringLiteral("FCM: Skipping setup on desktop platform"));

    verificationTimer_.setInterval(t.verificationPollMs);
    connect(&verificationTimer_, &QTimer::timeout, this, [this] {
        if (currentUser() && !emailVerified_)
            run([this] { return checkEmailVerification(); });
    });
    verificationTimer_.start();

    unreadTimer_.setInterval(t.unreadPollMs);
    connect(&unreadTimer_, &QTimer::timeout, this,
            [this] { run([this, uid = unreadUid_] { return pollUnreadMessages(uid); }); });
    setupUnreadMessageListener();

    remindersTimer_.setSingleShot(true);
    remindersTimer_.setInterval(t.remindersDelayMs);
    connect(&remindersTimer_, &QTimer::timeout, this, [this] {
        if (open_)
            run([this] { return checkAndShowDailyReminders(); });
    });
    remindersTimer_.start();

    periodTimer_.setInterval(t.periodMs);
    connect(&periodTimer_, &QTimer::timeout, this, &DashboardState::updateCurrentPeriod);
    periodTimer_.start();
    QTimer::singleShot(t.firstPeriodMs, this, [this] {
        if (open_)
            updateCurrentPeriod();
    });
}

void DashboardState::close()
{
    open_ = false;
    dayTimer_.stop();
    verificationTimer_.stop();
    unreadTimer_.stop();
    periodTimer_.stop();
    remindersTimer_.stop();
    entriesListener_.cancel();
}

// ---- Start-up ----

QCoro::Task<> DashboardState::initializePage()
{
    StateGuard guard(this);
    if (guard) {
        loading_ = true;
        timetablesLoading_ = true;
        offline_ = false;
        emit changed();
    }
    std::exception_ptr failure;
    bool timedOut = false;
    try {
        co_await withTimeLimit(loadSequence(), milliseconds(timings().loadLimitMs),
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
        emit changed();
    } else if (failure) {
        const QString text = currentText(failure);
        log(QStringLiteral("ERROR in _initializePage: ") + text);
        KORVANE_RETURN_IF_GONE(guard);
        if (!text.contains(kPermissionDenied))
            emit message(QStringLiteral("Error loading data: ") + text, 5000, toolkit::colors::red);
        loading_ = false;
        timetablesLoading_ = false;
        emit changed();
    } else {
        if (guard) {
            loading_ = false;
            timetablesLoading_ = false;
            offline_ = false;
            emit changed();
        }
        log(QStringLiteral("✓ Initialization complete"));
    }
}

QCoro::Task<> DashboardState::loadSequence()
{
    StateGuard guard(this);
    log(QStringLiteral("Starting initialization..."));
    if (const auto uid = signedInUid())
        stampLastActive(*uid);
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

void DashboardState::stampLastActive(const QString &uid)
{
    const veyra::ValueMap update = lastActiveUpdate();
    run([uid, update]() -> QCoro::Task<> {
        try {
            co_await db().doc(paths::user(uid)).update(update);
        } catch (...) {
            // The stamp is best effort.
        }
    });
}

QCoro::Task<> DashboardState::checkEmailVerification()
{
    StateGuard guard(this);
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
        emit changed();
        if (emailVerified_) {
            verificationTimer_.stop();
            emit message(QStringLiteral("සාර්ථකව ඊමේල් තහවුරු කරන ලදි!"), 4000, toolkit::colors::green);
        }
    } catch (...) {
        log(QStringLiteral("Error checking email verification: ") + currentText(std::current_exception()));
    }
}

QCoro::Task<> DashboardState::checkUserProfile()
{
    StateGuard guard(this);
    const auto user = currentUser();
    if (!user) {
        log(QStringLiteral("No user logged in"));
        co_return;
    }
    log(QStringLiteral("Checking profile for user: %1, Email verified: %2")
            .arg(user->uid, user->emailVerified ? QStringLiteral("true") : QStringLiteral("false")));
    try {
        const cloud::DocumentSnapshot doc = co_await db().doc(paths::user(user->uid)).get();
        KORVANE_RETURN_IF_GONE(guard);
        const veyra::Value fullName = doc.data.value(QStringLiteral("fullName"));
        if (!doc.exists || fullName.isNull() || (fullName.isString() && fullName.toString().isEmpty())) {
            emit profileIncomplete();
            co_return;
        }
        const UserProfile profile = UserProfile::fromFirestore(doc);
        if (profile.onboardingCompleted) {
            profile_ = profile;
            loading_ = false;
            emit changed();
        } else {
            emit onboardingIncomplete();
        }
    } catch (const cloud::FirestoreException &e) {
        log(QStringLiteral("FirebaseException checking user profile: ") + e.code() + QStringLiteral(" - ") +
            e.message());
        if (guard) {
            if (e.code() != kPermissionDenied)
                emit message(QStringLiteral("Error loading profile: ") + e.message(), 5000, {});
            loading_ = false;
            emit changed();
        }
    } catch (...) {
        const QString text = currentText(std::current_exception());
        log(QStringLiteral("Error checking user profile: ") + text);
        if (guard) {
            if (!text.contains(kPermissionDenied))
                emit message(QStringLiteral("Error loading profile. Please try logging out and back in."), 5000, {});
            loading_ = false;
            emit changed();
        }
    }
}

QCoro::Task<> DashboardState::fetchMasterTimetables()
{
    StateGuard guard(this);
    if (!guard)
        co_return;
    timetablesLoading_ = true;
    emit changed();
    const auto uid = signedInUid();
    if (!uid) {
        timetablesLoading_ = false;
        emit changed();
        co_return;
    }
    try {
        const cloud::QuerySnapshot snapshot = co_await withTimeLimit(db().collection(paths::timetables(*uid)).get(),
                                                                     milliseconds(timings().timetablesLimitMs),
                                                                     QStringLiteral("Timetables fetch timed out"));
        QList<Timetable> timetables;
        for (const auto &doc : snapshot.docs)
            timetables.append(Timetable::fromFirestore(doc));
        std::optional<Timetable> chosen;
        if (!timetables.isEmpty()) {
            std::optional<QString> documentId;
            try {
                const cloud::DocumentSnapshot userDoc = co_await db().doc(paths::user(*uid)).get();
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
        emit changed();
        if (chosen) {
            const QString id = chosen->id;
            run([this, id] { return loadCalculatedTimes(id); }, QStringLiteral("_loadCalculatedTimes"));
        }
    } catch (const cloud::FirestoreException &e) {
        if (guard) {
            timetablesLoading_ = false;
            emit changed();
            if (e.code() != kPermissionDenied)
                emit message(QStringLiteral("Failed to load timetables: ") + e.message(), 4000, {});
        }
    } catch (...) {
        const QString text = currentText(std::current_exception());
        if (guard) {
            timetablesLoading_ = false;
            emit changed();
            if (!text.contains(kPermissionDenied))
                emit message(QStringLiteral("Failed to load timetables: ") + text, 4000, {});
        }
    }
}

QCoro::Task<> DashboardState::loadCalculatedTimes(QString timetableId)
{
    StateGuard guard(this);
    const std::optional<SlotTimes> stored =
        co_await loadStoredSlotTimes(signedInUid().value_or(QString()), timetableId, timings().slotTimesLimitMs);
    KORVANE_RETURN_IF_GONE(guard);
    SlotTimeMap map;
    if (stored)
        for (const auto &[slot, text] : stored->entries())
            map.insert(slot, text);
    slotTimes_ = map;
    emit changed();
}

QCoro::Task<> DashboardState::fetchTodaysSchedule()
{
    StateGuard guard(this);
    if (guard) {
        todaysSchedule_.clear();
        emit changed();
    }
    const auto uid = signedInUid();
    if (!defaultTimetable_ || !uid)
        co_return;
    const auto result = co_await loadTodaysSchedule(*uid, defaultTimetable_->id, now().date());
    KORVANE_RETURN_IF_GONE(guard);
    if (result) {
        todaysSchedule_ = *result;
        emit changed();
    }
}

QCoro::Task<> DashboardState::fetchTodaysLogStatus()
{
    StateGuard guard(this);
    if (guard) {
        logStatuses_.clear();
        emit changed();
    }
    const auto uid = signedInUid();
    if (!uid)
        co_return;
    const auto result = co_await loadTodaysLogStatuses(*uid, now().date());
    KORVANE_RETURN_IF_GONE(guard);
    if (result) {
        logStatuses_ = *result;
        emit changed();
    }
}

void DashboardState::checkForDayChange()
{
    const QDateTime today = now();
    if (today.date() == currentDate_ || !open_)
        return;
    currentDate_ = today.date();
    currentDay_ = weekdayName(today);
    emit changed();
    run([this] { return fetchTodaysSchedule(); });
    run([this] { return fetchTodaysLogStatus(); });
}

// ---- Today's cells ----

void DashboardState::followTodaysEntries()
{
    const auto uid = signedInUid();
    const QString key =
        uid.value_or(QString()) + QLatin1Char('/') + currentDay_ + QLatin1Char('/') + defaultTimetable_->id;
    if (key == entriesQueryKey_ && entriesListener_.active())
        return;
    entriesListener_.cancel();
    entriesQueryKey_ = key;
    entries_.reset();
    entriesError_.reset();
    if (!uid) {
        entriesError_ = QStringLiteral("no user is signed in");
        return;
    }
    QPointer<DashboardState> self(this);
    entriesListener_ = db().collection(paths::timetableEntries(*uid))
                           .where(QStringLiteral("day"), QStringLiteral("=="), currentDay_)
                           .where(QStringLiteral("timetableId"), QStringLiteral("=="), defaultTimetable_->id)
                           .snapshots(
                               [self, key](const cloud::QuerySnapshot &snapshot) {
                                   if (!self || !self->open_ || self->entriesQueryKey_ != key)
                                       return;
                                   try {
                                       self->entries_ = todaysEntriesOf(snapshot.docs);
                                       self->entriesError_.reset();
                                   } catch (const std::exception &e) {
                                       self->entriesError_ = toolkit::errorText(e);
                                   }
                                   emit self->entriesChanged();
                               },
                               [self, key](const cloud::FirestoreException &e) {
                                   if (!self || !self->open_ || self->entriesQueryKey_ != key)
                                       return;
                                   self->entriesError_ = QString::fromUtf8(e.what());
                                   emit self->entriesChanged();
                               });
}

void DashboardState::stopFollowingEntries()
{
    entriesListener_.cancel();
    entriesQueryKey_.clear();
}

// ---- Unread count ----

void DashboardState::setupUnreadMessageListener()
{
    try {
        const auto uid = signedInUid();
        if (!uid) {
            QTimer::singleShot(timings().unreadRetryMs, this, [this] {
                if (open_)
                    setupUnreadMessageListener();
            });
            return;
        }
        if (unreadSetUp_)
            return;
        unreadSetUp_ = true;
        unreadTimer_.stop();
        unreadUid_ = *uid;
        run([this, uid = unreadUid_] { return pollUnreadMessages(uid); });
        unreadTimer_.start();
        QTimer::singleShot(timings().secondUnreadPollMs, this,
                           [this] { run([this, uid = unreadUid_] { return pollUnreadMessages(uid); }); });
    } catch (...) {
        log(QStringLiteral("Error setting up message listener: ") + currentText(std::current_exception()));
    }
}

QCoro::Task<> DashboardState::pollUnreadMessages(QString uid)
{
    StateGuard guard(this);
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
            emit unreadChanged();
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

void DashboardState::updateCurrentPeriod()
{
    if (!defaultTimetable_ || slotTimes_.isEmpty()) {
        if (running_.slot) {
            running_ = {};
            emit runningChanged();
        }
        return;
    }
    RunningSlot found = findRunningSlot(slotTimes_, defaultTimetable_->periodsPerDay, now());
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
    emit runningChanged();
}

void DashboardState::playPeriodTone()
{
    try {
        sound::playAlert();
    } catch (...) {
        log(QStringLiteral("Could not play period tone: ") + currentText(std::current_exception()));
    }
}

// ---- Reminders ----

QCoro::Task<> DashboardState::checkAndShowDailyReminders()
{
    StateGuard guard(this);
    const auto signedIn = signedInUid();
    if (!guard || !signedIn)
        co_return;
    const QString uid = *signedIn;
    try {
        Preferences &preferences = Preferences::instance();
        const QDate today = now().date();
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
            return hasAnyDocument(db().collection(paths::timetables(uid)));
        };
        probes.hasCalendar = [uid] { return hasAnyDocument(db().collection(paths::academicCalendars(uid))); };
        probes.hasTermPlan = [uid] { return hasAnyDocument(db().collection(paths::userTermPlans(uid))); };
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
        co_await QCoro::sleepFor(milliseconds(timings().sheetDelayMs));
        KORVANE_RETURN_IF_GONE(guard);
        if (presentReminders_)
            co_await presentReminders_(items, profile_, now());
    } catch (...) {
        // The preference store failed: no sheet today.
    }
}

// ---- Account ----

void DashboardState::resendVerification()
{
    run([this]() -> QCoro::Task<> {
        StateGuard guard(this);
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
            emit message(QStringLiteral("දෝෂය: ") + currentText(failure), 4000, {});
        else
            emit message(QStringLiteral("තහවුරු කිරීමේ ඊමේල් නැවත යවා ඇත."), 4000, {});
    });
}

void DashboardState::signOut()
{
    run([]() -> QCoro::Task<> {
        try {
            co_await cloud::Auth::instance().signOut();
        } catch (...) {
            log(QStringLiteral("Error signing out: ") + currentText(std::current_exception()));
        }
    });
}

}  // namespace korvane
