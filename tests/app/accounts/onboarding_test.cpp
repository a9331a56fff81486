/*
 * Checks where the wizard starts, when it finishes by itself, and how it reacts to a failed write
 * or a return from the profile editor. The helpers store the user document, a timetable and a
 * calendar, and the wizard derives its step from them: 0, 1 and 2 in that order. Finishing is
 * recorded as onboardingCompleted in the user document. Some tests push the wizard directly, while
 * those about finishing place it in a slot screen, whose content must then become the home page.
 */
#include "accounts/onboarding_wizard.h"
#include "accounts/edit_profile_page.h"
#include "timetable/home_page.h"
#include "accounts_fixture.h"
#include "toolkit/guard.h"
#include "toolkit/fields.h"

#include <QPushButton>

using namespace korvane;
using namespace korvane::test;

namespace {

class OnboardingTest : public AccountsFixture {
protected:
    // The wizard in the place of the dashboard, inside a gate.
    OnboardingWizard *openInGate()
    {
        navigator = new toolkit::Navigator;
        navigator->resize(1280, 720);
        navigator->show();
        gate = new toolkit::SlotScreen;
        auto first = navigator->push(gate);
        Q_UNUSED(first);
        auto *wizard = new OnboardingWizard;
        gate->setContent(wizard);
        return wizard;
    }
    // Also true for a wizard that has closed or been deleted, so tests that need it afterwards
    // must assert that it is still open.
    bool settled(const QPointer<OnboardingWizard> &w) { return !w || !w->isOpen() || !w->isLoading(); }
    void profile(const veyra::Value &fullName)
    {
        write(QStringLiteral("users/") + uid,
              {{QStringLiteral("fullName"), fullName}, {QStringLiteral("userName"), QStringLiteral("n")}});
    }
    void timetable()
    {
        write(QStringLiteral("users/%1/timetables/t1").arg(uid), {{QStringLiteral("name"), QStringLiteral("Main")}});
    }
    void calendar()
    {
        write(QStringLiteral("users/%1/academic_calendars/c1").arg(uid),
              {{QStringLiteral("name"), QStringLiteral("2026")}});
    }
    bool completed()
    {
        return read(QStringLiteral("users/") + uid).data.value(QStringLiteral("onboardingCompleted")).toBool();
    }

    toolkit::SlotScreen *gate = nullptr;
};

}  // namespace

TEST_F(OnboardingTest, OpensOnTheFirstStepNotDone)
{
    struct Case {
        std::optional<QString> fullName;  // none: no user document
        bool timetable;
        bool calendar;
        int step;
    };
    // An empty name and a missing user document both lead to step 0, even with the other records
    // present. With both timetable and calendar missing, the earlier step 1 wins.
    const Case cases[] = {
        {QString(), true, true, 0},
        {std::nullopt, true, true, 0},
        {QStringLiteral("Nimali"), false, true, 1},
        {QStringLiteral("Nimali"), true, false, 2},
        {QStringLiteral("Nimali"), false, false, 1},
    };
    for (const Case &c : cases) {
        // The rows share one user and fixed document ids, so whatever an earlier row stored is
        // removed first.
        runTask(db().doc(QStringLiteral("users/") + uid).remove());
        runTask(db().doc(QStringLiteral("users/%1/timetables/t1").arg(uid)).remove());
        runTask(db().doc(QStringLiteral("users/%1/academic_calendars/c1").arg(uid)).remove());
        if (c.fullName)
            profile(*c.fullName);
        if (c.timetable)
            timetable();
        if (c.calendar)
            calendar();
        QPointer<OnboardingWizard> wizard = open(new OnboardingWizard);
        ASSERT_TRUE(waitFor([&] { return settled(wizard); }));
        ASSERT_TRUE(wizard && wizard->isOpen());
        EXPECT_EQ(wizard->currentStep(), c.step) << c.fullName.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(wizard->calendarDone(), c.calendar);
        // Not the same thing as the button looked up below: this stays false even in the rows
        // where backButton exists.
        EXPECT_FALSE(wizard->backButtonShown());
        // Only steps after the first offer a way back.
        EXPECT_EQ(wizard->findChild<QPushButton *>(QStringLiteral("backButton")) != nullptr, c.step > 0);
        // Merely opening the wizard with a step still undone must not record completion.
        EXPECT_FALSE(completed());
        navigator->pop();
        spin(10);
    }
}

TEST_F(OnboardingTest, EverythingDoneCompletesAtOnceAndKeepsTheGateBeneath)
{
    profile(QStringLiteral("Nimali"));
    timetable();
    calendar();
    QPointer<OnboardingWizard> wizard = openInGate();
    bool sawSteps = false;
    // The predicate doubles as a probe. On each poll it notes whether the wizard is open with
    // loading finished, which would mean the steps were on show before it completed.
    ASSERT_TRUE(waitFor([&] {
        if (wizard && wizard->isOpen() && !wizard->isLoading())
            sawSteps = true;
        return !wizard || !wizard->isOpen();
    }));
    EXPECT_FALSE(sawSteps);
    EXPECT_TRUE(completed());
    EXPECT_EQ(navigator->first(), gate);
    EXPECT_TRUE(qobject_cast<HomePage *>(gate->content()));
}

TEST_F(OnboardingTest, AFailedAutomaticCompletionShowsTheStepsAgain)
{
    profile(QStringLiteral("Nimali"));
    timetable();
    calendar();
    // Set after the three writes above, whose paths lie under the same prefix. From here on the
    // wizard can read the records but not store its completion.
    documents->failCommitsUnder(QStringLiteral("users/") + uid);
    QPointer<OnboardingWizard> wizard = openInGate();
    ASSERT_TRUE(waitFor([&] { return settled(wizard); }));
    ASSERT_TRUE(wizard && wizard->isOpen());
    EXPECT_FALSE(wizard->isLoading());
    // No step is left undone, so the wizard falls back to the last one, where the user can retry
    // by hand.
    EXPECT_EQ(wizard->currentStep(), 2);
    EXPECT_TRUE(wizard->findChild<QPushButton *>(QStringLiteral("laterButton")));

    // "Later" works once the write goes through.
    documents->failCommitsUnder({});
    wizard->findChild<QPushButton *>(QStringLiteral("laterButton"))->click();
    EXPECT_TRUE(waitFor([&] { return !wizard || !wizard->isOpen(); }));
    EXPECT_TRUE(completed());
    EXPECT_TRUE(qobject_cast<HomePage *>(gate->content()));
}

TEST_F(OnboardingTest, GoingBackAndComingBackFromTheProfileStep)
{
    QPointer<OnboardingWizard> wizard = openInGate();
    ASSERT_TRUE(waitFor([&] { return settled(wizard); }));
    EXPECT_EQ(wizard->currentStep(), 0);

    // Put off without a user document: the update fails and the wizard stays.
    runTask(wizard->completeOnboarding());
    EXPECT_TRUE(wizard && wizard->isOpen());

    // The profile step opens the editor above the wizard; saving there returns to step 1.
    toolkit::launch(wizard, [w = wizard.data()] { return w->continueStep(); });
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EditProfilePage *>(navigator->top()); }));
    auto *editor = qobject_cast<EditProfilePage *>(navigator->top());
    ASSERT_TRUE(waitFor([&] { return !editor->isLoading(); }));
    editor->field(QStringLiteral("fullName"))->setText(QStringLiteral("Nimali"));
    editor->field(QStringLiteral("userName"))->setText(QStringLiteral("nimali"));
    runTask(editor->saveProfile());
    // The wizard notices the saved profile by itself. The timetable below is written behind its
    // back, so there the test has to ask for a new check.
    ASSERT_TRUE(waitFor([&] { return wizard->currentStep() == 1; }));
    EXPECT_TRUE(wizard->profileDone());
    EXPECT_EQ(navigator->depth(), 1);

    timetable();
    runTask(wizard->checkOnboardingStatus());
    EXPECT_EQ(wizard->currentStep(), 2);
    wizard->goBack();
    // Going back moves one step even though the timetable is already done; it does not skip
    // finished steps.
    EXPECT_EQ(wizard->currentStep(), 1);
}
