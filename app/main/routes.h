#pragma once
// The route registry: screens, dialogs and embedded widgets of every area,
// found by name. The program's shell registers each area's screens at
// start-up (main/app_routes.cpp); an area opens another area's screen only by
// its name, so no area links another. A name with no registration yet gives
// the one shared placeholder screen (its title from route_names.h).
//
//   co_await routes::open(this, routes::kFullTimetable, {{"timetables", list}});
//   std::any picked = co_await routes::showDialog(this, routes::kSelectTimetableDialog, {{"timetables", list}});
//   QWidget *preview = routes::embed(routes::kDailyReportPreview, {{"date", day}});

#include "main/route_names.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QWidget;

namespace korvane::toolkit {
class Modal;
class Screen;
}  // namespace korvane::toolkit

namespace korvane::routes {

// The arguments of a route: named values of any type.
class Args {
public:
    Args() = default;
    Args(std::initializer_list<std::pair<QString, std::any>> values);

    Args &set(const QString &key, std::any value);
    bool contains(const QString &key) const { return values_.contains(key); }
    QStringList keys() const { return values_.keys(); }
    const std::any *find(const QString &key) const;

    // The value under the key; none when it is absent or of another type.
    template <typename T>
    std::optional<T> get(const QString &key) const
    {
        if (const std::any *value = find(key))
            if (const T *typed = std::any_cast<T>(value))
                return *typed;
        return std::nullopt;
    }
    template <typename T>
    T value(const QString &key, T fallback = T()) const
    {
        return get<T>(key).value_or(std::move(fallback));
    }

private:
    QHash<QString, std::any> values_;
};

using ScreenFactory = std::function<toolkit::Screen *(const Args &args)>;
using DialogFactory = std::function<toolkit::Modal *(const Args &args)>;
using WidgetFactory = std::function<QWidget *(const Args &args)>;

// Registration (the shell at start-up; tests that need a screen). A second
// registration of a name replaces the first.
void registerScreen(const QString &name, ScreenFactory make);
void registerDialog(const QString &name, DialogFactory make);
void registerWidget(const QString &name, WidgetFactory make);
bool hasScreen(const QString &name);
bool hasDialog(const QString &name);
bool hasWidget(const QString &name);
// Forgets every registration.
void clear();

// (a) Screens. The screen of the name, or the placeholder screen titled as
// route_names.h says (the name itself when it says nothing); the
// placeholder keeps each text, number or flag argument as a property of that
// name, so a test sees what it was opened with.
toolkit::Screen *screen(const QString &name, const Args &args = {});
// Pushes the screen on the navigator that holds `from` and completes with
// the result it was popped with (empty when none, or when there is no navigator).
QCoro::Task<std::any> open(QWidget *from, QString name, Args args = {});
template <typename T>
QCoro::Task<std::optional<T>> openFor(QWidget *from, QString name, Args args = {})
{
    const std::any result = co_await open(from, std::move(name), std::move(args));
    if (const T *typed = std::any_cast<T>(&result))
        co_return *typed;
    co_return std::nullopt;
}
// Pushes the screen without waiting for its return.
void show(QWidget *from, const QString &name, const Args &args = {});
// The screen takes the place of `from`'s screen (inside the authentication
// gate when that holds it, so the gate stays beneath).
void replace(QWidget *from, const QString &name, const Args &args = {});

// (b) Dialogs: shown over the view that holds `from`; completes with the
// dialog's result (empty when dismissed, and at once for a name that has no
// dialog registered).
QCoro::Task<std::any> showDialog(QWidget *from, QString name, Args args = {});
template <typename T>
QCoro::Task<std::optional<T>> showDialogFor(QWidget *from, QString name, Args args = {})
{
    const std::any result = co_await showDialog(from, std::move(name), std::move(args));
    if (const T *typed = std::any_cast<T>(&result))
        co_return *typed;
    co_return std::nullopt;
}

// (c) Embedded widgets: the widget of the name for the caller to place; an
// empty widget while none is registered.
QWidget *embed(const QString &name, const Args &args = {});

}  // namespace korvane::routes
