/*
 * Points preferences at a file in the project's temporary folder, registers the routes, and
 * creates the shared navigator only when a test first needs it.
 */
#include "screen_harness.h"

#include "main/app_routes.h"
#include "services/preferences.h"
#include "toolkit/testing.h"

namespace korvane::test {

ScreenHarness::ScreenHarness(ProjectOptions options) : project(std::move(options))
{
    Preferences::useFile(project.temporaryDir().filePath(QStringLiteral("prefs.ini")));
    registerAppRoutes();
}

ScreenHarness::~ScreenHarness()
{
    // Screens go first, while the project's engine and services still exist; members are destroyed
    // only after this body.
    closeNavigator();
    toolkit::testing::clearAnswers();
    toolkit::testing::clearMessages();
    Preferences::useFile({});
}

toolkit::Navigator *ScreenHarness::navigator()
{
    if (!navigator_) {
        navigator_ = std::make_unique<toolkit::Navigator>();
        navigator_->resize(1280, 720);
        navigator_->show();
        auto first = navigator_->push(new toolkit::Screen);
        Q_UNUSED(first);
    }
    return navigator_.get();
}

void ScreenHarness::closeNavigator()
{
    if (!navigator_)
        return;
    // Resetting first lets the next navigator() call build a new one.
    navigator_.reset();
    spin(20);
}

}  // namespace korvane::test
