#include "accounts/account_targets.h"

#include "calendar/calendar_screen_helpers.h"
#include "calendar/working_days_summary_page.h"
#include "main/records/staff_community_records.h"
#include "timetable/manage_timetables_page.h"
#include "timetable/timetable_settings_page.h"

namespace korvane::accounts {

toolkit::Screen *newHomePage() { return makePlaceholderScreen(QStringLiteral("Korvane Index")); }
toolkit::Screen *newAcademicCalendarEditor() { return makePlaceholderScreen(QStringLiteral("නව අධ්යයන වර්ෂය")); }
toolkit::Screen *newAcademicCalendarList() { return makePlaceholderScreen(QStringLiteral("අධ්යයන වර්ෂ")); }
toolkit::Screen *newTimetableEditor() { return new TimetableSettingsPage(); }
toolkit::Screen *newTimetableList() { return new ManageTimetablesPage(); }
toolkit::Screen *newWorkingDaysSummary() { return new WorkingDaysSummaryPage(); }
toolkit::Screen *newTermPlanList() { return makePlaceholderScreen(QStringLiteral("වාර සැලසුම් කළමණාකරනය")); }
toolkit::Screen *newScheduleList() { return makePlaceholderScreen(QStringLiteral("My Schedules")); }
toolkit::Screen *newDailyReport() { return makePlaceholderScreen(QStringLiteral("Daily Report")); }
toolkit::Screen *newPerformanceAnalytics() { return makePlaceholderScreen(QStringLiteral("ස්වයං කාර්යය දර්ශකය")); }
toolkit::Screen *newTeachersCommunity(int) { return makePlaceholderScreen(QStringLiteral("ZVK AI සහායක")); }
toolkit::Screen *newResourceBank() { return makePlaceholderScreen(QStringLiteral("Resource Bank")); }
toolkit::Screen *newMaterialDetail(const MarketplaceItem &item) { return makePlaceholderScreen(item.title); }

QCoro::Task<> pushAndWait(QWidget *from, toolkit::Screen *screen)
{
    toolkit::Navigator *nav = toolkit::navigatorOf(from);
    if (!nav) {
        delete screen;
        co_return;
    }
    co_await nav->push(screen);
}

void replaceWith(QWidget *from, toolkit::Screen *screen)
{
    toolkit::Navigator *nav = toolkit::navigatorOf(from);
    if (!nav) {
        delete screen;
        return;
    }
    auto task = nav->replace(screen, toolkit::Screen::of(from));
    Q_UNUSED(task);
}

}  // namespace korvane::accounts
