/*
 * Checks the root of the app on its own, without engine or cloud: which language it uses and how
 * its first screen behaves. A saved language is read after construction, so the tests turn the
 * event loop before they look. A language change has to reach the app's localizations, the
 * toolkit's own texts and month names, and the stored preference, while the open screens stay. The
 * gate shows its spinner until it is given content.
 */
#include "main/auth_gate.h"
#include "main/my_app.h"
#include "services/preferences.h"
#include "toolkit/error.h"
#include "toolkit/navigator.h"
#include "toolkit/spinner.h"
#include "toolkit/texts.h"

#include "test_loop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Each test gets an empty preferences file of its own, so a language saved by one is not seen by
// the next.
struct MyAppFixture : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override { Preferences::useFile(dir.filePath(QStringLiteral("prefs.ini"))); }
    void TearDown() override { Preferences::useFile({}); }
};

TEST_F(MyAppFixture, StartsInSinhalaWithoutASavedLanguage)
{
    MyApp app;
    // Lets the first read of the preferences finish; without it the check would see just the
    // initial value.
    test::spin(10);
    EXPECT_EQ(app.locale().languageCode, QStringLiteral("si"));
    EXPECT_EQ(toolkit::interfaceLocale(), QStringLiteral("si"));
    EXPECT_NE(dynamic_cast<const AppLocalizationsSi *>(app.localizations()), nullptr);
    EXPECT_EQ(MyApp::title(), QStringLiteral("My App"));
}

TEST_F(MyAppFixture, SavedLanguageIsUsedAfterTheFirstRead)
{
    // Stored before the app is built, because the app reads it as it starts.
    test::runTask(Preferences::instance().setString(QStringLiteral("languageCode"), QStringLiteral("en")));
    MyApp app;
    // The app begins in Sinhala and switches once the read is done, so the language has to be
    // waited for.
    ASSERT_TRUE(test::waitFor([&] { return app.locale().languageCode == QStringLiteral("en"); }));
    EXPECT_EQ(toolkit::text(toolkit::Text::Cancel), QStringLiteral("Cancel"));
}

TEST_F(MyAppFixture, ChangeLocaleStoresTheLanguageBeforeTheRebuild)
{
    MyApp app;
    test::spin(10);
    // Filled in while the signal is being emitted, so it holds what was stored at that moment. If
    // the signal never comes it stays empty and the comparison below fails.
    std::optional<QString> storedAtRebuild;
    QObject::connect(&app, &MyApp::rebuilt,
                     [&] { storedAtRebuild = Preferences::instance().getString(QStringLiteral("languageCode")); });
    // The settings screen finds the root from its own place in the tree.
    auto *settings = new toolkit::Screen;
    auto pushed = app.navigator()->push(settings);
    // The root is found from the screen's place in the tree, so the screen has to be pushed first.
    MyApp *root = MyApp::of(settings);
    ASSERT_EQ(root, &app);
    test::runTask(root->changeLocale({QStringLiteral("en"), {}}));
    EXPECT_EQ(storedAtRebuild, QStringLiteral("en"));
    EXPECT_EQ(app.locale().languageCode, QStringLiteral("en"));
    EXPECT_EQ(toolkit::text(toolkit::Text::Ok), QStringLiteral("OK"));
    EXPECT_EQ(toolkit::monthName(1), QStringLiteral("January"));
    EXPECT_EQ(app.navigator()->top(), settings);  // the rebuild keeps the screens

    // Switching back shows that the toolkit's names follow each change and not just the first.
    test::runTask(root->changeLocale({QStringLiteral("si"), {}}));
    EXPECT_EQ(toolkit::monthName(1), QStringLiteral("ජනවාරි"));
}

TEST_F(MyAppFixture, GateIsTheFirstScreenAndShowsTheSpinnerUntilToldOtherwise)
{
    MyApp app;
    ASSERT_NE(app.gate(), nullptr);
    EXPECT_EQ(app.navigator()->first(), app.gate());
    // Nothing here tells the gate who is signed in, so it keeps waiting.
    EXPECT_TRUE(app.gate()->showsSpinner());
    EXPECT_FALSE(app.navigator()->canPop());

    auto *signIn = new toolkit::Screen;
    app.gate()->setContent(signIn);
    auto above = app.navigator()->push(new toolkit::Screen);
    auto *home = new toolkit::Screen;
    app.gate()->setContent(home);  // a sign-in: the content swaps, screens above stay
    // Replacing the content closes the earlier screen.
    EXPECT_FALSE(signIn->isOpen());
    // The gate and the one pushed screen; the gate's content does not count as a level.
    EXPECT_EQ(app.navigator()->depth(), 2);
    EXPECT_EQ(app.gate()->content(), home);
}

TEST(AppLocalizations, OnlyEnglishAndSinhalaAreSupported)
{
    const auto &delegate = AppLocalizations::delegate();
    EXPECT_TRUE(delegate.isSupported({QStringLiteral("en"), {}}));
    EXPECT_TRUE(delegate.isSupported({QStringLiteral("si"), {}}));
    EXPECT_FALSE(delegate.isSupported({QStringLiteral("fr"), {}}));
    EXPECT_FALSE(delegate.shouldReload(delegate));
    EXPECT_NE(dynamic_cast<const AppLocalizationsEn *>(delegate.load({QStringLiteral("en"), {}}).get()), nullptr);
    // Fatal, because the next line indexes the list. The order matters too: English comes first.
    ASSERT_EQ(AppLocalizations::supportedLocales().size(), 2);
    EXPECT_EQ(AppLocalizations::supportedLocales()[0].languageCode, QStringLiteral("en"));

    // The lookup throws for a language that isSupported() refuses. Reaching FAIL means that
    // nothing was thrown.
    try {
        lookupAppLocalizations({QStringLiteral("fr"), {}});
        FAIL() << "fr was accepted";
    } catch (const toolkit::ToolkitError &e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"fr\"")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("report")));
    }
}

}  // namespace
