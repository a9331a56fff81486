#pragma once
// Counts of the working-days summary: per weekday, per month and per term, and
// the scales and colours of its bars.

#include "main/working_day_rule.h"

#include <QColor>

#include <array>
#include <utility>

namespace korvane {

// Index 1 .. 7 (weekday) or 1 .. 12 (month); index 0 unused.
std::array<int, 8> weekdayCounts(const std::vector<DayNumber> &days);
std::array<int, 13> monthlyCounts(const std::vector<DayNumber> &days);
// Every term name of the terms, first place kept for a repeated name, each with
// the days whose first holding term carries that name.
QList<std::pair<QString, int>> termCounts(const std::vector<DayNumber> &days, const QList<TermDays> &terms);

// The largest count, held between 1 and 999.
int countScale(const int *first, const int *last);
// A month bar's height in chart units (the chart is 140 high): between 4 and 100.
double monthBarHeight(int count, int scale);
QColor monthBarColour(int monthIndex, int count);
// A term's share of all working days, 0 without any.
double termShare(int count, int total);
// "42.9%"
QString percentText(double share);

}  // namespace korvane
