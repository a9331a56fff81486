#include "scheduling/lesson_activities_page.h"
#include "scheduling/create_custom_activity_page.h"

#include "deployment/deployment_settings.h"
#include "main/paths.h"
#include "main/routes.h"
#include "teacher_fixture.h"
#include "http_stand_in.h"
#include "toolkit/fields.h"
#include "toolkit/modal.h"
#include "toolkit/text_area.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using scheduling::ActivityCard;
using scheduling::ActivityEditDialog;
using scheduling::LessonActivitiesInputs;
using scheduling::LessonActivitiesPage;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

// Looks for a WrappingText first and then for a QLabel. "(none)" tells a missing label from an
// empty one. The search goes through all descendants and returns one match, so names that recur on
// each card need the card as root, not the page.
QString labelText(QWidget *root, const char *name)
{
    if (auto *text = root->findChild<toolkit::WrappingText *>(QLatin1String(name)))
        return text->text();
    auto *label = root->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(none)");
}

class LessonActivitiesPageTest : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        // A fatal failure in the base SetUp only ends that function, so it has to be checked here
        // before going on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // Taken before the first change, because both useAddress and TearDown start from this
        // copy.
        savedSettings = deploymentSettings();
        useAddress(http.baseUrl());
    }
    void TearDown() override
    {
        setDeploymentSettings(savedSettings);
        TeacherFixture::TearDown();
    }
    void useAddress(const QString &address)
    {
        // Starts from the saved settings, so only the address differs however often a test calls
        // this.
        DeploymentSettings s = savedSettings;
        s.functionsBaseUrl = address;
        setDeploymentSettings(s);
    }
    // The 40 minutes are the limit in the total badge, as in "15 / 40". Competency, learning
    // outcomes and techniques stay unset.
    static LessonActivitiesInputs fractions()
    {
        LessonActivitiesInputs in;
        in.lessonTitle = QStringLiteral("Fractions");
        in.subjectName = QStringLiteral("Maths");
        in.gradeName = QStringLiteral("10");
        in.periodDuration = 40;
        return in;
    }
    LessonActivitiesPage *openPage(LessonActivitiesInputs in = fractions())
    {
        auto *page = open(new LessonActivitiesPage(std::move(in)));
        // Runs the event loop briefly so that work the page queued while opening can happen before
        // the test looks at it.
        spin(50);
        return page;
    }
    // Wraps the activities in the function's reply envelope. The argument goes in unescaped, so it
    // has to be valid JSON itself.
    void answer(const QByteArray &activitiesJson)
    {
        http.routes[path] = {200, "{\"result\":{\"activities\":" + activitiesJson + "}}"};
    }
    // Clicks and waits for the end of the request, whether it succeeds or fails. The request count
    // must rise by exactly one, which catches both a click that sent nothing and one that sent
    // twice. Set the reply before calling this.
    void generate(LessonActivitiesPage *page)
    {
        const int before = http.requests;
        QTest::mouseClick(page->generateButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !page->state()->generating(); }));
        EXPECT_EQ(http.requests, before + 1);
        // Leaves the page time to rebuild its cards after the state has changed.
        spin(20);
    }
    QStringList cardTitles(LessonActivitiesPage *page)
    {
        QStringList out;
        for (ActivityCard *card : page->cards())
            out.append(labelText(card, "activityTitle"));
        return out;
    }

    HttpStandIn http;
    DeploymentSettings savedSettings;
    const QString path = QStringLiteral("/generateLessonActivities");
};

// The successful reply comes first on purpose: its two cards are the list that each later failure
// must leave untouched.
TEST_F(LessonActivitiesPageTest, RepliesAndFailuresAsTheTeacherSeesThem)
{
    auto *page = openPage();
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("emptyHint")));
    EXPECT_FALSE(page->saveAction()->isVisible());
    EXPECT_EQ(labelText(page, "lessonDetails"), QStringLiteral("Maths | 10 | 40 මිනිත්තු"));

    // The second activity lacks a name and a duration and has an unknown type. It gets its title
    // from its position, shows the individual type and 5 minutes, but adds nothing to the total,
    // which stays 15 and not 20.
    answer("[{\"name\":\"Pairs\",\"duration\":15,\"type\":\"group\"},{\"description\":\"d\",\"type\":\"quiz\"}]");
    generate(page);
    EXPECT_EQ(cardTitles(page), QStringList({"Pairs", "ක්රියාකාරකම 2"}));
    EXPECT_EQ(labelText(page->cards()[1], "activityType"), QStringLiteral("තනි"));
    EXPECT_EQ(labelText(page->cards()[1], "activityDuration"), QStringLiteral("5 මි."));
    EXPECT_EQ(labelText(page, "activityCount"), QStringLiteral("2 ක්රියාකාරකම්"));
    EXPECT_EQ(page->totalBadge()->text(), QStringLiteral("මුළු: 15 / 40 මි."));
    EXPECT_TRUE(page->saveAction()->isVisible());
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("emptyHint")));

    struct Case {
        int status;
        QByteArray body;
        QString shown;
    };
    // An error inside a 200 reply gets the AI prefix, while a 500 shows the error's own message. A
    // body that can't be read falls back to the status number, and an error map without a message
    // is printed as it is. The last case fails on the type of a value, so its text has no
    // "Exception".
    const std::vector<Case> cases = {
        {200, "{\"error\":{\"message\":\"x\"}}", QStringLiteral("දෝෂයක්: Exception: AI දෝෂයක්: x")},
        {500, "{\"error\":{\"message\":\"quota\"}}", QStringLiteral("දෝෂයක්: Exception: quota")},
        {500, "oops", QStringLiteral("දෝෂයක්: Exception: සේවාදායකයේ දෝෂයක්: 500")},
        {500, "{\"error\":{\"code\":7}}", QStringLiteral("දෝෂයක්: Exception: {code: 7}")},
        {200, "{\"result\":{\"activities\":\"text\"}}",
         QStringLiteral("දෝෂයක්: result.activities must be an array, not a string")},
    };
    for (const Case &c : cases) {
        // Without this, the message of the previous case could satisfy the comparison.
        toolkit::testing::clearMessages();
        http.routes[path] = {c.status, c.body};
        generate(page);
        EXPECT_EQ(toolkit::testing::currentMessage(), c.shown) << c.body.toStdString();
        EXPECT_EQ(cardTitles(page), QStringList({"Pairs", "ක්රියාකාරකම 2"})) << c.body.toStdString();
    }

    // Held past a shortened limit: the time-out text, the list unchanged, the button back.
    toolkit::testing::clearMessages();
    StandInReply late{200, "{\"result\":{\"activities\":[]}}"};
    late.delayMs = 2000;
    http.routes[path] = late;
    // The limit of 200 ms is far below the 2000 ms the reply is held, so the time-out comes first.
    page->state()->setRequestTimeout(std::chrono::milliseconds(200));
    // Clicked directly instead of through generate(), because the button has to be examined while
    // the request is still running. The 50 ms spin stays inside the 200 ms limit.
    QTest::mouseClick(page->generateButton(), Qt::LeftButton);
    spin(50);
    EXPECT_FALSE(page->generateButton()->isEnabled());
    EXPECT_EQ(page->generateText(), QStringLiteral("AI ජනනය කරමින්..."));
    // The state has to leave generating on a time-out too, otherwise the button would stay
    // disabled.
    ASSERT_TRUE(waitFor([&] { return !page->state()->generating(); }));
    EXPECT_EQ(toolkit::testing::currentMessage(),
              QStringLiteral("AI සේවාව ප්රතිචාර දැක්වීමට වැඩි වේලාවක් ගත වේ. නැවත උත්සාහ කරන්න."));
    EXPECT_EQ(cardTitles(page), QStringList({"Pairs", "ක්රියාකාරකම 2"}));
    EXPECT_TRUE(page->generateButton()->isEnabled());
    EXPECT_EQ(page->generateText(), QStringLiteral("AI මගින් ක්රියාකාරකම් ජනනය කරන්න"));
}

// With no address the click fails at once: the message is there without any waiting, and the
// button stays usable.
TEST_F(LessonActivitiesPageTest, WithoutAnAddressNothingIsSent)
{
    useAddress(QString());
    auto *page = openPage();
    QTest::mouseClick(page->generateButton(), Qt::LeftButton);
    EXPECT_EQ(toolkit::testing::currentMessage(),
              QStringLiteral("දෝෂයක්: Exception: AI functions are not configured for this installation."));
    // Gives a request sent by mistake time to arrive, so that the count of 0 below means
    // something.
    spin(100);
    EXPECT_EQ(http.requests, 0);
    EXPECT_TRUE(page->generateButton()->isEnabled());
}

// Shows both sides of the limit of 40: 15 + 20 + 10 = 45 is over it, 35 is under it, and a total
// of exactly 40 still counts as within the period.
TEST_F(LessonActivitiesPageTest, TheTotalTurnsToTheErrorColourPastThePeriod)
{
    auto *page = openPage();
    answer("[{\"duration\":15},{\"duration\":20},{\"duration\":10}]");
    generate(page);
    EXPECT_EQ(page->totalBadge()->text(), QStringLiteral("මුළු: 45 / 40 මි."));
    // The colour is read from a property of the badge, which spares the test from picking it out
    // of pixels.
    EXPECT_EQ(page->totalBadge()->property("badgeColor").value<QColor>(), toolkit::colors::error);

    // Removing the 10-minute card brings it to 35: the accent colour.
    QTest::mouseClick(page->cards()[2]->removeButton(), Qt::LeftButton);
    spin(20);
    EXPECT_EQ(page->cards().size(), 2);
    EXPECT_EQ(page->totalBadge()->text(), QStringLiteral("මුළු: 35 / 40 මි."));
    EXPECT_NE(page->totalBadge()->property("badgeColor").value<QColor>(), toolkit::colors::error);

    // Durations of other kinds count 0 and show 5.
    answer("[{\"duration\":\"10\",\"materials\":[\"cards\",\"glue\"]},{\"duration\":12.5},{\"duration\":40}]");
    generate(page);
    // The text "10" and the fraction 12.5 each count 0, so the total is 40 from the last activity
    // alone.
    EXPECT_EQ(page->totalBadge()->text(), QStringLiteral("මුළු: 40 / 40 මි."));
    EXPECT_NE(page->totalBadge()->property("badgeColor").value<QColor>(), toolkit::colors::error);
    EXPECT_EQ(labelText(page->cards()[0], "activityDuration"), QStringLiteral("5 මි."));
    EXPECT_EQ(labelText(page->cards()[1], "activityDuration"), QStringLiteral("5 මි."));
    // Fetched again, because the cards belong to the list of the latest reply.
    ActivityCard *first = page->cards()[0];
    EXPECT_FALSE(first->expanded());
    // A click on the card itself opens its details. Materials that came as a list are shown in
    // brackets, joined with commas.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->expanded());
    EXPECT_EQ(labelText(first, "activityMaterials"), QStringLiteral("ද්රව්ය: [cards, glue]"));
}

// The activity starts with a fractional duration and an extra key, so the test can tell a
// dismissed dialog, which leaves both alone, from an update, which rebuilds the activity.
TEST_F(LessonActivitiesPageTest, TheEditDialogReadsTheDurationAsAWholeNumber)
{
    auto *page = openPage();
    answer("[{\"name\":\"Pairs\",\"duration\":12.5,\"type\":\"creative\",\"extra\":1}]");
    generate(page);

    // Opens the dialog of the first card, types into it, and either updates or dismisses it. The
    // handler is set before the click because it is meant for the next modal to open.
    auto editWith = [&](const QString &duration, bool update) {
        // The duration and the flag are captured by value, so the handler doesn't depend on how
        // long the arguments of editWith live.
        toolkit::testing::handleNext([duration, update](toolkit::Modal *modal) {
            auto *dialog = qobject_cast<ActivityEditDialog *>(modal);
            ASSERT_TRUE(dialog);
            // Prefilled from the activity; 5 for a duration that is no whole number.
            EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Pairs"));
            dialog->durationField()->setText(duration);
            // Markup and a line break, to see further down that the card shows typed text
            // literally.
            dialog->descriptionField()->setText(QStringLiteral("<b>two</b>\nlines"));
            if (update)
                QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
            else
                modal->dismiss();
        });
        QTest::mouseClick(page->cards()[0]->editButton(), Qt::LeftButton);
        // The dialog has to be gone before the page is examined or the next edit starts.
        EXPECT_TRUE(waitFor([] { return toolkit::testing::topModal() == nullptr; }));
        spin(20);
    };

    // Dismissing must discard the typed 99: the extra key is still there, so the activity was not
    // rebuilt.
    editWith(QStringLiteral("99"), false);
    EXPECT_EQ(page->state()->activities()[0].value(QStringLiteral("extra")), Value(1));

    editWith(QStringLiteral("abc"), true);
    const ValueMap edited = page->state()->activities()[0];
    // The rebuilt activity has exactly these keys. "extra" is gone, and "materials" is present
    // although the reply had none.
    EXPECT_EQ(edited.keys(), QStringList({"description", "duration", "materials", "name", "type"}));
    EXPECT_EQ(edited.value(QStringLiteral("duration")), Value(5));
    EXPECT_EQ(edited.value(QStringLiteral("type")), Value(QStringLiteral("creative")));
    // The unreadable "abc" was stored as a real 5, so it now counts in the total. The 12.5 it
    // replaced counted 0.
    EXPECT_EQ(page->totalBadge()->text(), QStringLiteral("මුළු: 5 / 40 මි."));

    editWith(QStringLiteral("12"), true);
    EXPECT_EQ(page->state()->activities()[0].value(QStringLiteral("duration")), Value(12));
    EXPECT_EQ(labelText(page->cards()[0], "activityDuration"), QStringLiteral("12 මි."));
    // Typed text stays as typed on the card.
    QTest::mouseClick(page->cards()[0], Qt::LeftButton);
    EXPECT_EQ(labelText(page->cards()[0], "activityDescription"), QStringLiteral("<b>two</b>\nlines"));
}

TEST_F(LessonActivitiesPageTest, ASavedSetLoadsAndRemovingEveryCardHidesTheSave)
{
    // The set is stored before the page opens, since the page loads it on opening. Title, subject
    // and grade match those of fractions(), which is how the page finds it.
    runTask(db().collection(paths::lessonActivities(uid))
                .add({{QStringLiteral("lessonTitle"), QStringLiteral("Fractions")},
                      {QStringLiteral("subjectName"), QStringLiteral("Maths")},
                      {QStringLiteral("gradeName"), QStringLiteral("10")},
                      {QStringLiteral("activities"),
                       ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Saved")}}}}}));
    auto *page = openPage();
    // Loading is asynchronous; the assertion stops the test here, before cards()[0] is used on an
    // empty list.
    ASSERT_TRUE(waitFor([&] { return page->cards().size() == 1; }));
    EXPECT_EQ(cardTitles(page), QStringList({"Saved"}));

    QTest::mouseClick(page->saveAction(), Qt::LeftButton);
    // The saving flag is set within the click itself, and the save action is hidden until the save
    // ends, so a second save can't be clicked meanwhile.
    EXPECT_TRUE(page->state()->saving());
    EXPECT_FALSE(page->saveAction()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !page->state()->saving(); }));
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("ක්රියාකාරකම් සුරකින ලදි!"));
    EXPECT_TRUE(page->saveAction()->isVisible());

    // Removes the card from the working list only; nothing is saved by it. With no activities left
    // there is nothing to save, so the action disappears.
    QTest::mouseClick(page->cards()[0]->removeButton(), Qt::LeftButton);
    spin(20);
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_FALSE(page->saveAction()->isVisible());
    // Saved activities are still there: no hint.
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("emptyHint")));
}

// The chips exclude each other: choosing the fourth, "creative", unchecks the first, which is
// checked when the page opens.
TEST_F(LessonActivitiesPageTest, TheChipsChooseTheTypeAndTheCustomActionOpensItsScreen)
{
    auto *page = openPage();
    ASSERT_EQ(page->typeChips().size(), 4);
    EXPECT_TRUE(page->typeChips()[0]->isChecked());
    QTest::mouseClick(page->typeChips()[3], Qt::LeftButton);
    EXPECT_EQ(page->state()->activityType(), QStringLiteral("creative"));
    EXPECT_FALSE(page->typeChips()[0]->isChecked());
    EXPECT_TRUE(page->typeChips()[3]->isChecked());

    QTest::mouseClick(page->customActivityAction(), Qt::LeftButton);
    spin(30);
    // Stops here if no new screen was opened, before its class and title are examined.
    ASSERT_NE(navigator->top(), page);
    EXPECT_TRUE(qobject_cast<scheduling::CreateCustomActivityPage *>(navigator->top()));
    EXPECT_EQ(navigator->top()->title(), QStringLiteral("අභිරුචි ක්රියාකාරකම් සාදන්න"));
}

// Six inputs are given and learningOutcomes is left out, which must arrive as nullopt and not as
// an empty text.
TEST_F(LessonActivitiesPageTest, TheRouteTakesTheSevenInputs)
{
    routes::Args args;
    args.set(QStringLiteral("lessonTitle"), QStringLiteral("Fractions"))
        .set(QStringLiteral("subjectName"), QStringLiteral("Maths"))
        .set(QStringLiteral("gradeName"), QStringLiteral("10"))
        .set(QStringLiteral("competency"), QStringLiteral("1.2"))
        .set(QStringLiteral("teachingTechniques"), QStringLiteral("pairs"))
        .set(QStringLiteral("periodDuration"), 40);
    // The route only builds the screen. It is never opened in the navigator, so the test owns it
    // and deletes it at the end.
    auto *page = qobject_cast<LessonActivitiesPage *>(routes::screen(routes::kLessonActivities, args));
    ASSERT_TRUE(page);
    // A reference into the page's state, valid only until the page is deleted below.
    const LessonActivitiesInputs &in = page->state()->inputs();
    EXPECT_EQ(in.lessonTitle, QStringLiteral("Fractions"));
    EXPECT_EQ(in.gradeName, QStringLiteral("10"));
    EXPECT_EQ(in.competency, QStringLiteral("1.2"));
    EXPECT_EQ(in.learningOutcomes, std::nullopt);
    EXPECT_EQ(in.teachingTechniques, QStringLiteral("pairs"));
    EXPECT_EQ(in.periodDuration, 40);
    delete page;
}

// Pictures for a person to look at: KORVANE_SHOT_DIR=<folder>.
TEST_F(LessonActivitiesPageTest, Screenshots)
{
    // Skipped unless the variable is set, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    LessonActivitiesInputs in = fractions();
    in.lessonTitle = QStringLiteral("භාග එකතු කිරීම සහ අඩු කිරීම - සමාන හර සහිත භාග භාවිතයෙන් ගැටළු විසඳීම");
    in.subjectName = QStringLiteral("ගණිතය");
    in.gradeName = QStringLiteral("10 ශ්රේණිය");
    auto *page = openPage(in);
    navigator->window()->grab().save(folder + "/activities_empty.png");
    // Chosen to show many cases in one picture: materials, markup in a name, a missing name and a
    // duration given as text. The total is 15 + 20 + 10 = 45, over the period of 40, so the badge
    // appears in the error colour.
    answer("[{\"name\":\"භාග කාඩ්පත් ගැලපීම\",\"description\":\"සිසුන් යුගල වශයෙන් භාග කාඩ්පත් ගලපති.\","
           "\"duration\":15,\"type\":\"group\",\"materials\":\"භාග කාඩ්පත්\"},"
           "{\"name\":\"<b>පීසා</b> භාග\",\"description\":\"චිත්ර ඇඳීම\",\"duration\":20,\"type\":\"creative\"},"
           "{\"description\":\"තනි අභ්යාස\",\"duration\":10,\"type\":\"individual\"},"
           "{\"name\":\"පන්ති සාකච්ඡාව\",\"duration\":\"5\",\"type\":\"discussion\"}]");
    generate(page);
    QTest::mouseClick(page->cards()[0], Qt::LeftButton);
    spin(300);
    navigator->window()->grab().save(folder + "/activities_cards.png");
    // Takes its picture while the dialog is open and then dismisses it; otherwise the wait below
    // would run out. Capturing by reference works because the test waits here until the dialog has
    // closed.
    toolkit::testing::handleNext([&](toolkit::Modal *modal) {
        spin(300);
        navigator->window()->grab().save(folder + "/activities_edit.png");
        modal->dismiss();
    });
    QTest::mouseClick(page->cards()[1]->editButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() == nullptr; }));

    // Long texts wrap inside the page.
    in.lessonTitle = QString(2000, QChar(u'ක'));
    auto *longPage = openPage(in);
    answer("[{\"name\":\"" + QByteArray(2000, 'x') + "\",\"materials\":\"" + QByteArray(600, 'm') +
           "\",\"duration\":5}]");
    generate(longPage);
    QTest::mouseClick(longPage->cards()[0], Qt::LeftButton);
    spin(300);
    for (ActivityCard *card : longPage->cards())
        EXPECT_LE(card->geometry().right(), navigator->width());
    navigator->window()->grab().save(folder + "/activities_long.png");
}

}  // namespace
}  // namespace korvane::test
