#include "timetable/daily_reminders.h"

#include "services/preferences.h"
#include "toolkit/error.h"
#include "toolkit/palette.h"

#include <QDebug>

namespace korvane {

ReminderSwitches ReminderSwitches::read(const Preferences &preferences)
{
    auto on = [&](const char *key) { return preferences.getBool(QString::fromLatin1(key)).value_or(true); };
    ReminderSwitches s;
    s.enabled = on("reminders_enabled");
    s.timetable = on("reminder_timetable");
    s.calendar = on("reminder_calendar");
    s.termPlan = on("reminder_termplan");
    s.marketplace = on("reminder_marketplace");
    s.tip = on("reminder_tip");
    return s;
}

namespace {

ReminderItem timetableReminder()
{
    return {toolkit::Icon::Clock,
            toolkit::colors::gold,
            QStringLiteral("කාල සටහන සකසා නැත"),
            QStringLiteral("ඔබ තවමත් කාල සටහන සකසා ගෙන නැත. ඔබේ කාල සටහන නිවැරදිව සකසා ගන්න."),
            QStringLiteral("කාල සටහන සකසන්න"),
            {}};
}

ReminderItem calendarReminder()
{
    return {toolkit::Icon::Calendar,
            toolkit::colors::primary,
            QStringLiteral("අධ්යයන වර්ෂය සකසා නැත"),
            QStringLiteral("ඔබේ අධ්යයන වර්ෂය නිවැරදිව සකසාගෙන නැත. එය සකසාගන්න."),
            QStringLiteral("දැන් සකසන්න"),
            {}};
}

ReminderItem termPlanReminder()
{
    return {toolkit::Icon::Book,
            toolkit::colors::tertiary,
            QStringLiteral("කාර්ය සැලසුම් සාදා නැත"),
            QStringLiteral("ඔබේ වාර සටහනට ගැළපෙන කාර්ය සැලසුම් (Term Plans) සාදා ඔබේ Schedule සකසා ගන්න."),
            QStringLiteral("Term Plan සාදන්න"),
            {}};
}

ReminderItem marketplaceReminder()
{
    return {toolkit::Icon::Store,
            toolkit::colors::pink,
            QStringLiteral("ඉගෙනුම් ද්රව්ය සාදා ආදායම් ලබා ගන්න"),
            QStringLiteral("ඉගෙනුම් ද්රව්ය සාදා Marketplace හි බෙදාගන්න. ඔබේ ද්රව්ය විකිණෙන සෑම අවස්ථාවකම ඔබට ආදායමක් ලැබේ!"),
            QStringLiteral("Marketplace බලන්න"),
            {}};
}

ReminderItem tipReminder(const QDate &today)
{
    return {toolkit::Icon::LightBulb,
            toolkit::colors::secondary,
            QStringLiteral("දිනේ ආශ්රාව"),
            tipOfDay(today.day()),
            std::nullopt,
            {}};
}

}  // namespace

namespace {

// Whether the step is still to do; a failing check is logged and shows no reminder.
QCoro::Task<bool> stillToDo(std::function<QCoro::Task<bool>()> probe)
{
    try {
        const bool done = co_await probe();
        co_return !done;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Reminder check error: ") + toolkit::errorText(std::current_exception());
    }
    co_return false;
}

}  // namespace

QCoro::Task<QList<ReminderItem>> gatherReminders(ReminderSwitches switches, ReminderProbes probes, QDate today)
{
    QList<ReminderItem> items;
    if (switches.timetable) {
        const bool due = co_await stillToDo(probes.hasTimetable);
        if (due)
            items.append(timetableReminder());
    }
    if (switches.calendar) {
        const bool due = co_await stillToDo(probes.hasCalendar);
        if (due)
            items.append(calendarReminder());
    }
    if (switches.termPlan) {
        const bool due = co_await stillToDo(probes.hasTermPlan);
        if (due)
            items.append(termPlanReminder());
    }
    if (switches.marketplace) {
        const bool due = co_await stillToDo(probes.hasMaterial);
        if (due)
            items.append(marketplaceReminder());
    }
    if (switches.tip)
        items.append(tipReminder(today));
    co_return items;
}

QString tipOfDay(int dayOfMonth)
{
    static const QStringList tips{
        QStringLiteral("හොඳ ගුරුවරයෙකු ශිෂ්යයාගේ ජීවිතය වෙනස් කළ හැකිය. ✨"),
        QStringLiteral("සෑම දිනකම ඔබේ වාර්තාවල් යාවත්කාලීන කිරීමෙන් ඔබේ කාර්ය සාධනය ඉහළ නංවා ගන්න. 📊"),
        QStringLiteral("ඔබේ ශිෂ්යයන් ගැන සිතන්න — ඔවුන්ගේ ජයග්රහණය ඔබේ ජයග්රහණයයි. 🏆"),
        QStringLiteral("නවීන ඉගෙනුම් ද්රව්ය භාවිතයෙන් පාඩම් රසවත් කරන්න. 📚"),
        QStringLiteral("ඉලක්ක සෑදීම, ක්රියාත්මක කිරීම, ප්රතිඵල ලබා ගැනීම — ZVK ඔබ සමඟ ඇත. 🎯"),
    };
    return tips[((dayOfMonth % 5) + 5) % 5];
}

QString dayGreeting(const std::optional<UserProfile> &profile, int hour)
{
    QString name = QStringLiteral("ගුරුතුමා");
    if (profile && profile->fullName)
        name = *profile->fullName;
    else if (profile && profile->userName)
        name = *profile->userName;
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    const QString first = blank < 0 ? name : name.left(blank);
    if (hour < 12)
        return QStringLiteral("සුභ උදෑසනක් ") + first + QLatin1Char('!');
    if (hour > 16)
        return QStringLiteral("සුභ සන්ධ්යාවක් ") + first + QLatin1Char('!');
    return QStringLiteral("සුභ දහවලක් ") + first + QLatin1Char('!');
}

QString dayGreetingEmoji(int hour)
{
    if (hour < 12)
        return QStringLiteral("🌅");
    if (hour > 16)
        return QStringLiteral("🌙");
    return QStringLiteral("☀️");
}

QString reminderDateKey(const QString &uid) { return QStringLiteral("dailyReminderDate_") + uid; }

}  // namespace korvane
