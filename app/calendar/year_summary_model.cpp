/*
 * Walks the rule's year day by day and puts each day in at most one class: non-working weekday,
 * holiday, vacation or working day. The tests run in that order and the first match wins, so a
 * holiday on a non-working weekday adds nothing to the holidays. The two name functions at the end
 * turn a weekday number or a school-day name into Sinhala.
 */
#include "calendar/year_summary_model.h"

namespace korvane {

YearSummary yearSummary(const YearCalendarInputs &inputs)
{
    const WorkingDayInputs &rule = inputs.rule;
    YearSummary s;
    for (const TermDays &t : rule.terms)
        s.terms.append(TermSummary{t.name, 0, {}});

    const DayNumber last = lastDayOfYear(rule.year);
    for (DayNumber d = firstDayOfYear(rule.year); d <= last; ++d) {
        ++s.totalDays;
        const int weekday = weekdayOf(d);
        if (!rule.weekdays.contains(weekday)) {
            ++s.nonWorkingWeekdays;
            continue;
        }
        if (rule.userHolidays.contains(d) || rule.publicHolidays.contains(d)) {
            ++s.holidays;
            continue;
        }
        if (inAnySpan(rule.vacations, d)) {
            ++s.vacationDays;
            continue;
        }
        const TermDays *term = termOfDay(rule.terms, d);
        // A day outside the terms or in a break adds to totalDays only, so the four classes need
        // not sum to it.
        if (!term || inBreak(*term, d))
            continue;
        ++s.workingDays;
        // s.terms was filled in the order of rule.terms, so the pointer's offset in that list is
        // also the index of its summary.
        TermSummary &ts = s.terms[term - rule.terms.constData()];
        ++ts.total;
        ++ts.perWeekday[weekday];
        if (inAnySpan(inputs.leaves, d))
            ++s.leaveDays;
    }
    return s;
}

QString weekdaySi(int weekday)
{
    static const QStringList names = {
        QStringLiteral("සඳුදා"),   QStringLiteral("අඟහරුවාදා"), QStringLiteral("බදාදා"), QStringLiteral("බ්රහස්පතින්දා"),
        QStringLiteral("සිකුරාදා"), QStringLiteral("සෙනසුරාදා"), QStringLiteral("ඉරිදා"),
    };
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : QString();
}

QString shortSchoolDaySi(const QString &schoolDay)
{
    static const QStringList names = {
        QStringLiteral("සඳු"), QStringLiteral("අඟ"),  QStringLiteral("බදා"), QStringLiteral("බ්රහ"),
        QStringLiteral("සිකු"), QStringLiteral("සෙන"), QStringLiteral("ඉරි"),
    };
    const int n = weekdayNumberOfName(schoolDay);
    // The number 1 picks the first entry; 0 hands the given name back.
    return n ? names[n - 1] : schoolDay;
}

}  // namespace korvane
