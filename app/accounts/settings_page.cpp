/*
 * Shows the teacher's settings as a column of cards and saves each change as it is made. The
 * fields hold the state; the cards are built from them, and a change that alters what is shown
 * builds the whole list again. Loading fills the fields from Firestore and from the device's
 * preferences, while taps start coroutines that save to one or both of these. The page can close
 * during a co_await, so the coroutines check a guard before they touch it again.
 */
#include "accounts/settings_page.h"

#include "main/routes.h"
#include "accounts/account_widgets.h"
#include "accounts/view_profile_page.h"
#include "accounts/push_token.h"
#include "toolkit/elided_label.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "cloud/messaging.h"
#include "services/dates.h"
#include "main/app_root.h"
#include "main/records/default_timetable.h"
#include "main/records/user_documents.h"
#include "services/preferences.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/pickers.h"
#include "toolkit/spinner.h"
#include "toolkit/texts.h"
#include "main/signed_in_user.h"
#include "main/paths.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvane {

using accounts::textLabel;
using toolkit::TextRole;

namespace {

// The reminder time is kept on the device as two numbers, so 19:45 is stored as 19 and 45. Loading
// and picking must use the same two keys.
const QString kHourKey = QStringLiteral("reminder_time_hour");
const QString kMinuteKey = QStringLiteral("reminder_time_minute");

cloud::DocumentReference userDoc(const QString &uid) { return cloud::Firestore::instance().doc(paths::user(uid)); }

// Plain C strings: the key is read as Latin-1, so it must stay ASCII, while the title and subtitle
// are read as UTF-8.
struct ReminderRow {
    const char *key;
    const char *title;
    const char *subtitle;
};

// The one list behind both the switches and their keys. A row added here also appears in
// reminderKeys(), and so is loaded from the preferences and drawn without further changes. The
// order here is the order on the page.
const QList<ReminderRow> &reminderRows()
{
    static const QList<ReminderRow> rows = {
        {"reminder_timetable", "කාල සටහන සිහිකළුව", "කාල සටහන සකසා නැති විට දැනුම් දෙන්න"},
        {"reminder_calendar", "අධ්යයන වර්ෂ සිහිකළුව", "අධ්යයන දින දර්ශනය සකසා නැති විට"},
        {"reminder_termplan", "Term Plan සිහිකළුව", "කාර්ය සැලසුම් සාදා නැති විට"},
        {"reminder_marketplace", "Marketplace සිහිකළුව", "ද්රව්ය upload කර නැති විට"},
        {"reminder_tip", "දෛනික ආශ්රාව", "දිනකට එක් අභිප්රේරණ ආශ්රාවක්"},
    };
    return rows;
}

QLabel *heading(const QString &title)
{
    auto *label = textLabel(title, toolkit::colors::text, TextRole::TitleMedium, true);
    label->setContentsMargins(4, 16, 0, 6);
    return label;
}

// Makes one choice of a group. The value goes along as a property, apart from the title, because
// the title may be shortened to fit. The caller adds the button to a QButtonGroup, which keeps one
// choice checked at a time.
QRadioButton *radio(const QString &title, const QString &value, bool checked)
{
    auto *button = new QRadioButton;
    button->setProperty("value", value);
    button->setChecked(checked);
    button->setFont(toolkit::font(TextRole::BodyLarge));
    toolkit::setElidedText(button, title);  // a timetable's name, as long as it may be
    button->setContentsMargins(8, 4, 8, 4);
    return button;
}

}  // namespace

// Built once, on the first call: the master key followed by the five row keys. The constructor and
// the loading both go through this list, so a key left out of it would never be read back.
const QStringList &SettingsPage::reminderKeys()
{
    static const QStringList keys = [] {
        QStringList k{QStringLiteral("reminders_enabled")};
        for (const ReminderRow &r : reminderRows())
            k.append(QString::fromLatin1(r.key));
        return k;
    }();
    return keys;
}

SettingsPage::SettingsPage(QWidget *parent) : Screen(parent)
{
    setTitle(QStringLiteral("සැකසුම්"));
    // Every reminder counts as on until the preferences say otherwise, which matches the fallback
    // used when loading.
    for (const QString &key : reminderKeys())
        switches_.insert(key, true);
    // loading_ is still true here, so this first call puts up the spinner and not a list of values
    // that have not been read.
    rebuild();
    toolkit::launch(
        this, [this] { return loadSettingsAndTimetables(); }, QStringLiteral("settings load"));
}

// Without a background the message bar keeps its own default colour.
void SettingsPage::message(const QString &text, std::optional<QColor> background)
{
    toolkit::MessageOptions options;
    options.background = background;
    toolkit::showMessage(this, text, options);
}

QString SettingsPage::timeText() const { return dates::shortTime(time_, toolkit::interfaceLocale()); }

// Replaces the whole body, so a widget pointer taken from an earlier list must not be used after
// this call. Change the fields first: the new list shows what they hold at this moment.
void SettingsPage::rebuild()
{
    if (loading_) {
        setBody(toolkit::centredSpinner());
        return;
    }
    setBody(buildList());
}

// Builds every card from the current fields and connects its controls. It changes no state itself,
// so it can run again after any change. Object names are set on the cards and controls so that
// they can be found from outside.
QWidget *SettingsPage::buildList()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(4);

    // The interface language.
    layout->addWidget(heading(QStringLiteral("භාෂාව")));
    auto *languages = accounts::paddedCard();
    languages->setObjectName(QStringLiteral("languageCard"));
    auto *languageGroup = new QButtonGroup(languages);
    // Read anew on each build, so the checked language is the one in use, whatever was clicked
    // before.
    const QString code = toolkit::interfaceLocale();
    for (const auto &[title, value] :
         QList<QPair<QString, QString>>{{QStringLiteral("English"), QStringLiteral("en")},
                                        {QStringLiteral("සිංහල (Sinhala)"), QStringLiteral("si")}}) {
        auto *button = radio(title, value, value == code);
        button->setObjectName(QStringLiteral("language_") + value);
        languageGroup->addButton(button);
        languages->content()->addWidget(button);
        // The clicked signal comes from the user's action and not from setChecked(), so building
        // the list starts no language change.
        connect(button, &QRadioButton::clicked, this, [this, value] {
            toolkit::launch(
                this, [this, value] { return changeLanguage(value); }, QStringLiteral("language"));
        });
    }
    layout->addWidget(languages);

    // The default timetable.
    layout->addWidget(heading(QStringLiteral("කාලසටහන සහ දින දර්ශනය")));
    auto *choice = accounts::paddedCard();
    choice->setObjectName(QStringLiteral("timetableCard"));
    choice->content()->addWidget(
        textLabel(QStringLiteral("කාලසටහන තෝරන්න"), toolkit::colors::text, TextRole::BodyLarge, true));
    if (timetables_.isEmpty()) {
        auto *none = textLabel(QStringLiteral("තෝරා ගැනීමට කාලසටහන් නොමැත."), toolkit::colors::label);
        none->setObjectName(QStringLiteral("noTimetables"));
        none->setAlignment(Qt::AlignCenter);
        choice->content()->addWidget(none);
    } else {
        auto *group = new QButtonGroup(choice);
        for (const Timetable &t : std::as_const(timetables_)) {
            // With no default, or with the id of a timetable that is no longer in the list, no
            // button is checked.
            auto *button = radio(t.name, t.id, defaultId_ && *defaultId_ == t.id);
            button->setObjectName(QStringLiteral("timetable_") + t.id);
            group->addButton(button);
            choice->content()->addWidget(button);
            // The handler needs its own copy: t refers to an element of timetables_, which the
            // next load replaces.
            const QString id = t.id;
            connect(button, &QRadioButton::clicked, this, [this, id] {
                toolkit::launch(
                    this, [this, id] { return saveDefaultTimetable(id); }, QStringLiteral("default timetable"));
            });
        }
    }
    layout->addWidget(choice);

    auto *manage = accounts::paddedCard();
    auto *timetablesRow =
        accounts::listRow(QStringLiteral("කාලසටහන් කළමනාකරණය"),
                          QStringLiteral("කාලසටහන් එකතු කරන්න, ඉවත් කරන්න, හෝ සංස්කරණය කරන්න"), accounts::chevron());
    timetablesRow->setObjectName(QStringLiteral("manageTimetables"));
    // Loads again after the timetable screen, because the names and the choices on this page come
    // from the same records. The calendar row below needs no such reload, as nothing on this page
    // shows calendars.
    timetablesRow->onTap = [this] {
        toolkit::launch(this, [this]() -> QCoro::Task<> {
            toolkit::Guard guard(this);
            co_await routes::open(this, routes::kManageTimetables);
            KORVANE_RETURN_IF_GONE(guard);
            co_await loadSettingsAndTimetables();
        });
    };
    auto *calendarsRow =
        accounts::listRow(QStringLiteral("අධ්යයන වර්ෂ කළමනාකරණය"),
                          QStringLiteral("කාලසටහන්, නිවාඩු, සහ නිවාඩු දිනයන් නිර්වචනය කරන්න"), accounts::chevron());
    calendarsRow->setObjectName(QStringLiteral("manageCalendars"));
    calendarsRow->onTap = [this] { routes::show(this, routes::kAcademicCalendarList); };
    manage->content()->addWidget(timetablesRow);
    manage->content()->addWidget(accounts::divider());
    manage->content()->addWidget(calendarsRow);
    layout->addWidget(manage);

    // Daily reminders.
    layout->addWidget(heading(QStringLiteral("දෛනික සිහිකළු")));
    auto *reminders = accounts::paddedCard();
    reminders->setObjectName(QStringLiteral("remindersCard"));
    // Adds one switch whose object name is its preference key. The signal is connected after
    // setOn(), so that showing the stored value cannot start a save.
    const auto addSwitch = [this, reminders](const QString &key, const QString &title, const QString &subtitle) {
        auto *row = new accounts::SwitchRow(title, subtitle);
        row->setObjectName(key);
        row->setOn(reminder(key));
        connect(row, &accounts::SwitchRow::switched, this, [this, key](bool on) {
            toolkit::launch(
                this, [this, key, on] { return setReminder(key, on); }, QStringLiteral("reminder"));
        });
        reminders->content()->addWidget(row);
    };
    addSwitch(QStringLiteral("reminders_enabled"), QStringLiteral("දෛනික සිහිකළු"),
              QStringLiteral("යෙදුම විවෘත කළ විට දේශීය සිහිකළු පෙන්වීම"));
    // With the master switch off, the five rows and the time card are not built. Their values stay
    // in switches_ and are shown again when it is turned on.
    const bool enabled = reminder(QStringLiteral("reminders_enabled"));
    if (enabled) {
        for (const ReminderRow &r : reminderRows()) {
            reminders->content()->addWidget(accounts::divider());
            addSwitch(QString::fromLatin1(r.key), QString::fromUtf8(r.title), QString::fromUtf8(r.subtitle));
        }
    }
    layout->addWidget(reminders);
    if (enabled) {
        auto *timeCard = accounts::paddedCard();
        timeCard->setObjectName(QStringLiteral("timeCard"));
        auto *button = toolkit::makeButton(timeText(), toolkit::ButtonVariant::Outlined);
        button->setObjectName(QStringLiteral("timeButton"));
        auto *row = accounts::listRow(
            QStringLiteral("Push සිහිකැඳවීම් වේලාව"),
            QStringLiteral("යෙදුම භාවිතා නොකරන දිනවල ") + timeText() + QStringLiteral(" ට සිහිපත් කරයි"), button);
        // One action for both the row and its button, so the two cannot drift apart.
        const auto pick = [this] {
            toolkit::launch(
                this, [this] { return pickReminderTime(); }, QStringLiteral("reminder time"));
        };
        row->onTap = pick;
        connect(button, &QPushButton::clicked, this, pick);
        timeCard->content()->addWidget(row);
        layout->addWidget(timeCard);
    }

    // Notifications.
    layout->addWidget(heading(QStringLiteral("දැනුම්දීම්")));
    auto *notifications = accounts::paddedCard();
    auto *refresh = toolkit::makeButton(QStringLiteral("යළි ක්රියාත්මක කරන්න"));
    refresh->setObjectName(QStringLiteral("refreshToken"));
    auto *notifyRow = accounts::listRow(QStringLiteral("දැනුම්දීම් යළි ක්රියාත්මක කරන්න"),
                                        QStringLiteral("අනුමැතිය නැවත ඉල්ලීම සහ උපාංග දැනුම්දීම් ටෝකනය යාවත්කාලීන කිරීම"), refresh);
    // Shared by the row and the button in the same way as the time picker above.
    const auto startRefresh = [this] {
        toolkit::launch(
            this, [this] { return refreshPushToken(); }, QStringLiteral("push token"));
    };
    notifyRow->onTap = startRefresh;
    connect(refresh, &QPushButton::clicked, this, startRefresh);
    notifications->content()->addWidget(notifyRow);
    layout->addWidget(notifications);

    // The account.
    layout->addWidget(heading(QStringLiteral("ගිණුම")));
    auto *account = accounts::paddedCard();
    auto *profileRow = accounts::listRow(QStringLiteral("මගේ පැතිකඩ"), QStringLiteral("ඔබගේ පැතිකඩ බලන්න සහ සංස්කරණය කරන්න"),
                                         accounts::chevron());
    profileRow->setObjectName(QStringLiteral("myProfile"));
    profileRow->onTap = [this] { toolkit::pushWithoutWaiting(this, new ViewProfilePage); };
    const QColor &red = toolkit::colors::red;
    // The sign-out row has no subtitle and no widget at its end; its red glyph and red text set it
    // apart from the rows that open a page.
    auto *signOutRow = accounts::listRow(QStringLiteral("ඉවත් වන්න"), {}, nullptr,
                                         toolkit::glyphLabel(QStringLiteral("\u2348"), red, 22), red);
    signOutRow->setObjectName(QStringLiteral("signOut"));
    signOutRow->onTap = [this] {
        toolkit::launch(
            this, [this] { return signOut(); }, QStringLiteral("sign-out"));
    };
    account->content()->addWidget(profileRow);
    account->content()->addWidget(accounts::divider());
    account->content()->addWidget(signOutRow);
    layout->addWidget(account);
    layout->addStretch(1);
    return toolkit::scrollingColumn(column, 800);
}

// Reads in three steps: the timetables, the default named in the user document, then the device's
// preferences. A failure in either of the first two does not stop the rest, so the page leaves the
// spinner and shows what could be read. It runs at the start and again after the timetable screen.
QCoro::Task<> SettingsPage::loadSettingsAndTimetables()
{
    toolkit::Guard guard(this);
    KORVANE_RETURN_IF_GONE(guard);
    loading_ = true;
    rebuild();
    const auto uid = signedInUid();
    // With nobody signed in there is nothing to read from Firestore. The list is shown with the
    // values the fields already have, and the preferences are not read.
    if (!uid) {
        loading_ = false;
        rebuild();
        co_return;
    }
    // The failure is kept and handled after the catch block, so that success and failure pass the
    // same check for a closed page before a message is shown on it.
    std::exception_ptr timetablesFailure;
    try {
        const cloud::QuerySnapshot snapshot =
            co_await cloud::Firestore::instance().collection(paths::timetables(*uid)).get();
        KORVANE_RETURN_IF_GONE(guard);
        // Filled apart and assigned when complete: if one record cannot be read, timetables_ keeps
        // its earlier content and not half a list.
        QList<Timetable> list;
        for (const auto &doc : snapshot.docs)
            list.append(Timetable::fromFirestore(doc));
        timetables_ = list;
    } catch (...) {
        timetablesFailure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (timetablesFailure) {
        // The rest of the page (sign-out included) stays usable.
        qDebug().noquote() << QStringLiteral("Error loading timetables: ") + toolkit::errorText(timetablesFailure);
        toolkit::showFailure(this, QStringLiteral("Failed to load timetables: "), timetablesFailure,
                             {.background = toolkit::colors::red});
    }

    // Stays empty when the document does not exist or its read fails. A failed read is only
    // logged, and the choice is then made with the preferences alone.
    std::optional<QString> documentId;
    try {
        const cloud::DocumentSnapshot doc = co_await userDoc(*uid).get();
        KORVANE_RETURN_IF_GONE(guard);
        if (doc.exists)
            documentId = documentDefaultTimetableId(doc.data.value(QStringLiteral("preferences")));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error loading from Firebase: ") + QString::fromUtf8(e.what());
    }
    KORVANE_RETURN_IF_GONE(guard);
    const Preferences &prefs = Preferences::instance();
    // The namespace is needed: inside the class the plain name finds the member function, which
    // takes no arguments.
    defaultId_ = korvane::defaultTimetableId(documentId, prefs);
    // A key that was never saved counts as on.
    for (const QString &key : reminderKeys())
        switches_[key] = prefs.getBool(key).value_or(true);
    // Each part has its own fallback: a stored hour of 7 without a minute gives 7:00, and nothing
    // stored gives 20:00. Numbers that form no time, such as hour 25, make QTime invalid, and then
    // the whole time becomes 20:00.
    time_ = QTime(int(prefs.getInt(kHourKey).value_or(20)), int(prefs.getInt(kMinuteKey).value_or(0)));
    if (!time_.isValid())
        time_ = QTime(20, 0);
    loading_ = false;
    rebuild();
}

// Saves on the device first, so the choice holds there even when nobody is signed in or the
// document write fails, which is only logged. The id is taken by value because it must last
// through the co_awaits.
QCoro::Task<> SettingsPage::saveDefaultTimetable(QString id)
{
    toolkit::Guard guard(this);
    co_await Preferences::instance().setString(kDefaultTimetableIdKey, id);
    if (const auto uid = signedInUid()) {
        try {
            // Merged, so that the other fields of the user document stay as they are.
            co_await userDoc(*uid).set(defaultTimetableEntry(id), cloud::SetOptions::merge());
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("Error saving to Firebase: ") + QString::fromUtf8(e.what());
        }
    }
    // Checked after both saves and not between them: a page closed meanwhile stops the redraw, not
    // the saving.
    KORVANE_RETURN_IF_GONE(guard);
    defaultId_ = id;
    rebuild();
    toolkit::MessageOptions options;
    options.durationMs = 1000;
    toolkit::showMessage(this, QStringLiteral("සාමාන්ය කාලසටහන ලෙස සුරකිණි!"), options);
}

// Reminder switches are kept on the device; nothing goes to the user document.
QCoro::Task<> SettingsPage::saveReminderPref(QString key, bool value)
{
    co_await Preferences::instance().setBool(key, value);
}

// The field is set before anything else, so a rebuild during the save shows the new value. Only
// the master switch needs the rebuild, because it decides which rows exist; any other row already
// shows what the user set. Nothing of the page is used after the co_await, so no guard is needed.
QCoro::Task<> SettingsPage::setReminder(QString key, bool value)
{
    switches_[key] = value;
    if (key == QLatin1String("reminders_enabled"))
        rebuild();
    co_await saveReminderPref(key, value);
}

// Shows the picked time at once, then saves it on the device and last in the user document. A
// picker closed without a choice changes nothing.
QCoro::Task<> SettingsPage::pickReminderTime()
{
    toolkit::Guard guard(this);
    toolkit::TimePickerOptions options;
    options.initial = time_;
    options.helpText = QStringLiteral("සිහිකැඳවීම් වේලාව තෝරන්න");
    const auto picked = co_await toolkit::pickTime(this, options);
    KORVANE_RETURN_IF_GONE(guard);
    if (!picked)
        co_return;
    time_ = *picked;
    rebuild();
    Preferences &prefs = Preferences::instance();
    co_await prefs.setInt(kHourKey, picked->hour());
    co_await prefs.setInt(kMinuteKey, picked->minute());
    std::exception_ptr failure;
    if (const auto uid = signedInUid()) {
        try {
            // The document receives the hour alone: for 19:45 the device keeps 19 and 45, and the
            // entry is made from 19. If this write fails, the page and the device keep the picked
            // time and the error is shown.
            co_await userDoc(*uid).set(reminderHourEntry(picked->hour()), cloud::SetOptions::merge());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure) {
        qDebug().noquote() << QStringLiteral("Failed to save reminderHour: ") + toolkit::errorText(failure);
        toolkit::showFailure(this, QStringLiteral("අසමත් විය: "), failure, {.background = toolkit::colors::red});
        co_return;
    }
    message(QStringLiteral("සිහිකැඳවීම් වේලාව ") + dates::shortTime(*picked, toolkit::interfaceLocale()) +
                QStringLiteral(" ලෙස සකසන ලදී"),
            toolkit::colors::green);
}

// Goes through permission, token, save and follower in that order, and stops with its own message
// at the first step that does not succeed. Errors without a message of their own end in the outer
// catch and are shown after it.
QCoro::Task<> SettingsPage::refreshPushToken()
{
    toolkit::Guard guard(this);
    const auto uid = signedInUid();
    if (!uid) {
        message(QStringLiteral("පළමුව ඇතුල් වන්න."));
        co_return;
    }
    std::exception_ptr failure;
    try {
        const cloud::NotificationSettings settings = co_await cloud::Messaging::instance().requestPermission();
        KORVANE_RETURN_IF_GONE(guard);
        // Any status other than authorized ends here, before a token is asked for.
        if (settings.authorizationStatus != cloud::AuthorizationStatus::authorized) {
            message(QStringLiteral("නෝටිෆිකේෂන් අනුමත කර නොමැත."));
            co_return;
        }
        // The retries are made inside this call. It turns failed attempts into an empty result, so
        // a missing token is told by the value and not by an exception.
        const std::optional<QString> token = co_await accounts::requestPushToken();
        KORVANE_RETURN_IF_GONE(guard);
        if (!token) {
            message(QStringLiteral("නෝටිෆිකේෂන් ටෝකනය ලබා ගැනීමට අසමත් විය. කරුණාකර අවසර පරීක්ෂා කරන්න."),
                    toolkit::colors::orange);
            co_return;
        }
        // The save has its own try block, so that a failed write gets its own message and does not
        // reach the outer catch. The follower is then not started either.
        bool saved = true;
        try {
            co_await userDoc(*uid).set(pushTokenEntry(*token), cloud::SetOptions::merge());
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("Failed to save token to Firestore: ") + QString::fromUtf8(e.what());
            saved = false;
        }
        KORVANE_RETURN_IF_GONE(guard);
        if (!saved) {
            message(QStringLiteral("නෝටිෆිකේෂන් ටෝකනය සුරැකීමට අසමත් විය. කරුණාකර නැවත උත්සාහ කරන්න."), toolkit::colors::orange);
            co_return;
        }
        // One follower for the program, replaced here and ended at sign-out.
        accounts::PushTokenFollower::instance().follow(*uid);
        message(QStringLiteral("නෝටිෆිකේෂන් දැනුම්දීම් සාර්ථකව යාවත්කාලීන කරන ලදි!"), toolkit::colors::green);
    } catch (...) {
        failure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure)
        toolkit::showFailure(this, QStringLiteral("නෝටිෆිකේෂන් ටෝකනය යාවත්කාලීන කිරීමට අසමත් විය: "), failure);
}

// Asks first, and does nothing unless the answer is yes. After a successful sign-out this method
// leads nowhere itself; it neither closes the page nor opens another.
QCoro::Task<> SettingsPage::signOut()
{
    toolkit::Guard guard(this);
    const bool yes =
        co_await toolkit::confirm(this, QStringLiteral("ඉවත් වීමට අවශ්යද?"), QStringLiteral("ඔබට ඇත්තටම ඉවත් වීමට අවශ්යද?"),
                                  QStringLiteral("අවලංගු කරන්න"), QStringLiteral("ඉවත් වන්න"));
    KORVANE_RETURN_IF_GONE(guard);
    if (!yes)
        co_return;
    // Stopped before the sign-out, so that a token refreshed during it is not written into the
    // document of the teacher who is leaving.
    accounts::PushTokenFollower::instance().stop();
    try {
        co_await cloud::Auth::instance().signOut();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Sign-out failed: ") + QString::fromUtf8(e.what());
        if (guard)
            toolkit::showFailure(this, QStringLiteral("අසමත් විය: "), e);
    }
}

// The clicked button is already checked when this runs. After an error the list is therefore built
// again, which checks the language still in use. When switchLanguage() gives false, the page is
// left as it is.
QCoro::Task<> SettingsPage::changeLanguage(QString code)
{
    toolkit::Guard guard(this);
    try {
        if (!co_await app_root::switchLanguage(this, code))
            co_return;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Language change failed: ") + QString::fromUtf8(e.what());
    }
    KORVANE_RETURN_IF_GONE(guard);
    rebuild();
}

}  // namespace korvane
