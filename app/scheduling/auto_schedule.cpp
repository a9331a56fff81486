/*
 * Picks the timetable cells that fit a plan and hands out its lesson parts to them, day by day.
 * matchingSlots() selects cells by normalised subject and grade, rangeDialogSlots() combines them
 * with a manual choice, and both return them through sortSlots(), the order fillSchedule() relies
 * on. The working day list has to be ascending, since it is searched by bisection. The functions
 * share no state; results are returned to the caller and nothing is stored.
 */
#include "scheduling/auto_schedule.h"

#include "main/records/keys.h"
#include "main/records/normalization.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace korvane {

bool gradeMatches(const QString &cellGrade, const QString &planGrade)
{
    const QString cell = normalizeGrade(cellGrade);
    const QString plan = normalizeGrade(planGrade);
    if (cell.compare(plan, Qt::CaseInsensitive) == 0)
        return true;
    const ParsedGrade planParts = parseNormalizedGrade(plan);
    // Works one way only: a plan without a section takes every section of its grade, but a plan
    // for "06-A" does not take a plain "06" cell.
    return !planParts.section && parseNormalizedGrade(cell).base == planParts.base;
}

bool subjectMatches(const QString &cellSubject, const QString &planSubjectKey)
{
    return normalizeSubject(cellSubject) == planSubjectKey;
}

int slotWeekdayRank(const QString &day)
{
    const int n = weekdayNumberOfName(day);
    // 99 puts cells with an unknown weekday name after Sunday's 7 instead of before Monday.
    return n == 0 ? 99 : n;
}

int slotPeriodNumber(const QString &periodNumber)
{
    bool ok = false;
    const int n = periodNumber.toInt(&ok);
    // Real periods start at 1, so 0 marks unreadable text; fillSchedule() skips such a slot.
    return ok ? n : 0;
}

void sortSlots(QList<TimetableEntry> &cells)
{
    std::stable_sort(cells.begin(), cells.end(), [](const TimetableEntry &a, const TimetableEntry &b) {
        const int da = slotWeekdayRank(a.day);
        const int db = slotWeekdayRank(b.day);
        if (da != db)
            return da < db;
        return slotPeriodNumber(a.periodNumber) < slotPeriodNumber(b.periodNumber);
    });
}

QList<TimetableEntry> matchingSlots(const QList<TimetableEntry> &entries, const QString &subjectName,
                                    const QString &gradeName)
{
    // Normalised once ahead of the loop, because subjectMatches() normalises only the cell's side
    // and expects a finished key.
    const QString subjectKey = normalizeSubject(subjectName);
    QList<TimetableEntry> out;
    for (const TimetableEntry &e : entries)
        if (subjectMatches(e.subject, subjectKey) && gradeMatches(e.grade, gradeName))
            out.append(e);
    sortSlots(out);
    return out;
}

QList<TimetableEntry> rangeDialogSlots(const QList<TimetableEntry> &matched, const QList<TimetableEntry> &manual,
                                       bool manualSelection)
{
    QList<TimetableEntry> out;
    if (manualSelection) {
        out = manual;
    } else {
        // Maps each slot to its index in `out`. With matches Monday 1 and Tuesday 2 and a manual
        // Tuesday 2, the manual cell overwrites index 1 and the result keeps two cells.
        QHash<QString, qsizetype> place;
        for (const QList<TimetableEntry> *list : {&matched, &manual}) {
            for (const TimetableEntry &e : *list) {
                const QString key = slotKey(e.day, e.periodNumber);
                if (const auto it = place.constFind(key); it != place.cend()) {
                    out[*it] = e;
                } else {
                    place.insert(key, out.size());
                    out.append(e);
                }
            }
        }
    }
    sortSlots(out);
    return out;
}

std::optional<QDate> suggestedAutoStart(const PlacementMap &placements, const WorkingDayList &workingDays)
{
    if (placements.isEmpty())
        return std::nullopt;
    QDateTime latest = placements.cbegin()->date;
    for (const ScheduleEntry &e : placements)
        if (e.date > latest)
            latest = e.date;
    // upper_bound finds the first day strictly later than the latest placement: with working days
    // 8, 10 and 13 and a latest placement on 10, it gives 13. If none is left, no date is
    // suggested.
    const auto next = std::upper_bound(workingDays.begin(), workingDays.end(), dayNumberOf(latest));
    if (next == workingDays.end())
        return std::nullopt;
    return dateOf(*next);
}

AutoScheduleResult fillSchedule(const QList<UserLesson> &lessons, const WorkingDayList &workingDays,
                                const QDate &start, const QDate &end, const QList<TimetableEntry> &cells,
                                const ScheduleLog &log)
{
    static const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
    AutoScheduleResult result;
    QStringList parts;
    // A lesson needing 3 periods adds parts 1, 2 and 3 in a row; one needing 0 or fewer adds none.
    for (const UserLesson &lesson : lessons)
        for (qint64 k = 1; k <= lesson.requiredPeriods; ++k)
            parts.append(lessonPartKey(lesson.id, QString::number(k)));
    result.total = int(parts.size());

    const auto first = std::lower_bound(workingDays.begin(), workingDays.end(), dayNumberOf(start));
    // Searching from `first` keeps the range valid when `end` lies before `start`: each remaining
    // day is then later than `end`, so the result is `first` and the range is empty.
    const auto last = std::upper_bound(first, workingDays.end(), dayNumberOf(end));
    if (log) {
        log(QStringLiteral("Running auto-scheduler from %1 to %2...")
                .arg(start.toString(kDateFormat), end.toString(kDateFormat)));
        log(QStringLiteral("Found %1 working days in the selected range.").arg(last - first));
    }

    // The cells of each weekday, in the given order.
    std::array<QList<const TimetableEntry *>, 7> byWeekday;
    // Cells with an unknown weekday name are left out here. The lists hold pointers into `cells`,
    // which must stay unchanged during the call.
    for (const TimetableEntry &slot : cells)
        if (const int day = weekdayNumberOfName(slot.day); day != 0)
            byWeekday[day - 1].append(&slot);

    // Index of the next part to place. With five parts and slots on Monday and Wednesday, the
    // parts land on Monday, Wednesday, Monday, Wednesday, Monday.
    qsizetype next = 0;
    for (auto day = first; day != last && next < parts.size(); ++day) {
        for (const TimetableEntry *slot : byWeekday[weekdayOf(*day) - 1]) {
            if (next >= parts.size())
                break;
            const int period = slotPeriodNumber(slot->periodNumber);
            if (period < 1) {
                if (log)
                    log(QStringLiteral("Skipping slot with invalid period number: ") + slot->periodNumber);
                // `next` is not advanced, so the part waits for the following valid slot and is
                // not lost.
                continue;
            }
            const QString &key = parts[next++];
            result.placements.insert(key, ScheduleEntry{dayKeyOf(*day), period});
            if (log)
                log(QStringLiteral("Scheduled '%1' for %2 (Period %3)")
                        .arg(key, dateOf(*day).toString(kDateFormat))
                        .arg(period));
        }
    }
    // Parts are taken strictly in order, so `next` is also the number placed; when the range runs
    // out, the remaining parts at the end of the list have no placement.
    result.placed = int(next);
    if (log) {
        if (result.placed == result.total)
            log(QStringLiteral("Auto-schedule complete. All %1 parts scheduled.").arg(result.total));
        else
            log(QStringLiteral("Warning: Finished selected date range but only scheduled %1 out of %2 lessons.")
                    .arg(result.placed)
                    .arg(result.total));
    }
    return result;
}

}  // namespace korvane
