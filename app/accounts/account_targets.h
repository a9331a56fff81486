#pragma once
// The screens of other areas that the account screens open. Screens that are
// not built yet stand in as plain screens with their title.

#include "toolkit/navigator.h"

namespace korvane {
struct MarketplaceItem;
}

namespace korvane::accounts {

toolkit::Screen *newHomePage();
// The academic calendar editor for a new calendar.
toolkit::Screen *newAcademicCalendarEditor();
toolkit::Screen *newAcademicCalendarList();
// The timetable editor for a new timetable.
toolkit::Screen *newTimetableEditor();
toolkit::Screen *newTimetableList();
toolkit::Screen *newWorkingDaysSummary();
toolkit::Screen *newTermPlanList();
toolkit::Screen *newScheduleList();
// Today's report, without a profile.
toolkit::Screen *newDailyReport();
toolkit::Screen *newPerformanceAnalytics();
toolkit::Screen *newTeachersCommunity(int initialTab);
toolkit::Screen *newResourceBank();
toolkit::Screen *newMaterialDetail(const MarketplaceItem &item);

// Pushes the screen and waits until it closes; its result is dropped.
QCoro::Task<> pushAndWait(QWidget *from, toolkit::Screen *screen);
// The screen takes the place of `from`'s screen (inside the authentication
// gate when that holds it, so the gate stays beneath).
void replaceWith(QWidget *from, toolkit::Screen *screen);

}  // namespace korvane::accounts
