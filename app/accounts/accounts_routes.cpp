// The account area's screens in the route registry.
#include "accounts/about_app_page.h"
#include "accounts/edit_profile_page.h"
#include "accounts/getting_started_guide_page.h"
#include "accounts/onboarding_wizard.h"
#include "accounts/settings_page.h"
#include "accounts/view_profile_page.h"
#include "main/routes.h"

namespace korvane::accounts {

// Stores a factory per route, so no screen is built at registration. The factories ignore their
// arguments and return a new screen on each call.
void registerRoutes()
{
    using routes::Args;
    routes::registerScreen(routes::kEditProfile, [](const Args &) { return new EditProfilePage; });
    routes::registerScreen(routes::kOnboardingWizard, [](const Args &) { return new OnboardingWizard; });
    routes::registerScreen(routes::kViewProfile, [](const Args &) { return new ViewProfilePage; });
    routes::registerScreen(routes::kSettings, [](const Args &) { return new SettingsPage; });
    // Uses the constructor without maker details, so the deployment settings are read when this
    // factory runs, not when the route is registered.
    routes::registerScreen(routes::kAboutApp, [](const Args &) { return new AboutAppPage; });
    routes::registerScreen(routes::kGettingStartedGuide, [](const Args &) { return new GettingStartedGuidePage; });
}

}  // namespace korvane::accounts
