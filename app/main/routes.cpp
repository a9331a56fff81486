/*
 * Keeps named factories for screens, dialogs and widgets in one shared registry and turns a route
 * name into the built object. Registration has to come before a route is used, or the caller gets
 * the fallback: a placeholder screen, an empty dialog result or a blank widget. The calls that
 * open, show or replace a screen first look for the navigator holding the calling widget, then
 * build through the same lookup; a dialog goes to the modal helper instead.
 */
#include "main/routes.h"

#include "main/records/staff_community_records.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"
#include "toolkit/placeholder.h"

#include <QDebug>
#include <QVariant>

namespace korvane::routes {

namespace {

// One table per kind, so the same name can stand for a screen and a dialog without a clash.
struct Registry {
    QHash<QString, ScreenFactory> screens;
    QHash<QString, DialogFactory> dialogs;
    QHash<QString, WidgetFactory> widgets;
};

Registry &registry()
{
    // Built on the first call, so a registration made during static initialisation finds it ready.
    // Access takes no lock.
    static Registry r;
    return r;
}

// The titles of the screens that are not built yet.
QString placeholderTitle(const QString &name, const Args &args)
{
    static const QHash<QString, QString> titles{
        {kPerformanceAnalytics, QStringLiteral("ස්වයං කාර්යය දර්ශකය")},
        {kTeachingSummary, QStringLiteral("ඉගැන්වීම් සාරාංශය")},
        {kLeaveReport, QStringLiteral("නිවාඩු වාර්තාව")},
        {kCoveringLessons, QStringLiteral("ආවරණ පාඩම්")},
        {kStudentAssessment, QStringLiteral("ශිෂ්ය ඇගයීම")},
        {kAppointmentsResponsibilities, QStringLiteral("පත්වීම් සහ වගකීම්")},
        {kNewsNotifications, QStringLiteral("ප්රවෘත්ති සහ නිවේදන")},
        {kTeachersCommunity, QStringLiteral("ගුරු ප්රජාව")},
        {kResourceBank, QStringLiteral("සම්පත් බැංකුව")},
        {kMarketplace, QStringLiteral("වෙලඳපොළ")},
        {kMyDownloads, QStringLiteral("My Downloads")},
    };
    // This title comes from the argument; an absent "item", or one of another type, gives the
    // title of a default MarketplaceItem.
    if (name == kMaterialDetail)
        return args.value<MarketplaceItem>(QStringLiteral("item")).title;
    return titles.value(name, name);
}

// The plain arguments as a QVariant; none for other types.
std::optional<QVariant> plainValue(const std::any &value)
{
    // any_cast matches the exact stored type without converting, so int and qint64 need separate
    // tests, and an optional<QString> ends as none.
    if (const auto *v = std::any_cast<int>(&value))
        return QVariant(*v);
    if (const auto *v = std::any_cast<qint64>(&value))
        return QVariant(*v);
    if (const auto *v = std::any_cast<bool>(&value))
        return QVariant(*v);
    if (const auto *v = std::any_cast<double>(&value))
        return QVariant(*v);
    if (const auto *v = std::any_cast<QString>(&value))
        return QVariant(*v);
    return std::nullopt;
}

toolkit::Screen *placeholder(const QString &name, const Args &args)
{
    auto *page = new toolkit::PlaceholderPage(placeholderTitle(name, args));
    // The keys come from these same arguments, so find() cannot return null here.
    for (const QString &key : args.keys())
        if (const auto value = plainValue(*args.find(key)))
            page->setProperty(key.toUtf8().constData(), *value);
    return page;
}

}  // namespace

Args::Args(std::initializer_list<std::pair<QString, std::any>> values)
{
    // A repeated key keeps its last value: "tab" 0 followed by "tab" 1 leaves 1.
    for (const auto &[key, value] : values)
        values_.insert(key, value);
}

Args &Args::set(const QString &key, std::any value)
{
    values_.insert(key, std::move(value));
    return *this;
}

const std::any *Args::find(const QString &key) const
{
    const auto it = values_.constFind(key);
    // Points into the hash, so the pointer holds only until the arguments are changed or
    // destroyed.
    return it == values_.constEnd() ? nullptr : &*it;
}

void registerScreen(const QString &name, ScreenFactory make) { registry().screens.insert(name, std::move(make)); }

void registerDialog(const QString &name, DialogFactory make) { registry().dialogs.insert(name, std::move(make)); }

void registerWidget(const QString &name, WidgetFactory make) { registry().widgets.insert(name, std::move(make)); }

bool hasScreen(const QString &name) { return registry().screens.contains(name); }

bool hasDialog(const QString &name) { return registry().dialogs.contains(name); }

bool hasWidget(const QString &name) { return registry().widgets.contains(name); }

void clear() { registry() = {}; }

toolkit::Screen *screen(const QString &name, const Args &args)
{
    const auto it = registry().screens.constFind(name);
    // A factory that returns null leads to the placeholder as well.
    if (it != registry().screens.constEnd())
        if (toolkit::Screen *made = (*it)(args))
            return made;
    return placeholder(name, args);
}

QCoro::Task<std::any> open(QWidget *from, QString name, Args args)
{
    toolkit::Navigator *nav = toolkit::navigatorOf(from);
    // Checked before screen() runs, so without a navigator no screen is built and left without a
    // place.
    if (!nav)
        co_return std::any{};
    co_return co_await nav->push(screen(name, args));
}

void show(QWidget *from, const QString &name, const Args &args)
{
    if (toolkit::navigatorOf(from))
        toolkit::pushWithoutWaiting(from, screen(name, args));
}

void replace(QWidget *from, const QString &name, const Args &args)
{
    toolkit::Navigator *nav = toolkit::navigatorOf(from);
    if (!nav)
        return;
    auto task = nav->replace(screen(name, args), toolkit::Screen::of(from));
    Q_UNUSED(task);  // the replaced screen's caller gets its result
}

QCoro::Task<std::any> showDialog(QWidget *from, QString name, Args args)
{
    const auto it = registry().dialogs.constFind(name);
    if (it == registry().dialogs.constEnd()) {
        qWarning().noquote() << QStringLiteral("No dialog is registered as ") + name;
        co_return std::any{};
    }
    toolkit::Modal *dialog = (*it)(args);
    // A null dialog gives the same empty result as a dismissed one, without the warning above.
    if (!dialog)
        co_return std::any{};
    co_return co_await toolkit::showModal(from, dialog);
}

QWidget *embed(const QString &name, const Args &args)
{
    const auto it = registry().widgets.constFind(name);
    if (it != registry().widgets.constEnd())
        if (QWidget *made = (*it)(args))
            return made;
    // Has no parent: the caller must place it or delete it.
    return new QWidget;
}

}  // namespace korvane::routes
