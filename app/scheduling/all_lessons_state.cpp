/*
 * Joins a user's schedules with the plan catalogue, timetable cells and daily logs into one row
 * per scheduled lesson part, then narrows those rows by status, subject, grade and term. load()
 * does the reading and joining, rebuilds the subject and grade choices, sorts, and finishes with
 * applyFilters(). The rows live in all_, while shown_ holds positions in it, so whenever all_
 * changes shown_ has to be cleared or computed again. The filter setters read nothing from the
 * store and only run applyFilters() over the rows already held.
 */
#include "scheduling/all_lessons_state.h"

#include "cloud/firestore.h"
#include "main/paths.h"
#include "main/records/keys.h"
#include "scheduling/lesson_sources.h"

#include <QDebug>

#include <algorithm>

namespace korvane::scheduling {

namespace {

cloud::Firestore &db() { return cloud::Firestore::instance(); }

const QString kAllLabel = QStringLiteral("සියල්ල");

FilterOptions onlyAll() { return {{kAll, kAllLabel}}; }

// Adds or relabels an option, keeping the place where it was first met.
void putOption(FilterOptions &options, const QString &value, const QString &label)
{
    // A repeated value overwrites the label in place: ids a, b, a give the order a, b, with a
    // carrying the label met last.
    for (auto &option : options)
        if (option.first == value) {
            option.second = label;
            return;
        }
    options.append({value, label});
}

// The two texts one date is looked up by: `key` finds the day in the logs, `weekday` is part of a
// timetable cell's id.
struct DayNames {
    QString key;
    QString weekday;
};

// The weekday as the cells name it ("Monday").
QString weekdayName(const QDate &date)
{
    static const QStringList names{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    // Qt counts Monday as 1 to Sunday as 7 and gives 0 for an invalid date, which yields an empty
    // name here instead of an index of -1.
    const int day = date.dayOfWeek();
    return day >= 1 ? names[day - 1] : QString();
}

bool offers(const FilterOptions &options, const QString &value)
{
    return std::any_of(options.begin(), options.end(), [&](const auto &o) { return o.first == value; });
}

}  // namespace

// The row starts as unlogged and without cell, subject, grade or plan; load() fills those in
// afterwards. The period is kept as text because the logs and the cells are both looked up by
// text. Without a lesson, scheduledInfo is left as it was default-constructed.
CombinedLessonEntry lessonPartEntry(const UserSchedule &schedule, const QString &partKey,
                                    const ScheduleEntry &placement, const std::optional<Lesson> &lesson)
{
    CombinedLessonEntry e;
    e.date = placement.date;
    e.period = QString::number(placement.period);
    e.status = kUnlogged;
    if (lesson)
        e.scheduledInfo = ScheduledPeriodInfo{DisplayLesson{*lesson, splitLessonPartKey(partKey).partNumber},
                                              schedule.termPlanId, schedule.id};
    return e;
}

AllLessonsState::AllLessonsState(std::optional<QString> uid, int year)
    : uid_(std::move(uid)),
      year_(year),
      subjectOptions_(onlyAll()),
      gradeOptions_(onlyAll())
{}

// The values are bare digits because applyFilters() turns the chosen one into a number to compare
// with the plan's term.
const FilterOptions &AllLessonsState::termOptions()
{
    static const FilterOptions options{{kAll, kAllLabel},
                                       {QStringLiteral("1"), QStringLiteral("1 වාරය")},
                                       {QStringLiteral("2"), QStringLiteral("2 වාරය")},
                                       {QStringLiteral("3"), QStringLiteral("3 වාරය")}};
    return options;
}

// The values are compared with a row's status text, so they must stay lower case; kUnlogged is
// what lessonPartEntry() gives a row until a log is found for it.
const FilterOptions &AllLessonsState::statusOptions()
{
    static const FilterOptions options{{kAll, kAllLabel},
                                       {QStringLiteral("completed"), QStringLiteral("සම්පූර්ණ")},
                                       {QStringLiteral("incomplete"), QStringLiteral("අසම්පූර්ණ")},
                                       {kUnlogged, QStringLiteral("වාර්තා නොකළ")}};
    return options;
}

QCoro::Task<> AllLessonsState::load()
{
    // Emptied before the first read, so that a read that throws leaves no stale rows. shown_ has
    // to go together with all_, since its indexes would point past the end.
    all_.clear();
    shown_.clear();
    subjectOptions_ = onlyAll();
    gradeOptions_ = onlyAll();
    // Without a user there is nothing to read: the list stays empty and the chosen filter values
    // are left as they are.
    if (!uid_)
        co_return;
    const QString uid = *uid_;
    Sources s;

    // The catalogue, all five at once.
    auto masterPlans = readById<ZideveviTermPlan>(db().collection(QStringLiteral("term_plans")));
    auto subjects = readById<ZideveviSubject>(db().collection(QStringLiteral("subjects")));
    auto grades = readById<ZideveviGrade>(db().collection(QStringLiteral("grades")));
    auto lessons = readById<Lesson>(db().collection(QStringLiteral("lessons")));
    auto ownLessons = readById<Lesson>(db().collection(QStringLiteral("zidevevi_lessons")));
    // A QCoro task starts running when it is called, so the five reads are already under way and
    // these awaits only collect the results. Awaiting each call where it is made would run them
    // one after another.
    s.masterPlans = co_await std::move(masterPlans);
    s.subjects = co_await std::move(subjects);
    s.grades = co_await std::move(grades);
    s.lessons = co_await std::move(lessons);
    // Merged after the catalogue lessons, so on an equal id the lesson from zidevevi_lessons
    // replaces the one from lessons.
    const QHash<QString, Lesson> overriding = co_await std::move(ownLessons);
    for (auto it = overriding.begin(); it != overriding.end(); ++it)
        s.lessons.insert(it.key(), it.value());

    const cloud::QuerySnapshot cells = co_await db().collection(paths::timetableEntries(uid)).get();
    for (const auto &doc : cells.docs) {
        TimetableEntry cell = TimetableEntry::fromFirestore(doc);
        // Indexed by timetable, weekday and period, the same three parts the join below looks up.
        // If two cells share all three, the later one read stays.
        s.cells.insert(timetableCellId(cell.timetableId, cell.day, cell.periodNumber), cell);
    }

    const QList<UserSchedule> schedules = co_await readAllSchedules(uid);

    // The log documents are named by day, so a range over ids selects the year. Ids compare as
    // text, which matches date order only at fixed width, hence the zero padding: 2025 gives
    // 2025-01-01 to 2025-12-31.
    const QString first = QStringLiteral("%1-01-01").arg(year_, 4, 10, QLatin1Char('0'));
    const QString last = QStringLiteral("%1-12-31").arg(year_, 4, 10, QLatin1Char('0'));
    const cloud::QuerySnapshot logs = co_await db()
                                          .collection(paths::userCollection(uid, QStringLiteral("daily_logs")))
                                          .whereDocumentId(QStringLiteral(">="), first)
                                          .whereDocumentId(QStringLiteral("<="), last)
                                          .get();
    for (const auto &doc : logs.docs) {
        // A day whose `periods` is not a map is left out, and the parts placed on it stay
        // unlogged.
        const veyra::Value periods = doc.data.value(QStringLiteral("periods"));
        if (periods.isMap())
            s.logs.insert(doc.id, periods.map());
    }

    // Own plans read once per load, by id.
    QHash<QString, std::optional<UserTermPlan>> ownPlans;
    // The lessons of each plan found, kept beside ownPlans. A plan that was not found is
    // remembered there as empty, so several schedules naming it cost one read.
    QHash<QString, QHash<QString, Lesson>> ownPlanLessons;
    // A year has few distinct dates: their day key and weekday name, once each.
    QHash<QDate, DayNames> days;
    // Dates not in local time are converted first, so the day is the local one: 00:00 UTC on 10
    // March is 05:30 on 10 March at UTC+5:30. The returned reference points into the hash and may
    // dangle after the next insertion, so use it before calling again.
    const auto dayNames = [&days](const QDateTime &date) -> const DayNames & {
        const QDate local = date.timeSpec() == Qt::LocalTime ? date.date() : date.toLocalTime().date();
        auto it = days.find(local);
        if (it == days.end())
            it = days.insert(local, DayNames{dayKey(local), weekdayName(local)});
        return *it;
    };
    QList<CombinedLessonEntry> entries;
    for (const UserSchedule &schedule : schedules) {
        qint64 year = 0;
        std::optional<ZideveviSubject> subject;
        std::optional<ZideveviGrade> grade;
        std::optional<ZideveviTermPlan> masterPlan;
        // Points at the lessons the parts are resolved against: the merged catalogue, or the own
        // plan's lessons for a manual schedule. In the latter case it is taken after that plan's
        // insertion and used before the next schedule can insert another, which could move the
        // data.
        const QHash<QString, Lesson> *lessonsOf = &s.lessons;
        if (schedule.scheduleType == kManualSchedule) {
            if (!ownPlans.contains(schedule.termPlanId)) {
                std::optional<UserTermPlan> plan = co_await readOwnPlan(uid, schedule.termPlanId);
                if (plan)
                    ownPlanLessons.insert(schedule.termPlanId, planLessons(*plan));
                ownPlans.insert(schedule.termPlanId, std::move(plan));
            }
            const std::optional<UserTermPlan> &plan = ownPlans[schedule.termPlanId];
            // A schedule whose plan cannot be found is dropped whole, as there is no year to test
            // it against; the catalogue branch does the same.
            if (!plan)
                continue;
            year = plan->year;
            subject = ownPlanSubject(*plan);
            grade = ownPlanGrade(*plan);
            lessonsOf = &ownPlanLessons[schedule.termPlanId];
        } else {
            const auto it = s.masterPlans.constFind(schedule.termPlanId);
            if (it == s.masterPlans.constEnd())
                continue;
            masterPlan = *it;
            year = masterPlan->year;
            // An unknown subject or grade does not drop the schedule. Its rows keep the field
            // unset and show only while that filter is on "All".
            if (const auto sub = s.subjects.constFind(masterPlan->subjectId); sub != s.subjects.constEnd())
                subject = *sub;
            if (const auto gr = s.grades.constFind(masterPlan->gradeId); gr != s.grades.constEnd())
                grade = *gr;
        }
        // The plan's year decides whether a schedule belongs here, not the dates of its
        // placements.
        if (year != year_)
            continue;
        for (auto part = schedule.scheduledLessons.begin(); part != schedule.scheduledLessons.end(); ++part) {
            const QString lessonId = splitLessonPartKey(part.key()).lessonId;
            const auto found = lessonsOf->constFind(lessonId);
            // A part whose lesson is gone still gets a row, so the placement stays visible: id L7
            // shows as "Lesson Not Found" with "Missing ID: L7".
            const Lesson lesson = found != lessonsOf->constEnd()
                                      ? *found
                                      : Lesson{.id = lessonId,
                                               .title = QStringLiteral("Lesson Not Found"),
                                               .description = QStringLiteral("Missing ID: ") + lessonId,
                                               .requiredPeriods = 1};
            CombinedLessonEntry e = lessonPartEntry(schedule, part.key(), part.value(), lesson);
            const DayNames &names = dayNames(e.date);
            // The status changes only if the day has a log and that log has a map under this
            // period; otherwise the row stays unlogged.
            if (const auto day = s.logs.constFind(names.key); day != s.logs.constEnd())
                if (const auto log = day->constFind(e.period); log != day->constEnd() && log->isMap())
                    e.status = DailyLogEntry::fromFirestore(log->map()).status;
            if (const auto cell = s.cells.constFind(timetableCellId(schedule.userTimetableId, names.weekday, e.period));
                cell != s.cells.constEnd())
                e.timetableEntry = *cell;
            e.subject = subject;
            e.grade = grade;
            e.masterPlan = masterPlan;
            entries.append(std::move(e));
        }
    }
    // Runs before the sort, so the choices follow the order of the schedules and not the dates. It
    // may also reset a chosen subject or grade, so it has to come before applyFilters().
    populateFilterOptions(entries);
    // Stable, so parts with the same date and time keep the order they were built in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CombinedLessonEntry &a, const CombinedLessonEntry &b) { return a.date > b.date; });
    all_ = std::move(entries);
    applyFilters();
}

void AllLessonsState::populateFilterOptions(const QList<CombinedLessonEntry> &entries)
{
    subjectOptions_ = onlyAll();
    gradeOptions_ = onlyAll();
    for (const CombinedLessonEntry &e : entries) {
        if (e.subject)
            putOption(subjectOptions_, e.subject->id, e.subject->name);
        if (e.grade)
            putOption(gradeOptions_, e.grade->id, e.grade->name);
    }
    // A choice that the new rows no longer offer would hide everything while missing from the
    // list, so it falls back to "All". Term and status need no such check because their options
    // are fixed.
    if (!offers(subjectOptions_, subject_))
        subject_ = kAll;
    if (!offers(gradeOptions_, grade_))
        grade_ = kAll;
}

// A row must pass all four filters; one set to "All" lets every row through.
void AllLessonsState::applyFilters()
{
    std::optional<qint64> term;
    if (term_ != kAll) {
        bool ok = false;
        // Accepts both "2" and "Term 2". remove() edits in place, hence the copy of term_. Text
        // that is no number becomes -1, so it matches no ordinary term instead of switching the
        // filter off.
        const qint64 n = QString(term_).remove(QStringLiteral("Term ")).toLongLong(&ok);
        term = ok ? n : -1;
    }
    // all_ is newest first already: the passing rows keep its order.
    shown_.clear();
    for (qsizetype i = 0; i < all_.size(); ++i) {
        const CombinedLessonEntry &e = all_[i];
        // Only the filter value is lowered, so "Completed" finds rows whose status is "completed".
        if (status_ != kAll && status_.toLower() != e.status)
            continue;
        if (subject_ != kAll && (!e.subject || e.subject->id != subject_))
            continue;
        if (grade_ != kAll && (!e.grade || e.grade->id != grade_))
            continue;
        // Rows of manual schedules carry no masterPlan, so any term other than "All" leaves them
        // out.
        if (term && (!e.masterPlan || e.masterPlan->term != *term))
            continue;
        shown_.append(i);
    }
}

// Copies each row, so the result stays usable after a reload; shownEntry() returns a reference
// into all_, which a reload invalidates.
QList<CombinedLessonEntry> AllLessonsState::shownEntries() const
{
    QList<CombinedLessonEntry> shown;
    shown.reserve(shown_.size());
    for (qsizetype i : shown_)
        shown.append(all_.at(i));
    return shown;
}

// Takes effect at once on the rows held. During a load() there are none yet; the value is kept and
// applied when the load finishes.
void AllLessonsState::setStatusFilter(const QString &value)
{
    status_ = value;
    applyFilters();
}

// The value is not checked against the options here; an id that no row has empties the list until
// the next load resets it.
void AllLessonsState::setSubjectFilter(const QString &value)
{
    subject_ = value;
    applyFilters();
}

void AllLessonsState::setGradeFilter(const QString &value)
{
    grade_ = value;
    applyFilters();
}

void AllLessonsState::setTermFilter(const QString &value)
{
    term_ = value;
    applyFilters();
}

}  // namespace korvane::scheduling
