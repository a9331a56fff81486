// The calendar area's screens in the route registry.
#include "calendar/academic_calendar_list_page.h"
#include "calendar/edit_academic_calendar_page.h"
#include "calendar/working_days_summary_page.h"
#include "calendar/year_calendar_page.h"
#include "main/routes.h"

namespace korvane::calendar {

// Hands the registry one factory for each calendar route, so a page is created when its factory
// runs and not at registration. None of these factories reads the route's arguments.
void registerRoutes()
{
    using routes::Args;
    routes::registerScreen(routes::kYearCalendar, [](const Args &) { return new YearCalendarPage; });
    routes::registerScreen(routes::kWorkingDaysSummary, [](const Args &) { return new WorkingDaysSummaryPage; });
    // The page takes an optional calendar, and this route gives it none.
    routes::registerScreen(routes::kEditAcademicCalendar,
                           [](const Args &) { return new EditAcademicCalendarPage(std::nullopt); });
    routes::registerScreen(routes::kAcademicCalendarList, [](const Args &) { return new AcademicCalendarListPage; });
}

}  // namespace korvane::calendar
