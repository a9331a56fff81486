/*
 * Works out from a year's inputs what the calendar shows for a day: event texts, cell colour,
 * marker and description. The functions keep no state; they read the inputs passed in and return
 * new values. yearCells() calls dayCell() day by day, and both dayCell() and dayDescription() draw
 * on eventsForDay(), so cell and sheet follow the same events.
 */
#include "calendar/year_calendar_model.h"

namespace korvane {

namespace {

const NamedSpan *firstSpan(const QList<NamedSpan> &spans, DayNumber day)
{
    for (const NamedSpan &s : spans)
        if (s.days.holds(day))
            return &s;
    return nullptr;
}

}  // namespace

QStringList eventsForDay(const YearCalendarInputs &inputs, DayNumber day)
{
    // A leave hides everything else: a leave on a public holiday yields just the leave's text.
    if (const NamedSpan *leave = firstSpan(inputs.leaves, day))
        return {QStringLiteral("Leave: ") + leave->name};
    QStringList events;
    for (const NamedSpan &v : inputs.rule.vacations)
        if (v.days.holds(day))
            events << QStringLiteral("Vacation: ") + v.name;
    if (auto it = inputs.rule.userHolidays.constFind(day); it != inputs.rule.userHolidays.cend())
        events << *it;
    else if (auto pit = inputs.rule.publicHolidays.constFind(day); pit != inputs.rule.publicHolidays.cend())
        events << *pit;
    // Reached with an empty list only when neither a vacation nor a holiday was found, so a
    // Saturday in a vacation lists the vacation alone.
    if (events.isEmpty() && !inputs.rule.weekdays.contains(weekdayOf(day)))
        return {QStringLiteral("Non-Working Day")};
    return events;
}

DayCell dayCell(const YearCalendarInputs &inputs, DayNumber day)
{
    using namespace year_calendar_colours;
    DayCell cell;
    cell.day = day;
    cell.holiday = inputs.rule.userHolidays.contains(day) || inputs.rule.publicHolidays.contains(day);
    cell.inTerm = termOfDay(inputs.rule.terms, day) != nullptr;
    // A holiday outranks the weekday test: a Monday in term that is a public holiday gets kHoliday
    // while inTerm stays true. Leaves and vacations don't touch the colour; they go into the
    // marker, with leave first.
    if (cell.holiday)
        cell.colour = kHoliday;
    else if (cell.inTerm && inputs.rule.weekdays.contains(weekdayOf(day)))
        cell.colour = kWorking;
    else
        cell.colour = kNonWorking;
    if (firstSpan(inputs.leaves, day))
        cell.marker = DayMarker::Leave;
    else if (inAnySpan(inputs.rule.vacations, day))
        cell.marker = DayMarker::Vacation;
    cell.events = eventsForDay(inputs, day);
    return cell;
}

std::vector<DayCell> yearCells(const YearCalendarInputs &inputs)
{
    std::vector<DayCell> cells;
    const DayNumber last = lastDayOfYear(inputs.rule.year);
    // Enough for a leap year, so the vector doesn't have to grow while it is filled.
    cells.reserve(366);
    for (DayNumber d = firstDayOfYear(inputs.rule.year); d <= last; ++d)
        cells.push_back(dayCell(inputs, d));
    return cells;
}

QString dayDescription(const YearCalendarInputs &inputs, DayNumber day)
{
    const QStringList events = eventsForDay(inputs, day);
    // Takes the first match, so a day within two vacations names just the one earlier in the list.
    // An empty string means no match.
    const auto firstStarting = [&](QLatin1String prefix) -> QString {
        for (const QString &e : events)
            if (e.startsWith(prefix))
                return e;
        return {};
    };
    // The chain adds exactly one line, in falling rank: leave, vacation, own holiday, public
    // holiday, non-working weekday, working day. A public holiday inside a vacation is therefore
    // described as the vacation.
    QStringList lines;
    if (QString leave = firstStarting(QLatin1String("Leave")); !leave.isEmpty())
        lines << leave;
    else if (QString vacation = firstStarting(QLatin1String("Vacation")); !vacation.isEmpty())
        lines << vacation;
    else if (auto it = inputs.rule.userHolidays.constFind(day); it != inputs.rule.userHolidays.cend())
        lines << QStringLiteral("Holiday: ") + *it;
    else if (auto pit = inputs.rule.publicHolidays.constFind(day); pit != inputs.rule.publicHolidays.cend())
        lines << QStringLiteral("Public Holiday: ") + *pit;
    else if (events.contains(QStringLiteral("Non-Working Day")))
        lines << QStringLiteral("Non-Working Day");
    else
        lines << QStringLiteral("Working Day");

    // A break is looked up within the term found, so a day outside the terms ends after the first
    // line.
    if (const TermDays *term = termOfDay(inputs.rule.terms, day)) {
        lines << QStringLiteral("Term: ") + term->name;
        if (inBreak(*term, day))
            lines << QStringLiteral("(Mid-Term Break)");
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace korvane
