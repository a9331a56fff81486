/*
 * Converts between dates and day numbers and decides which days of a year are worked. A day must
 * pass the weekday, term, break, holiday and vacation checks in turn, and the year's list is made
 * by putting its days through that same test. The functions here keep no state between calls
 * beyond a constant table of names.
 */
#include "main/working_day_rule.h"

#include <QTimeZone>

namespace korvane {

namespace {

// Subtracting this makes 1970-01-01 day 0 and 1970-01-02, Julian day 2440589, day 1.
constexpr qint64 kJulianDayOfEpoch = 2440588;

const QStringList &weekdayNames()
{
    static const QStringList names = {
        QStringLiteral("Monday"), QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
        QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Sunday"),
    };
    return names;
}

}  // namespace

DayNumber dayNumberOf(const QDate &date) { return static_cast<DayNumber>(date.toJulianDay() - kJulianDayOfEpoch); }

DayNumber dayNumberOf(const QDateTime &dateTime) { return dayNumberOf(dateTime.date()); }

QDate dateOf(DayNumber day) { return QDate::fromJulianDay(day + kJulianDayOfEpoch); }

QDateTime dayKeyOf(DayNumber day) { return QDateTime::fromMSecsSinceEpoch(qint64(day) * kMsPerDay, QTimeZone::utc()); }

WorkingWeekdays::WorkingWeekdays(std::initializer_list<int> weekdays)
{
    for (int d : weekdays)
        add(d);
}

WorkingWeekdays WorkingWeekdays::fromSchoolDays(const QStringList &schoolDays)
{
    WorkingWeekdays out;
    // An unknown name becomes 0, which add() ignores.
    for (const QString &name : schoolDays)
        out.add(weekdayNumberOfName(name));
    return out;
}

void WorkingWeekdays::add(int weekday)
{
    // Refusing duplicates here keeps the list and the mask describing the same set.
    if (weekday < 1 || weekday > 7 || contains(weekday))
        return;
    order_.append(weekday);
    // Bit n stands for weekday n and bit 0 stays unset: Monday and Wednesday give 2 + 8 = 10.
    mask_ |= quint8(1u << weekday);
}

QString WorkingWeekdays::toString() const
{
    QStringList parts;
    for (int d : order_)
        parts << QString::number(d);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// indexOf gives -1 for an unknown name, hence 0; "Tuesday" at index 1 gives 2.
int weekdayNumberOfName(const QString &name) { return int(weekdayNames().indexOf(name)) + 1; }

const TermDays *termOfDay(const QList<TermDays> &terms, DayNumber day)
{
    // Where terms overlap the earlier one in the list wins, so just its breaks are looked at.
    for (const TermDays &t : terms)
        if (t.days.holds(day))
            return &t;
    return nullptr;
}

bool inBreak(const TermDays &term, DayNumber day)
{
    for (const DayRange &b : term.breaks)
        if (b.holds(day))
            return true;
    return false;
}

bool inAnySpan(const QList<NamedSpan> &spans, DayNumber day)
{
    for (const NamedSpan &s : spans)
        if (s.days.holds(day))
            return true;
    return false;
}

bool isWorkingDay(const WorkingDayInputs &inputs, DayNumber day)
{
    if (!inputs.weekdays.contains(weekdayOf(day)))
        return false;
    // A day outside the terms is not worked, whatever its weekday.
    const TermDays *term = termOfDay(inputs.terms, day);
    if (!term || inBreak(*term, day))
        return false;
    if (inputs.userHolidays.contains(day) || inputs.publicHolidays.contains(day))
        return false;
    return !inAnySpan(inputs.vacations, day);
}

std::vector<DayNumber> workingDays(const WorkingDayInputs &inputs)
{
    std::vector<DayNumber> out;
    // With either list empty no day could pass, so the loop is skipped.
    if (inputs.weekdays.isEmpty() || inputs.terms.isEmpty())
        return out;
    const DayNumber last = lastDayOfYear(inputs.year);
    // Room for a leap year, so the vector does not grow while filling.
    out.reserve(366);
    for (DayNumber d = firstDayOfYear(inputs.year); d <= last; ++d)
        if (isWorkingDay(inputs, d))
            out.push_back(d);
    return out;
}

}  // namespace korvane
