// The program's start on the local project and the authentication gate.
#include "program_fixture.h"

#include "accounts/login_page.h"
#include "main/error_app.h"
#include "timetable/home_page.h"

#include <QFileInfo>
#include <QLabel>

using namespace korvane;
using namespace korvane::test;

namespace {

class GateTest : public ProgramFixture {};

TEST_F(GateTest, StartsOnTheSignInScreenBeneathNothing)
{
    start();
    EXPECT_NE(shown<LoginPage>(), nullptr);
    // The sign-in page is the gate's content and not a pushed screen, so the depth stays at one.
    EXPECT_EQ(navigator()->first(), gate());
    EXPECT_EQ(navigator()->depth(), 1);
}

TEST_F(GateTest, BuildsTheLocalProjectNamedByTheDeploymentSettings)
{
    // With no backend installed, the program has to build one from the deployment settings. The
    // database file then shows that it used the folder named there.
    cloud::backend::setActiveBackend({});
    start();
    EXPECT_NE(shown<LoginPage>(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(QDir(projectDir).filePath(QStringLiteral("project.db"))));
    EXPECT_NE(cloud::backend::activeBackend().documents, nullptr);
}

TEST_F(GateTest, SignOutBringsTheSignInScreenBackOnceTheScreensAboveAreClosed)
{
    // Done before the start and signed out again, so the gate begins at the sign-in page.
    createAccount(QStringLiteral("t@school.lk"), QStringLiteral("secret1"));
    start();
    runTask(
        cloud::Auth::instance().signInWithEmailAndPassword(QStringLiteral("t@school.lk"), QStringLiteral("secret1")));
    ASSERT_TRUE(waitFor([&] { return dashboardShown(); }));
    // Signing out may delete the page, and this pointer then turns null instead of dangling.
    QPointer<HomePage> home = shown<HomePage>();

    // A screen in the dashboard's place, pushed above the gate.
    auto *above = new toolkit::Screen;
    auto pushed = navigator()->push(above);
    runTask(cloud::Auth::instance().signOut());
    // The gate changes its content even while another screen covers it.
    ASSERT_TRUE(waitFor([&] { return shown<LoginPage>() != nullptr; }));
    // The old page may be deleted already, or closed and still awaiting deletion.
    EXPECT_TRUE(home.isNull() || !home->isOpen());
    // Signing out does not close the screens above the gate; the sign-in page comes into view
    // after the pop.
    EXPECT_EQ(navigator()->top(), above);
    navigator()->pop();
    EXPECT_EQ(navigator()->top(), gate());
    EXPECT_NE(shown<LoginPage>(), nullptr);
}

TEST_F(GateTest, AnUnavailableBackendEndsInTheErrorApplication)
{
    // The settings are changed and the backend cleared before the run, so that the program has to
    // try the named backend and fail.
    DeploymentSettings settings = deploymentSettings();
    settings.backend = QStringLiteral("firebase");
    setDeploymentSettings(settings);
    cloud::backend::setActiveBackend({});
    // start() is not used because it waits for an app that never appears on this path.
    view = std::make_unique<QWidget>();
    new QVBoxLayout(view.get());
    korvane::main(veyra::ModuleContext{engine->appMessenger(), view.get(), {}, {}});
    // Five attempts with 3 s of waiting between them.
    ASSERT_TRUE(waitFor([&] { return view->findChild<ErrorApp *>() != nullptr; }, 8000));
    auto *error = view->findChild<ErrorApp *>();
    // The error code comes first and the name of the refused backend follows, so both are checked
    // apart from the wording between them.
    EXPECT_TRUE(error->errorText().startsWith(QStringLiteral("[core/backend-unavailable] ")));
    EXPECT_TRUE(error->errorText().contains(QStringLiteral("\"firebase\"")));
    QStringList texts;
    for (auto *label : error->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Firebase Initialization Failed")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Please refresh the page or restart the app")));
    // The error application takes the app's place; the two are not shown together.
    EXPECT_EQ(view->findChild<MyApp *>(), nullptr);
}

}  // namespace
