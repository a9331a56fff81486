/*
 * Fills one account with sample data, opens the account pages in turn and saves a picture of each
 * to a folder named by an environment variable; without the variable the run is skipped. The pages
 * share one navigator, and each is popped before the next opens, so a grab of the window shows the
 * page just opened. Pages that load data are waited for first, which means their documents have to
 * be written before they open.
 */
#include "accounts/about_app_page.h"
#include "accounts/getting_started_guide_page.h"
#include "accounts/onboarding_wizard.h"
#include "accounts/edit_profile_page.h"
#include "accounts/view_profile_page.h"
#include "accounts/user_public_profile_page.h"
#include "accounts/settings_page.h"
#include "accounts_fixture.h"
#include "toolkit/theme.h"

#include <QApplication>

using namespace korvane;
using namespace korvane::test;

// Pictures for a person to look at: KORVANE_SHOT_DIR=<folder>.
TEST_F(AccountsFixture, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    // The cast gives null unless the running application is a QApplication, and the result is
    // dereferenced, so a plain QCoreApplication is not enough here.
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    auto shot = [&](const char *name) {
        // A page that has stopped loading may still have layout and painting pending; the pause
        // lets the event loop work through them before the grab.
        spin(400);
        // save() creates no folders, so the folder must already exist. The suffix selects the
        // format, and the name gives files such as accounts_settings.png.
        navigator->window()->grab().save(folder + "/accounts_" + name + ".png");
    };
    write(QStringLiteral("users/") + uid,
          {{QStringLiteral("fullName"), QStringLiteral("නිමාලි පෙරේරා")},
           {QStringLiteral("userName"), QStringLiteral("nimali")},
           {QStringLiteral("email"), QStringLiteral("teacher@school.lk")},
           {QStringLiteral("contactNumber"), QStringLiteral("0771234567")},
           {QStringLiteral("gender"), QStringLiteral("Female")},
           {QStringLiteral("schoolName"), QStringLiteral("ශ්රී සුමංගල විද්යාලය")},
           {QStringLiteral("schoolType_pref"), QStringLiteral("Government")},
           {QStringLiteral("teachingSubjects_pref"), QStringLiteral("Sociology, Pali, History")}});
    write(QStringLiteral("users/%1/timetables/t1").arg(uid),
          {{QStringLiteral("name"), QStringLiteral("මගේ ප්රධාන කාලසටහන")}});

    auto *editor = open(new EditProfilePage);
    ASSERT_TRUE(waitFor([&] { return !editor->isLoading(); }));
    shot("profile_editor");
    navigator->pop();
    auto *view = open(new ViewProfilePage);
    ASSERT_TRUE(waitFor([&] { return !view->isLoading(); }));
    shot("profile_view");
    navigator->pop();
    auto *settings = open(new SettingsPage);
    ASSERT_TRUE(waitFor([&] { return !settings->isLoading(); }));
    shot("settings");
    navigator->pop();
    auto *guide = open(new GettingStartedGuidePage);
    ASSERT_TRUE(waitFor([&] { return !guide->isLoading(); }));
    guide->toggle(1);
    shot("guide");
    navigator->pop();
    auto *wizard = open(new OnboardingWizard);
    ASSERT_TRUE(waitFor([&] { return !wizard->isLoading(); }));
    shot("onboarding");
    navigator->pop();
    // This profile sits under another id than uid and goes straight into the store, so the public
    // page opened for "other" finds a document.
    documents->seed(QStringLiteral("public_user_profiles/other"),
                    {{QStringLiteral("userName"), QStringLiteral("kamala")},
                     {QStringLiteral("email"), QStringLiteral("kamala@school.lk")}});
    auto *pub = open(new UserPublicProfilePage(QStringLiteral("other")));
    ASSERT_TRUE(waitFor([&] { return pub->isLoaded(); }));
    shot("public_profile");
    navigator->pop();
    MakerDetails maker;
    maker.addressLines = {QStringLiteral("Example Learning (Pvt) Ltd"), QStringLiteral("Example Town"),
                          QStringLiteral("Sri Lanka")};
    maker.postalCode = QStringLiteral("00000");
    maker.phones = {QStringLiteral("+94 00 000 0000"), QStringLiteral("+94 00 000 0001"),
                    QStringLiteral("+94 00 000 0002")};
    maker.emails = {QStringLiteral("info@example.org"), QStringLiteral("help@example.org")};
    maker.webSite = QStringLiteral("https://www.example.org");
    maker.webHost = QStringLiteral("www.example.org");
    // The details come in through the constructor, so nothing is waited for here except the pause
    // inside shot.
    open(new AboutAppPage(maker));
    shot("about");
}
