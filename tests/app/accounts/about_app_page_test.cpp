/*
 * Checks the addresses that the about page builds and the messages it shows when one cannot be
 * opened. The first test calls the static builders alone; the second puts a page on a navigator
 * and reads the message shown after each failed attempt.
 */
#include "accounts/about_app_page.h"
#include "test_loop.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

TEST(AboutPage, TelephoneMailAndPageAddresses)
{
    // The spaces go and the leading plus stays.
    EXPECT_EQ(AboutAppPage::telUrl(QStringLiteral("+94 71 234 5678")), QStringLiteral("tel:+94712345678"));
    const QUrl mail(AboutAppPage::mailUrl({QStringLiteral("info@example.org"), QStringLiteral("help@example.org")}));
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    // Several recipients share one path, separated by a comma and a space.
    EXPECT_EQ(mail.path(), QStringLiteral("info@example.org, help@example.org"));
    EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject")), QStringLiteral("Inquiry from Korvane App"));

    const QString host = QStringLiteral("www.example.org");
    EXPECT_EQ(AboutAppPage::linkUrl(QStringLiteral("User Manual"), host),
              QStringLiteral("https://www.example.org/user-guide.html"));
    EXPECT_EQ(AboutAppPage::linkUrl(QStringLiteral("Privacy Policy"), host),
              QStringLiteral("https://www.example.org/privacy-policy.html"));
    EXPECT_EQ(AboutAppPage::linkUrl(QStringLiteral("Terms and Conditions"), host),
              QStringLiteral("https://www.example.org/Terms_and_Conditions.html"));
    // An unknown title or an empty host gives an empty address rather than a partial one.
    EXPECT_EQ(AboutAppPage::linkUrl(QStringLiteral("FAQ"), host), QString());
    EXPECT_EQ(AboutAppPage::linkUrl(QStringLiteral("User Manual"), QString()), QString());
}

TEST(AboutPage, UnknownLinkAndUnopenedAddressTellTheTeacher)
{
    toolkit::Navigator nav;
    nav.resize(1280, 720);
    nav.show();
    auto first = nav.push(new toolkit::Screen);
    MakerDetails maker;
    maker.emails = {QStringLiteral("info@example.org"), QStringLiteral("help@example.org")};
    maker.webHost = QStringLiteral("www.example.org");
    auto *page = new AboutAppPage(maker);
    auto shown = nav.push(page);
    // Lets the event loop run so that the pushed page is up before it is used.
    spin(20);

    runTask(page->openLink(QStringLiteral("FAQ")));
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("Link not configured."));
    // Cleared between the steps, so that the next check cannot match the message of the step
    // before.
    toolkit::testing::clearMessages();

    // No opener here (no plug-in messenger): the mail address cannot be launched.
    const QString mail = AboutAppPage::mailUrl(maker.emails);
    // The message must carry the complete address that failed, not just the fixed words.
    runTask(page->launchUrl(mail));
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("Could not launch ") + mail);
    toolkit::testing::clearMessages();
}
