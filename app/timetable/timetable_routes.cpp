// The timetable area's screens and dialogs in the route registry.
#include "main/routes.h"
#include "timetable/full_timetable_view_page.h"
#include "timetable/home_page.h"
#include "timetable/manage_timetables_page.h"
#include "timetable/select_slots_dialog.h"
#include "timetable/select_timetable_dialog.h"
#include "timetable/timetable_settings_page.h"

namespace korvane::timetable {

// Maps each route key to a lambda that makes the widget. A lambda makes a new one on every call
// and keeps no pointer to it, so ownership passes to the caller.
void registerRoutes()
{
    using routes::Args;
    routes::registerScreen(routes::kHome, [](const Args &) { return new HomePage; });
    // The argument names and the types in args.value have to agree with what the code opening the
    // route puts in; the names are plain strings, so the compiler cannot notice a mismatch.
    routes::registerScreen(routes::kFullTimetableView, [](const Args &args) {
        return new FullTimetableViewPage(args.value<std::optional<Timetable>>(QStringLiteral("defaultTimetable")),
                                         args.value<QList<Timetable>>(QStringLiteral("timetables")));
    });
    // No timetable is passed, so this route opens the page for a new timetable.
    routes::registerScreen(routes::kTimetableSettings, [](const Args &) { return new TimetableSettingsPage(); });
    routes::registerScreen(routes::kManageTimetables, [](const Args &) { return new ManageTimetablesPage(); });
    routes::registerDialog(routes::kSelectTimetableDialog, [](const Args &args) {
        return new SelectTimetableDialog(args.value<QList<Timetable>>(QStringLiteral("timetables")));
    });
    routes::registerDialog(routes::kSelectSlotsDialog, [](const Args &args) {
        return new SelectSlotsDialog(args.value<QList<TimetableEntry>>(QStringLiteral("entries")),
                                     args.value<QList<TimetableEntry>>(QStringLiteral("selected")));
    });
}

}  // namespace korvane::timetable
