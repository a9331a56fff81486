#pragma once
// The two selectors of the working-days screens: the academic calendar (or the
// year as text without calendars) and the timetable (or "කාලසටහනක් නැත").

#include <QWidget>

namespace korvane {

class WorkingDaysState;

QWidget *buildWorkingDaysFilterBar(WorkingDaysState *state);

}  // namespace korvane
