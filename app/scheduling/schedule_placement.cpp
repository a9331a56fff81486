/*
 * Works out which date and period to offer for a lesson part that is placed by hand, and whether
 * they are free. suggestPlacement is the centre: previousPartKey turns the indexes into the key of
 * the part before, that key is looked up in the placements, and the period found there goes
 * through nextTeachingPeriod. The other functions serve the choice that follows, with selectable
 * days, period labels and the clash test. They keep no state between calls.
 */
#include "scheduling/schedule_placement.h"

#include "main/records/keys.h"

#include <QTime>

#include <algorithm>

namespace korvane {

namespace {

const QString kWeekdays[] = {
    QStringLiteral("Monday"), QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
    QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Sunday"),
};

}  // namespace

std::optional<QString> previousPartKey(const QList<UserLesson> &lessons, int lessonIndex, int partIndex)
{
    if (lessonIndex < 0 || lessonIndex >= lessons.size())
        return std::nullopt;
    // Part indexes count from 0 but the keys count from 1, so partIndex itself numbers the part
    // before: index 2 is the third part, and the key built here is that of part 2.
    if (partIndex > 0)
        return lessonPartKey(lessons[lessonIndex].id, partIndex);
    if (lessonIndex == 0)
        return std::nullopt;
    const UserLesson &before = lessons[lessonIndex - 1];
    // A lesson's last part carries the number requiredPeriods, so a lesson of 3 periods is looked
    // up by its part 3.
    return lessonPartKey(before.id, QString::number(before.requiredPeriods));
}

bool isBreakPeriod(const Timetable &timetable, qint64 period)
{
    return timetable.breakPeriods.contains(QString::number(period));
}

std::optional<int> nextTeachingPeriod(const Timetable &timetable, qint64 period)
{
    // A negative period starts the search at 1. With 8 periods and a break at 4, period 3 gives 5
    // and period 8 gives nothing.
    for (qint64 p = std::max<qint64>(period + 1, 1); p <= timetable.periodsPerDay; ++p)
        if (!isBreakPeriod(timetable, p))
            return int(p);
    return std::nullopt;
}

QList<int> teachingPeriods(const Timetable &timetable)
{
    QList<int> out;
    for (qint64 p = 1; p <= timetable.periodsPerDay; ++p)
        if (!isBreakPeriod(timetable, p))
            out.append(int(p));
    return out;
}

PlacementSuggestion suggestPlacement(const QList<UserLesson> &lessons, int lessonIndex, int partIndex,
                                     const PlacementMap &placements, const Timetable &timetable)
{
    if (lessonIndex < 0 || lessonIndex >= lessons.size())
        return {};
    // A part that already has a place gets no suggestion.
    if (placements.contains(lessonPartKey(lessons[lessonIndex].id, partIndex + 1)))
        return {};
    const std::optional<QString> previous = previousPartKey(lessons, lessonIndex, partIndex);
    if (!previous)
        return {};
    const auto it = placements.constFind(*previous);
    if (it == placements.cend())
        return {};
    // The date is given even when no teaching period is left on it, so a suggestion can hold a
    // date without a period.
    return {it->date, nextTeachingPeriod(timetable, it->period)};
}

QString weekdayName(const QDateTime &date)
{
    const int day = date.date().dayOfWeek();
    // dayOfWeek is 0 for an invalid date, which would index before the array; such a date gets an
    // empty name.
    return day >= 1 && day <= 7 ? kWeekdays[day - 1] : QString();
}

// The result points into `entries`, so it holds only while that list lives unchanged.
const TimetableEntry *findEntryForPeriod(const QList<TimetableEntry> &entries, const QString &weekday,
                                         const QString &periodNumber)
{
    for (const TimetableEntry &e : entries)
        if (e.day == weekday && e.periodNumber == periodNumber)
            return &e;
    return nullptr;
}

QString periodChoiceLabel(const QList<TimetableEntry> &entries, const QDateTime &date, int period)
{
    const QString number = QString::number(period);
    const TimetableEntry *cell = findEntryForPeriod(entries, weekdayName(date), number);
    // One arg call fills all three places, so a subject that itself contains "%3" is not
    // substituted again.
    if (cell && !cell->subject.isEmpty())
        return QStringLiteral("Period %1 (%2 - %3)").arg(number, cell->subject, cell->grade);
    return QStringLiteral("Period %1 (No Subject Set)").arg(number);
}

bool isSelectableWorkingDay(const WorkingDayList &workingDays, const QDate &date)
{
    // The binary search depends on the list being ascending.
    return date.isValid() && std::binary_search(workingDays.begin(), workingDays.end(), dayNumberOf(date));
}

QDate placementPickerInitialDate(const std::optional<QDateTime> &chosen, const std::optional<QDateTime> &suggested,
                                 const WorkingDayList &workingDays, int year)
{
    if (chosen && isSelectableWorkingDay(workingDays, chosen->date()))
        return chosen->date();
    if (suggested && isSelectableWorkingDay(workingDays, suggested->date()))
        return suggested->date();
    if (!workingDays.empty())
        return dateOf(workingDays.front());
    return QDate(year, 1, 1);
}

QDateTime pickedPlacementDate(const QDate &day) { return QDateTime(day, QTime(0, 0), Qt::LocalTime); }

bool slotTaken(const PlacementMap &placements, const QString &partKey, const QDateTime &date, qint64 period)
{
    const QDate day = date.date();
    // The part's own key is skipped, so leaving a part where it already is does not count as a
    // clash.
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        if (it.key() != partKey && it->period == period && it->date.date() == day)
            return true;
    return false;
}

}  // namespace korvane
