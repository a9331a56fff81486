// The scheduling area's screens in the route registry.
#include "main/routes.h"
#include "scheduling/create_custom_activity_page.h"

namespace korvane::scheduling {

void registerRoutes()
{
    routes::registerScreen(routes::kSavedCustomActivities,
                           [](const routes::Args &) { return new SavedCustomActivitiesPage; });
    routes::registerScreen(routes::kCustomActivityEditor,
                           [](const routes::Args &) { return new CreateCustomActivityPage; });
}

}  // namespace korvane::scheduling
