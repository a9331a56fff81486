#pragma once
// The dashboard's clock: the local date and time that every computation of the
// home screen reads. Tests set a clock of their own.

#include <QDateTime>

#include <functional>

namespace korvane::homeclock {

// The current local date and time.
QDateTime now();
// Replaces the clock; an empty function restores the system's.
void set(std::function<QDateTime()> clock);

}  // namespace korvane::homeclock
