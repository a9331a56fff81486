// The planning area's screens in the route registry.
#include "main/routes.h"
#include "planning/my_lesson_plans_page.h"

namespace korvane::planning {

void registerRoutes()
{
    routes::registerScreen(routes::kMyLessonPlans, [](const routes::Args &) { return new MyLessonPlansPage; });
}

}  // namespace korvane::planning
