#include "main/app_routes.h"

#include "main/app_root.h"
#include "main/my_app.h"

namespace korvane {

// Generated from the areas that the build knows (app/main/CMakeLists.txt).
void registerAreaRoutes();

void registerAppRoutes()
{
    registerAreaRoutes();
    app_root::setLanguageSwitch([](QWidget *from, QString languageCode) -> QCoro::Task<bool> {
        MyApp *app = MyApp::of(from);
        if (!app)
            co_return false;
        co_await app->changeLocale(Locale{languageCode, {}});
        co_return true;
    });
}

}  // namespace korvane
