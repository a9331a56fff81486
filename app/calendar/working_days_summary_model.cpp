/*
 * Turns the working days into counts per weekday, month and term, and counts into the scale,
 * heights, colours and texts that show them. The functions keep no state; countScale() supplies
 * the scale that monthBarHeight() divides by.
 */
#include "calendar/working_days_summary_model.h"
#include "toolkit/palette.h"

#include <algorithm>

namespace korvane {

std::array<int, 8> weekdayCounts(const std::vector<DayNumber> &days)
{
    std::array<int, 8> counts{};
    for (DayNumber d : days)
        ++counts[weekdayOf(d)];
    return counts;
}

std::array<int, 13> monthlyCounts(const std::vector<DayNumber> &days)
{
    std::array<int, 13> counts{};
    for (DayNumber d : days)
        ++counts[dateOf(d).month()];
    return counts;
}

// Entering the terms first keeps their order and gives a term without days a 0. Terms of the same
// name share one entry; days outside the terms aren't counted.
QList<std::pair<QString, int>> termCounts(const std::vector<DayNumber> &days, const QList<TermDays> &terms)
{
    QList<std::pair<QString, int>> counts;
    const auto slotOf = [&](const QString &name) -> int & {
        for (auto &entry : counts)
            if (entry.first == name)
                return entry.second;
        counts.append({name, 0});
        return counts.last().second;
    };
    for (const TermDays &t : terms)
        slotOf(t.name);
    for (DayNumber d : days)
        if (const TermDays *t = termOfDay(terms, d))
            ++slotOf(t->name);
    return counts;
}

int countScale(const int *first, const int *last)
{
    const int largest = first == last ? 0 : *std::max_element(first, last);
    // At least 1, so a year without days causes no division by zero.
    return std::clamp(largest, 1, 999);
}

// With a scale of 22, a count of 11 gives 50 and a count of 0 the minimum of 4.
double monthBarHeight(int count, int scale) { return std::clamp(double(count) / scale * 100.0, 4.0, 100.0); }

QColor monthBarColour(int monthIndex, int count)
{
    if (count == 0)
        return toolkit::colors::grey700;
    // Hues lie 30 degrees apart: index 3, April, gets 90.
    return QColor::fromHslF(float((monthIndex * 30) % 360) / 360.0f, 0.7f, 0.55f);
}

double termShare(int count, int total) { return total > 0 ? double(count) / total : 0.0; }

QString percentText(double share) { return QString::number(share * 100.0, 'f', 1) + QLatin1Char('%'); }

}  // namespace korvane
