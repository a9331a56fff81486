// The scheduling area's screens in the route registry.
#include "main/routes.h"
#include "scheduling/schedule_manual_plan_page.h"

namespace korvane::scheduling {

void registerRoutes()
{
    using routes::Args;
    routes::registerScreen(routes::kScheduleManualPlan, [](const Args &args) {
        return new ScheduleManualPlanPage(args.value<UserTermPlan>(QStringLiteral("termPlan")),
                                          args.value<Timetable>(QStringLiteral("timetable")),
                                          args.value<std::optional<UserSchedule>>(QStringLiteral("existingSchedule")));
    });
}

}  // namespace korvane::scheduling
