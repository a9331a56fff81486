/*
 * Gathers the lesson parts dated today or later from all of a user's schedules. load() reads the
 * schedules, then the shared subjects, grades and master plans, and then walks the schedules one
 * by one. Each takes its lessons from the user's own plan or from a master plan, and its parts
 * must pass a date test to become entries. Entries collect in schedule order and are sorted by
 * date only at the end, so the list has its final order only once load() has finished.
 */
#include "scheduling/future_lessons_state.h"

#include "cloud/firestore.h"
#include "main/records/keys.h"
#include "scheduling/all_lessons_state.h"
#include "scheduling/lesson_sources.h"

#include <QDebug>

#include <algorithm>

namespace korvane::scheduling {

namespace {
cloud::Firestore &db() { return cloud::Firestore::instance(); }
// noquote() keeps qDebug() from putting the text in quotes and escaping it.
void log(const QString &line) { qDebug().noquote() << line; }
}  // namespace

// Compares the calendar dates as each value shows them in its own time zone; nothing is converted
// first.
bool isSameDay(const QDateTime &a, const QDateTime &b) { return a.date() == b.date(); }

FutureLessonsState::FutureLessonsState(std::optional<QString> uid, Clock now)
    : uid_(std::move(uid)),
      now_(std::move(now))
{}

QCoro::Task<> FutureLessonsState::load()
{
    // Cleared before the user check, so a load without a user leaves an empty list rather than the
    // previous one.
    entries_.clear();
    if (!uid_)
        co_return;
    const QString uid = *uid_;
    // Read once, so every part is measured against the same moment even if the reads below run
    // past midnight.
    const QDateTime now = now_();

    const QList<UserSchedule> schedules = co_await readAllSchedules(uid);
    // All three reads are begun before the first is awaited, so they need not wait for one
    // another.
    auto subjectsRead = readById<ZideveviSubject>(db().collection(QStringLiteral("subjects")));
    auto gradesRead = readById<ZideveviGrade>(db().collection(QStringLiteral("grades")));
    auto plansRead = readById<ZideveviTermPlan>(db().collection(QStringLiteral("term_plans")));
    const QHash<QString, ZideveviSubject> subjects = co_await std::move(subjectsRead);
    const QHash<QString, ZideveviGrade> grades = co_await std::move(gradesRead);
    const QHash<QString, ZideveviTermPlan> masterPlans = co_await std::move(plansRead);
    log(QStringLiteral("DEBUG: Found %1 schedules").arg(schedules.size()));
    log(QStringLiteral("DEBUG: Today is ") + now.toString(Qt::ISODateWithMs));

    for (const UserSchedule &schedule : schedules) {
        log(QStringLiteral("DEBUG: Processing schedule ") + schedule.id + QStringLiteral(", type: ") +
            schedule.scheduleType + QStringLiteral(", scheduled lessons count: ") +
            QString::number(schedule.scheduledLessons.size()));
        std::optional<ZideveviSubject> subject;
        std::optional<ZideveviGrade> grade;
        std::optional<ZideveviTermPlan> masterPlan;
        QHash<QString, Lesson> lessons;
        if (schedule.scheduleType == kManualSchedule) {
            const std::optional<UserTermPlan> plan = co_await readOwnPlan(uid, schedule.termPlanId);
            // A schedule whose plan is not found adds no entries, and the loop goes on with the
            // next one. The master plan branch does the same.
            if (!plan)
                continue;
            subject = ownPlanSubject(*plan);
            grade = ownPlanGrade(*plan);
            lessons = planLessons(*plan);
            log(QStringLiteral("DEBUG: Loaded ") + QString::number(lessons.size()) +
                QStringLiteral(" manual lessons for schedule ") + schedule.id);
        } else {
            const auto it = masterPlans.constFind(schedule.termPlanId);
            if (it == masterPlans.constEnd())
                continue;
            masterPlan = *it;
            // A missing subject or grade does not drop the schedule; its entries just carry none.
            if (const auto s = subjects.constFind(masterPlan->subjectId); s != subjects.constEnd())
                subject = *s;
            if (const auto g = grades.constFind(masterPlan->gradeId); g != grades.constEnd())
                grade = *g;
            const cloud::Query planLessonsQuery = db()
                                                      .collection(QStringLiteral("term_plans"))
                                                      .docById(schedule.termPlanId)
                                                      .collection(QStringLiteral("lessons"));
            lessons = co_await readById<Lesson>(planLessonsQuery);
            log(QStringLiteral("DEBUG: Loaded ") + QString::number(lessons.size()) +
                QStringLiteral(" master lessons for schedule ") + schedule.id);
        }
        // A hash has no fixed key order; sorting makes the log line comparable between runs.
        QStringList keys = lessons.keys();
        keys.sort();
        log(QStringLiteral("DEBUG: lessonsMap keys: [") + keys.join(QStringLiteral(", ")) + QLatin1Char(']'));
        for (auto part = schedule.scheduledLessons.begin(); part != schedule.scheduledLessons.end(); ++part) {
            const QDateTime &date = part.value().date;
            // The second test keeps parts from earlier today. At 14:00 on 5 March, a part dated 5
            // March 00:00 is not later than now but is kept, while one dated 4 March 23:00 is
            // dropped.
            const bool future = date > now || isSameDay(date, now);
            log(QStringLiteral("DEBUG: Checking lesson ") + part.key() + QStringLiteral(" on ") +
                date.toString(Qt::ISODateWithMs) + QStringLiteral(", isFuture: ") +
                (future ? QStringLiteral("true") : QStringLiteral("false")));
            if (!future)
                continue;
            const auto found = lessons.constFind(splitLessonPartKey(part.key()).lessonId);
            // A part whose lesson is not in the plan is still listed, with no lesson given to its
            // entry.
            const std::optional<Lesson> lesson =
                found != lessons.constEnd() ? std::optional<Lesson>(*found) : std::nullopt;
            log(QStringLiteral("DEBUG: Adding future lesson: ") + (lesson ? lesson->title : QStringLiteral("null")));
            CombinedLessonEntry e = lessonPartEntry(schedule, part.key(), part.value(), lesson);
            e.subject = subject;
            e.grade = grade;
            e.masterPlan = masterPlan;
            entries_.append(std::move(e));
        }
    }
    // A stable sort keeps parts with equal dates in the order they were added: by schedule, then
    // by part within it.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const CombinedLessonEntry &a, const CombinedLessonEntry &b) { return a.date < b.date; });
}

}  // namespace korvane::scheduling
