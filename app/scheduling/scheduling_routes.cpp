// The scheduling area's screens in the route registry.
#include "main/routes.h"
#include "scheduling/all_lessons_page.h"
#include "scheduling/create_custom_activity_page.h"
#include "scheduling/future_lessons_page.h"
#include "scheduling/lesson_activities_page.h"
#include "scheduling/my_schedules_list_page.h"
#include "scheduling/schedule_manual_plan_page.h"

namespace korvane::scheduling {

namespace {

// Copies the route's arguments into the struct the activities page takes. The title, subject and
// grade are read with value, while the competency, outcomes and techniques use get, whose result
// can be empty.
LessonActivitiesInputs activitiesInputs(const routes::Args &args)
{
    LessonActivitiesInputs in;
    in.lessonTitle = args.value<QString>(QStringLiteral("lessonTitle"));
    in.subjectName = args.value<QString>(QStringLiteral("subjectName"));
    in.gradeName = args.value<QString>(QStringLiteral("gradeName"));
    in.competency = args.get<QString>(QStringLiteral("competency"));
    in.learningOutcomes = args.get<QString>(QStringLiteral("learningOutcomes"));
    in.teachingTechniques = args.get<QString>(QStringLiteral("teachingTechniques"));
    const QString duration = QStringLiteral("periodDuration");
    // The duration is looked up as a qint64 first and, when that gives nothing, as an int, so a
    // caller may pass either type. For 40 passed as an int, the first read is empty and the second
    // supplies 40.
    in.periodDuration = args.get<qint64>(duration).value_or(args.value<int>(duration));
    return in;
}

}  // namespace

// Ties each route key to a function that builds a new page whenever it is called. The argument
// names and types are a contract with the code that opens the route: the compiler does not compare
// the two sides, so a renamed key or changed type must be changed in both.
void registerRoutes()
{
    using routes::Args;
    routes::registerScreen(routes::kScheduleManualPlan, [](const Args &args) {
        // The existing schedule is asked for as an optional, so the type named here is the
        // optional itself and not UserSchedule.
        return new ScheduleManualPlanPage(args.value<UserTermPlan>(QStringLiteral("termPlan")),
                                          args.value<Timetable>(QStringLiteral("timetable")),
                                          args.value<std::optional<UserSchedule>>(QStringLiteral("existingSchedule")));
    });
    routes::registerScreen(routes::kLessonActivities,
                           [](const Args &args) { return new LessonActivitiesPage(activitiesInputs(args)); });
    routes::registerScreen(routes::kSavedCustomActivities,
                           [](const Args &) { return new SavedCustomActivitiesPage; });
    routes::registerScreen(routes::kCustomActivityEditor,
                           [](const Args &) { return new CreateCustomActivityPage; });
    routes::registerScreen(routes::kMySchedulesList, [](const routes::Args &) { return new MySchedulesListPage(); });
    // The two lesson lists take the teacher's profile for the period log.
    routes::registerScreen(routes::kAllLessons, [](const routes::Args &args) {
        return new AllLessonsPage(args.value<std::optional<UserProfile>>(QStringLiteral("userProfile")));
    });
    routes::registerScreen(routes::kFutureLessons, [](const routes::Args &args) {
        return new FutureLessonsPage(args.value<std::optional<UserProfile>>(QStringLiteral("userProfile")));
    });
}

}  // namespace korvane::scheduling
