// The planning area's screens in the route registry.
#include "main/routes.h"
#include "planning/bulk_lesson_upload_page.h"
#include "planning/my_lesson_plans_page.h"
#include "planning/my_user_plans_page.h"

namespace korvane::planning {

void registerRoutes()
{
    routes::registerScreen(routes::kMyLessonPlans, [](const routes::Args &) { return new MyLessonPlansPage; });
    routes::registerScreen(routes::kMyUserPlans, [](const routes::Args &) { return new MyUserPlansPage; });
    routes::registerScreen(routes::kBulkLessonUpload, [](const routes::Args &) { return new BulkLessonUploadPage; });
}

}  // namespace korvane::planning
