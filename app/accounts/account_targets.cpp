/*
 * Creates screens for other areas without exposing their classes to the caller, and moves to them
 * through the navigator found from a widget. The factories return a new screen without a parent,
 * so the caller owns it until it is handed to pushAndWait() or replaceWith(). Those two delete it
 * themselves when there is no navigator.
 */
#include "accounts/account_targets.h"

#include "calendar/academic_calendar_editor.h"
#include "calendar/academic_calendar_list_page.h"
#include "calendar/working_days_summary_page.h"
#include "main/records/staff_community_records.h"
#include "planning/my_user_plans_page.h"
#include "timetable/home_page.h"
#include "timetable/manage_timetables_page.h"
#include "timetable/placeholder_page.h"
#include "timetable/timetable_settings_page.h"

namespace korvane::accounts {

namespace {
toolkit::Screen *placeholder(const QString &title) { return new PlaceholderPage(title); }
}  // namespace

toolkit::Screen *newHomePage() { return new HomePage; }
toolkit::Screen *newAcademicCalendarEditor() { return new EditAcademicCalendarPage(std::nullopt); }
toolkit::Screen *newAcademicCalendarList() { return new AcademicCalendarListPage; }
toolkit::Screen *newTimetableEditor() { return new TimetableSettingsPage(); }
toolkit::Screen *newTimetableList() { return new ManageTimetablesPage(); }
toolkit::Screen *newWorkingDaysSummary() { return new WorkingDaysSummaryPage(); }
toolkit::Screen *newTermPlanList() { return new MyUserPlansPage; }
toolkit::Screen *newScheduleList() { return placeholder(QStringLiteral("මගේ වාර සැලැස්ම්")); }
toolkit::Screen *newDailyReport() { return placeholder(QStringLiteral("දින සටහන")); }
toolkit::Screen *newPerformanceAnalytics() { return placeholder(QStringLiteral("ස්වයං කාර්යය දර්ශකය")); }
toolkit::Screen *newTeachersCommunity(int initialTab)
{
    auto *page = placeholder(QStringLiteral("ගුරු ප්රජාව"));
    page->setProperty("initialTab", initialTab);
    return page;
}
toolkit::Screen *newResourceBank() { return placeholder(QStringLiteral("සම්පත් බැංකුව")); }
toolkit::Screen *newMaterialDetail(const MarketplaceItem &item) { return placeholder(item.title); }

// Takes over the screen in both cases. Without a navigator the screen is deleted and the wait ends
// at once, so the caller must not use the pointer afterwards.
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
    // The result of replace() is not awaited, so this function returns without waiting for the new
    // screen to close.
    auto task = nav->replace(screen, toolkit::Screen::of(from));
    Q_UNUSED(task);
}

}  // namespace korvane::accounts
