// The catalogue lesson's plan editor on a local project, with the lesson-plan
// function's stand-in.

#include "lesson_plan_fixture.h"
#include "planning/edit_lesson_plan_page.h"
#include "toolkit/spinner.h"
#include "toolkit/text_area.h"

#include <QPushButton>
#include <QToolButton>

namespace korvane::test {
namespace {

using cloud::Value;
using cloud::ValueMap;

// The whole bar text, prefix included, so the last test compares the message exactly and not by
// its start.
const QString kNotConfigured = u"AI දෝෂය: Exception: AI functions are not configured for this installation."_s;

// A lesson with no unit of its own: the unit field starts empty, the dialog has no unit row and
// the request carries an empty unitTitle. Tests that need another state change the returned copy.
LessonPlanEditorInputs fractions()
{
    Lesson lesson;
    lesson.id = u"L1"_s;
    lesson.title = u"Fractions"_s;
    lesson.description = u"1.2 adds fractions"_s;
    lesson.requiredPeriods = 2;
    lesson.competencyLevelId = u"C1_2_3"_s;
    lesson.teachingTechniques = u"group work"_s;
    lesson.lessonPlan = u"catalogue notes"_s;
    // Filled by position, so the order must follow the struct. The empty string is the subject id,
    // which makes the AI request look the id up by subject name; "g1" and "y1" go out as gradeId
    // and syllabusId.
    return {lesson,    u"Maths"_s, u"10"_s, u"Number sense"_s, u"1.2"_s, 40, u"Friday, March 14, 2025"_s,
            QString(), u"g1"_s,    u"y1"_s};
}

// Fourteen keys, one for each editable field. The last value holds braces of its own and ends
// right before the closing one, so code that finds the plan by its braces has to cope with braces
// inside text.
const QByteArray kPlan = R"({"unit":"7.2","learningOutcomesCognitive":"adds","learningOutcomesAffective":"enjoys",
"learningOutcomesPsychomotor":"draws","teachingTechniques":"discussion","teachingMaterials":"cards",
"plannedApproach":"a question","plannedTeacherActivities":"step 1","plannedStudentActivities":"pairs",
"plannedSummary":"recap","plannedEvaluation":"quiz","plannedHomework":"page 5","plannedAttachments":"worksheet",
"lessonPlan":"use {braces}"})";

class LessonPlanEditorTest : public LessonPlanFixture {
protected:
    // Returns once loading has ended, because fields read earlier would not yet hold the lesson or
    // the saved edit. The check is EXPECT since ASSERT cannot be used in a function that returns a
    // value.
    EditLessonPlanPage *openEditor(LessonPlanEditorInputs inputs = fractions())
    {
        auto *page = open(new EditLessonPlanPage(std::move(inputs)));
        EXPECT_TRUE(waitFor([page] { return !page->isLoading(); }));
        return page;
    }
    static QString text(EditLessonPlanPage *page, const char *key)
    {
        return page->field(QString::fromLatin1(key))->text();
    }

    // The next confirmation dialog: looked at, then confirmed with the instructions.
    void confirmNext(const QString &instructions, QStringList *details = nullptr, QString *button = nullptr,
                     QString *resources = nullptr)
    {
        // This only registers the handler, so it must be called before the action that opens the
        // dialog. The lambda copies the pointers and writes through them later; the strings they
        // point to must still be alive when the dialog appears.
        toolkit::testing::handleNext([=](toolkit::Modal *m) {
            if (details)
                *details = detailLines(m);
            if (button)
                *button = child<QPushButton>(m, u"generateButton"_s)->text();
            // The note is looked up inside resourceBox, not in the whole dialog. Zero-width spaces
            // are taken out of the label's text so that it can be compared with plain wording.
            if (resources)
                *resources = child<QLabel>(child(m, u"resourceBox"_s), u"noteText"_s)->text().remove(QChar(0x200B));
            // The click comes last, after the details are read and the instructions are typed,
            // because it confirms the dialog with whatever the text area holds then.
            child<toolkit::TextArea>(m, u"extraInstructions"_s)->setText(instructions);
            child<QPushButton>(m, u"generateButton"_s)->click();
        });
    }
    ValueMap stored(const QString &id = u"L1"_s) { return read(userPath(u"user_lesson_edits/"_s + id)).data; }
};

TEST_F(LessonPlanEditorTest, LoadsTheEditDocumentAloneWhenThereIsOne)
{
    // Created before the page opens, so that messages written while it loads are caught.
    DebugLog log;
    auto *page = openEditor();
    EXPECT_TRUE(log.has(u"Loading lesson from passed object (master or manual base)"_s));
    EXPECT_EQ(text(page, "teachingTechniques"), u"group work"_s);
    EXPECT_EQ(text(page, "lessonPlan"), u"catalogue notes"_s);
    EXPECT_EQ(text(page, "unit"), QString());
    navigator->pop();

    // Keys the edit lacks stay empty even where the lesson has text; a value
    // that is not text shows in its text form.
    documents->seed(userPath(u"user_lesson_edits/L1"_s),
                    {{u"unit"_s, u"7.2"_s}, {u"plannedHomework"_s, Value()}, {u"plannedSummary"_s, Value(3)}});
    page = openEditor();
    EXPECT_TRUE(log.has(u"Loading lesson from user's saved edits..."_s));
    EXPECT_EQ(text(page, "unit"), u"7.2"_s);
    EXPECT_EQ(text(page, "teachingTechniques"), QString());
    EXPECT_EQ(text(page, "lessonPlan"), QString());
    // The key is present but null, which reads as an empty field and not as a word for null.
    EXPECT_EQ(text(page, "plannedHomework"), QString());
    EXPECT_EQ(text(page, "plannedSummary"), u"3"_s);
}

TEST_F(LessonPlanEditorTest, ShowsTheContextReadOnly)
{
    LessonPlanEditorInputs in = fractions();
    // Two kinds of missing value: an empty competency text is shown as N/A, while a period of 0
    // minutes is shown as the number 0.
    in.competencyText.clear();
    in.periodDuration = 0;
    // The tags check that the title is not rendered as rich text. The 2000 letters without a space
    // cannot wrap, so the title has to be elided or it would push the page past 1280.
    in.lesson.title = u"<b>x</b> "_s + QString(2000, u'w');
    auto *page = openEditor(in);
    QStringList values;
    for (QLabel *l : page->findChildren<QLabel *>(u"displayValue"_s))
        values.append(l->text().remove(QChar(0x200B)));
    EXPECT_EQ(values, QStringList({u"Friday, March 14, 2025"_s, u"Maths"_s, u"10"_s, u"විනාඩි 0"_s, u"N/A"_s, u"1.2"_s}));
    auto *title = child<toolkit::ElidedLabel>(page, u"lessonPlanTitle"_s);
    EXPECT_TRUE(title->isElided());
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_LE(page->width(), 1280);
    EXPECT_EQ(page->fieldKeys().size(), 14);
    EXPECT_EQ(page->field(u"plannedTeacherActivities"_s)->shownLines(), 5);
    EXPECT_EQ(page->field(u"unit"_s)->shownLines(), 1);
    EXPECT_EQ(page->aiAction()->toolTip(), u"AI වලින් පාඩම් සැලසුම සාදන්න"_s);
    EXPECT_EQ(page->saveAction()->toolTip(), u"පාඩම් සැලසුම සුරකින්න"_s);
}

TEST_F(LessonPlanEditorTest, SaveWritesTheEighteenKeysAndKeepsOthers)
{
    // The optional stays empty until the page closes with a result, which separates "still open"
    // from "closed with false".
    std::optional<std::any> result;
    auto *page = openForResult(new EditLessonPlanPage(fractions()), result);
    ASSERT_TRUE(waitFor([page] { return !page->isLoading(); }));
    // The lesson prefills teachingTechniques and lessonPlan. Clearing every field first means the
    // expected document can be built from empty strings plus the one field typed below.
    for (const QString &key : EditLessonPlanPage::fieldKeys())
        page->field(key)->setText(QString());
    // Saved without the surrounding white space: "  7.2 \n" is stored as "7.2".
    page->field(u"unit"_s)->setText(u"  7.2 \n"_s);
    page->save();
    // ASSERT, because the next line dereferences the optional and must not run while it is empty.
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(std::any_cast<bool>(*result), true);
    EXPECT_EQ(barText(), u"Lesson Plan saved to your account!"_s);

    // Four keys come from the lesson and fourteen from the fields, which makes the eighteen.
    // requiredPeriods is stored as a number, not as text.
    ValueMap expected{{u"title"_s, u"Fractions"_s},
                      {u"description"_s, u"1.2 adds fractions"_s},
                      {u"requiredPeriods"_s, 2},
                      {u"competencyLevelId"_s, u"C1_2_3"_s}};
    for (const QString &key : EditLessonPlanPage::fieldKeys())
        expected.insert(key, QString());
    // Set after the loop, which would otherwise put the empty string back.
    expected[u"unit"_s] = u"7.2"_s;
    EXPECT_EQ(stored(), expected);

    // A second save rewrites the eighteen keys and keeps a key of its own.
    documents->seed(userPath(u"user_lesson_edits/L1"_s), [&] {
        ValueMap withMore = expected;
        withMore.insert(u"sharedWith"_s, u"deputy"_s);
        return withMore;
    }());
    LessonPlanEditorInputs in = fractions();
    // The first save stored "C1_2_3" here. Without a level the second save has to overwrite it
    // with null; leaving the key out of a merge would keep the old id.
    in.lesson.competencyLevelId.reset();
    page = openEditor(in);
    page->field(u"plannedHomework"_s)->setText(u"page 5"_s);
    page->save();
    // This page was opened without a result to wait for, so the stored document itself is polled
    // for the new value.
    ASSERT_TRUE(waitFor([&] { return stored().value(u"plannedHomework"_s) == Value(u"page 5"_s); }));
    EXPECT_EQ(stored().value(u"sharedWith"_s), Value(u"deputy"_s));
    EXPECT_EQ(stored().value(u"competencyLevelId"_s), Value());
    // Eighteen keys plus sharedWith. The count also shows that competencyLevelId is present as
    // null, since value() above would return the same for a key that is absent.
    EXPECT_EQ(stored().size(), 19);
}

TEST_F(LessonPlanEditorTest, SaveFailuresKeepTheScreen)
{
    // Without a user: the lesson's own fields, then "Error: Not logged in.".
    runTask(cloud::Auth::instance().signOut());
    auto *page = openEditor();
    EXPECT_EQ(text(page, "teachingTechniques"), u"group work"_s);
    page->save();
    EXPECT_TRUE(waitForBar(u"Error: Not logged in."_s));
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(navigator->top(), page);
}

TEST_F(LessonPlanEditorTest, AWriteFailureOrARefusedIdIsShownAndNothingIsWritten)
{
    // Commits fail but reads do not, so the editor still opens and the error comes from the save
    // alone.
    documents->failCommitsUnder(userPath(u"user_lesson_edits"_s));
    auto *page = openEditor();
    page->save();
    EXPECT_TRUE(waitFor([&] { return barText().startsWith(u"Error saving lesson plan: unavailable"_s); }));
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(page->saveAction()->isVisible());
    EXPECT_EQ(navigator->top(), page);
    documents->failCommitsUnder({});
    navigator->pop();
    // Clears the bar so that a message from an earlier save cannot satisfy the next wait. The same
    // is done at the end of each round below, where all ids give the same error.
    toolkit::testing::clearMessages();

    // Ids that cannot name a document; "a/b", for one, would add a level to the path. Opening
    // still works with them and falls back to the lesson's own fields, and the refusal is shown on
    // save.
    for (const QString id : {"", "a/b", "..", "__all__"}) {
        LessonPlanEditorInputs in = fractions();
        in.lesson.id = id;
        page = openEditor(in);
        EXPECT_EQ(text(page, "lessonPlan"), u"catalogue notes"_s) << id.toStdString();
        page->save();
        EXPECT_TRUE(waitFor([&] { return barText().startsWith(u"Error saving lesson plan: invalid-argument"_s); }))
            << id.toStdString() << " " << barText().toStdString();
        EXPECT_EQ(navigator->top(), page);
        navigator->pop();
        toolkit::testing::clearMessages();
    }
    // Lists the whole collection instead of reading one id, so a write that landed under some
    // other name would be found too.
    EXPECT_TRUE(runTask(db().collection(userPath(u"user_lesson_edits"_s)).get()).empty());
}

TEST_F(LessonPlanEditorTest, AiFillsTheFieldsFromTheStandInsPlan)
{
    answerPlan(kPlan, 300);
    DebugLog log;
    auto *page = openEditor();
    QStringList details;
    QString button;
    QString resources;
    confirmNext(QString(), &details, &button, &resources);
    page->generateWithAi();
    // The busy checks below hold between the arrival of the request and the reply, so the test
    // waits for the first and looks before the second.
    ASSERT_TRUE(waitFor([&] { return http.requests == 1; }));
    // Busy: a spinner for the AI action, no save; the fields stay editable.
    EXPECT_TRUE(page->isBusy());
    EXPECT_TRUE(page->busySpinner()->isVisible());
    EXPECT_FALSE(page->aiAction()->isVisible());
    EXPECT_FALSE(page->saveAction()->isVisible());
    EXPECT_TRUE(page->field(u"unit"_s)->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !page->isBusy(); }));

    // No unit row, because this lesson has no unit. The next test sets one and clears the
    // competency level, which swaps the two rows.
    EXPECT_EQ(details, QStringList({u"පාඩම: Fractions"_s, u"විෂය: Maths"_s, u"ශ්රේණිය: 10"_s, u"නිපුණතාව: 1.2"_s,
                                    u"කාලය: 40 min"_s}));
    EXPECT_EQ(button, u"Resources කියවා සාදන්න"_s);
    EXPECT_EQ(resources, u"AI මේ විෂයහි සප්යල පෟය Resources 3 ක් (පාඨ්ය පොත, ගුරු මාර්ගෝපදේශ, නිරාකරණ...) කියවා "
                         u"පජ්ජර පාඩම් සැලසුමක් නිර්මාණය කරනු ඇත."_s);
    EXPECT_TRUE(log.has(u"AI subjectId resolved by name: s9"_s));
    // Compared byte for byte, so the order of the keys counts. The empty subject id has become
    // "s9" through the name Maths, the duration travels as text, and with no instructions the
    // description holds just the competency level, not the lesson's own description.
    EXPECT_EQ(sentBody(), QByteArray(R"({"data":{"subjectId":"s9","gradeId":"g1","syllabusId":"y1","subjectName":)"
                                     R"("Maths","gradeName":"10","lessonTitle":"Fractions","unitTitle":"",)"
                                     R"("duration":"40","description":"Competency: 1.2"}})"));
    EXPECT_EQ(http.received.first().header("Content-Type"), "application/json");
    EXPECT_TRUE(http.received.first().header("Authorization").startsWith("Bearer "));

    EXPECT_EQ(text(page, "unit"), u"7.2"_s);
    EXPECT_EQ(text(page, "lessonPlan"), u"use {braces}"_s);
    EXPECT_EQ(text(page, "plannedAttachments"), u"worksheet"_s);
    EXPECT_EQ(barText(), u"✓ Resources 3 ක් කියවා පාඩම් සැලසුම සැදීය.  පරීක්ෂා සුරකින්න."_s);
    EXPECT_EQ(barColour(), QColor(0x4C, 0xAF, 0x50));
    EXPECT_FALSE(read(userPath(u"user_lesson_edits/L1"_s)).exists);  // nothing saved
}

TEST_F(LessonPlanEditorTest, WithoutResourcesTheDialogAndBarSaySo)
{
    answerPlan(R"({"unit":"1"})");
    LessonPlanEditorInputs in = fractions();
    // No subject id is found for this name, so the request carries an empty one. The dialog, its
    // button and the bar then change to the wording for no resources.
    in.subjectName = u"Art"_s;
    in.competencyLevelText.clear();
    in.lesson.unit = u"Unit 3"_s;
    in.periodDuration = 0;
    auto *page = openEditor(in);
    QStringList details;
    QString button;
    QString resources;
    // The instructions are trimmed before sending. As the competency level is empty, they make up
    // the whole description: "more group work".
    confirmNext(u"  more group work \n"_s, &details, &button, &resources);
    page->generateWithAi();
    // The request count is needed as well, because a page that has not started yet is not busy
    // either.
    ASSERT_TRUE(waitFor([&] { return http.requests == 1 && !page->isBusy(); }));
    EXPECT_EQ(details,
              QStringList({u"පාඩම: Fractions"_s, u"ඒකකය: Unit 3"_s, u"විෂය: Art"_s, u"ශ්රේණිය: 10"_s, u"කාලය: 0 min"_s}));
    EXPECT_EQ(button, u"AI සාදන්න"_s);
    EXPECT_EQ(resources, u"Resources හමු නොවීය — AI ස්වකීය දැනුමෙන් සාදනු ඇත."_s);
    EXPECT_EQ(sentBody(), QByteArray(R"({"data":{"subjectId":"","gradeId":"g1","syllabusId":"y1","subjectName":)"
                                     R"("Art","gradeName":"10","lessonTitle":"Fractions","unitTitle":"Unit 3",)"
                                     R"("duration":"0","description":"more group work"}})"));
    EXPECT_EQ(barText(), u"AI පාඩම් සැලසුම සැදීය. පරීක්ෂා සුරකින්න."_s);
    // Blue when no resources were read, where the test above gets green.
    EXPECT_EQ(barColour(), QColor(0x21, 0x96, 0xF3));
    // Keys the plan lacks empty their fields.
    EXPECT_EQ(text(page, "unit"), u"1"_s);
    // The field held "catalogue notes" before; a plan without the key clears it instead of leaving
    // the old text.
    EXPECT_EQ(text(page, "lessonPlan"), QString());
}

TEST_F(LessonPlanEditorTest, CancelSendsNothing)
{
    answerPlan(kPlan);
    auto *page = openEditor();
    toolkit::testing::handleNext([](toolkit::Modal *m) {
        EXPECT_TRUE(m->dismissible());  // a tap outside counts as cancel
        child<QPushButton>(m, u"cancelButton"_s)->click();
    });
    page->generateWithAi();
    // Both conditions are needed: there is no modal before the dialog opens either, and the
    // answered handler shows that it did open.
    ASSERT_TRUE(waitFor([] { return toolkit::testing::pendingAnswers() == 0 && !toolkit::testing::topModal(); }));
    // Gives a request sent by mistake time to arrive before the count is checked.
    spin(100);
    EXPECT_EQ(http.requests, 0);
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(text(page, "lessonPlan"), u"catalogue notes"_s);
}

TEST_F(LessonPlanEditorTest, FailuresShowTheRedBarAndChangeNoField)
{
    struct Case {
        const char *name;
        StandInReply reply;
        QString shown;  // empty: checked by prefix only
    };
    // The plan travels as text inside the answer: result.lessonPlan is a string that itself holds
    // JSON. Building it with the JSON object takes care of escaping the inner quotes.
    const auto plan = [](const QByteArray &json) {
        return StandInReply{
            200, cloud::OrderedJsonObject()
                     .add(u"result"_s, cloud::OrderedJsonObject().add(u"lessonPlan"_s, QString::fromUtf8(json)))
                     .toJson()};
    };
    // The plan itself is valid, so this case can fail only because the connection closes before
    // the reply is complete.
    StandInReply cut = plan(kPlan);
    cut.closeAfter = 10;
    const std::vector<Case> cases = {
        {"refused", {403, "denied"}, u"AI දෝෂය: Exception: AI API Error (403): denied"_s},
        {"an error page stays text",
         {500, "<html><b>down</b></html>"},
         u"AI දෝෂය: Exception: AI API Error (500): <html><b>down</b></html>"_s},
        {"empty answer", {200, R"({"result":{}})"}, u"AI දෝෂය: Exception: AI හිස් ප්රතිචාරයක් ලබා දුන්නේය"_s},
        {"no braces", plan("sorry"), u"AI දෝෂය: Exception: AI ප්රතිචාරය JSON ආකෘතියේ නොවේ"_s},
        {"a number among texts", plan(R"({"unit":7,"lessonPlan":"x"})"), {}},
        {"a list last", plan(R"({"unit":"x","lessonPlan":["a"]})"), {}},
        {"cut mid-reply", cut, {}},
    };
    // One page serves all the cases, so each also shows that the failure before it left the editor
    // usable and its fields unchanged.
    auto *page = openEditor();
    for (const Case &c : cases) {
        DebugLog log;
        toolkit::testing::clearMessages();
        http.routes[path] = c.reply;
        // The counter runs on through the cases, so each round waits for one more than it started
        // with.
        const int before = http.requests;
        // A registered handler answers one dialog, so every round needs its own.
        confirmNext(QString());
        page->generateWithAi();
        ASSERT_TRUE(waitFor([&] { return http.requests == before + 1 && !page->isBusy(); })) << c.name;
        ASSERT_TRUE(waitFor([&] { return barText().startsWith(u"AI දෝෂය: "_s); })) << c.name;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(barText(), c.shown) << c.name;
        }
        // The request carries a bearer token in its header; no part of that header may reach the
        // text shown to the user.
        EXPECT_FALSE(barText().contains(u"Bearer"_s)) << c.name;
        EXPECT_EQ(barColour(), QColor(0xF4, 0x43, 0x36)) << c.name;
        EXPECT_TRUE(log.hasPrefix(u"AI error: "_s)) << c.name;
        // In "a list last" the unit "x" is valid and comes before the bad value. The field staying
        // empty shows that the plan is checked as a whole before any field is filled.
        EXPECT_EQ(text(page, "unit"), QString()) << c.name;
        EXPECT_EQ(text(page, "lessonPlan"), u"catalogue notes"_s) << c.name;
        EXPECT_TRUE(page->aiAction()->isVisible()) << c.name;
    }
}

TEST_F(LessonPlanEditorTest, WithoutAnAddressNothingIsAskedOrSent)
{
    answerPlan(kPlan);
    for (const QString &address : {QString(), u"ftp://127.0.0.1:%1"_s.arg(http.port()), u"http://example.org"_s}) {
        useAddress(address);
        DebugLog log;
        auto *page = openEditor();
        // All rounds expect the same text, so the bar is cleared first to keep the previous one
        // from passing for this one.
        toolkit::testing::clearMessages();
        page->generateWithAi();
        EXPECT_TRUE(waitForBar(kNotConfigured)) << address.toStdString();
        EXPECT_EQ(barColour(), QColor(0xF4, 0x43, 0x36));
        // Leaves time for a late dialog or request to show up. The address is checked first, so
        // neither the dialog nor the book count in the log may appear.
        spin(50);
        EXPECT_EQ(toolkit::testing::topModal(), nullptr);
        EXPECT_FALSE(log.hasPrefix(u"AI book count"_s));
        navigator->pop();
    }
    EXPECT_EQ(http.requests, 0);
}

}  // namespace
}  // namespace korvane::test
