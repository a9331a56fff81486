/*
 * Stores records under the signed-in user's paths, opens the guide and compares three views of the
 * same result: the flags in progress(), the completed property on the step cards, and the counter
 * text. The first test fixes how stored data maps to flags and cards. The second starts with no
 * records and follows the page through a refresh, a trip to another screen and back, and the
 * closing last step.
 */
#include "accounts/getting_started_guide_page.h"
#include "accounts_fixture.h"
#include "planning/my_user_plans_page.h"
#include "toolkit/guard.h"

using namespace korvane;
using namespace korvane::test;

namespace {

class GuideTest : public AccountsFixture {
protected:
    GettingStartedGuidePage *openGuide()
    {
        auto *page = open(new GettingStartedGuidePage);
        // Progress is read only after loading ends. A timeout is recorded as a failure, but the
        // page is still returned.
        EXPECT_TRUE(waitFor([page] { return !page->isLoading(); }));
        return page;
    }
    bool completed(GettingStartedGuidePage *page, int step)
    {
        // Cards are found by object name, such as guideStep4. A missing card fails the test and
        // counts as not completed.
        auto *card = page->body()->findChild<QWidget *>(QStringLiteral("guideStep%1").arg(step));
        EXPECT_TRUE(card) << step;
        return card && card->property("completed").toBool();
    }
    void add(const char *collection)
    {
        // The document id is fixed, so a second call for the same collection writes to the same
        // path and does not add a record.
        write(QStringLiteral("users/%1/%2/x1").arg(uid, QString::fromLatin1(collection)),
              {{QStringLiteral("name"), QStringLiteral("x")}});
    }
};

}  // namespace

TEST_F(GuideTest, TheNineChecksDecideTheGreenSteps)
{
    write(QStringLiteral("users/") + uid, {{QStringLiteral("fullName"), QStringLiteral("Nimali")},
                                           {QStringLiteral("photoUrl"), QString()},
                                           {QStringLiteral("whatsappNumber"), QStringLiteral("0771234567")}});
    write(QStringLiteral("public_user_profiles/") + uid, {{QStringLiteral("userName"), QStringLiteral("nimali")}});
    add("timetables");
    add("holidays");
    add("user_schedule");
    auto *page = openGuide();
    const GuideProgress &p = page->progress();
    EXPECT_TRUE(p.name);
    EXPECT_FALSE(p.photo);  // an empty photo address is no photo
    EXPECT_TRUE(p.contact);
    EXPECT_TRUE(p.publicProfile);
    EXPECT_TRUE(p.timetable);
    EXPECT_FALSE(p.calendar);
    EXPECT_TRUE(p.holidaysOrVacations);
    EXPECT_FALSE(p.termPlan);
    EXPECT_TRUE(p.schedule);
    // Six of the nine flags above are true, so the counter reads 6/9. The cards count differently:
    // only four of the eight are green, and step 1 is not, although name and contact both pass.
    EXPECT_TRUE(showsText(page->body(), QStringLiteral("පියවර 6/9 සම්පූර්ණයි")));
    const bool expected[8] = {false, true, true, false, true, false, true, false};
    for (int step = 1; step <= 8; ++step)
        EXPECT_EQ(completed(page, step), expected[step - 1]) << step;
    EXPECT_TRUE(showsText(page->body(), QStringLiteral("සක්රීයයි ✓")));
    EXPECT_TRUE(showsText(page->body(), QStringLiteral("සෑම දිනකම ඔබේ ඉගැන්වීම් සටහන් කරන්න")));
}

TEST_F(GuideTest, ExpansionSurvivesARefreshAndAStepsScreenRechecksOnReturn)
{
    auto *page = openGuide();
    EXPECT_EQ(page->progress().count(), 0);
    EXPECT_TRUE(showsText(page->body(), QStringLiteral("පියවර 0/9 සම්පූර්ණයි")));
    page->toggle(4);
    EXPECT_TRUE(page->isExpanded(4));
    EXPECT_TRUE(showsText(page->body(), QStringLiteral("අධ්යයන දින දර්ශකයක් සාදා ඇත")));
    runTask(page->refresh());
    EXPECT_TRUE(page->isExpanded(4));
    EXPECT_FALSE(page->isExpanded(3));

    // Launched without waiting for the result, because the test must still write the calendar and
    // pop the opened screen before step 4 can turn green.
    toolkit::launch(page, [page] { return page->runStep(4); });
    ASSERT_TRUE(waitFor([&] { return navigator->top() != page; }));
    add("academic_calendars");
    navigator->pop();
    ASSERT_TRUE(waitFor([&] { return completed(page, 4); }));
    EXPECT_TRUE(showsText(page->body(), QStringLiteral("පියවර 1/9 සම්පූර්ණයි")));

    // The term-plan step opens the plans screen.
    toolkit::launch(page, [page] { return page->runStep(6); });
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MyUserPlansPage *>(navigator->top()) != nullptr; }));
    navigator->pop();

    // The last step's button goes back to the screen below.
    QPointer<GettingStartedGuidePage> alive(page);
    // Closing may also delete the page, so the guarded pointer accepts either outcome.
    runTask(page->runStep(8));
    EXPECT_TRUE(waitFor([&] { return !alive || !alive->isOpen(); }));
}
