// The period log's AI action on its own: the gathered values, the dialog, the
// request and the initial data for the own lesson-plan editor.

#include "lesson_plan_fixture.h"
#include "planning/ai/period_log_ai_plan.h"
#include "toolkit/text_area.h"

#include <QPushButton>

namespace korvane::test {
namespace {

using planning::PeriodLogAiContext;

// Tests the period log's AI action in two layers. The plain tests check how subject, grade,
// timetable cell, lesson and timetable become one context, and how that context becomes a request
// body. The fixture tests then run the coroutine on an open screen: a handler registered
// beforehand answers the dialog, and the test compares the dialog's texts, the bytes sent, the
// loading flag's changes and the map handed back. An empty result stands for a cancel, a refusal,
// a failure or a closed page, so the message bar and the flag's history tell these apart.
Lesson lessonOf(const QString &title, const QString &unit = {}, const QString &cognitive = {})
{
    Lesson l;
    l.id = u"L1"_s;
    l.title = title;
    // An empty argument leaves the member untouched, so a test can pass a lesson that has no unit
    // at all.
    if (!unit.isEmpty())
        l.unit = unit;
    if (!cognitive.isEmpty())
        l.learningOutcomesCognitive = cognitive;
    return l;
}

// Works on plain values with no page or store, going from the fullest input to none and then on to
// the request text.
TEST(PeriodLogAiContextTest, GatheredValues)
{
    const ZideveviSubject maths{u"s9"_s, u"Maths"_s, QString()};
    const ZideveviGrade ten{u"g10"_s, u"10"_s, u"y1"_s};
    // The cell names Science and grade 9 on purpose, unlike the catalogue's Maths and 10, so the
    // result shows which source won.
    const TimetableEntry cell{u"c1"_s, u"Monday"_s, u"3"_s, u"Science"_s, u"9"_s, std::nullopt, u"t1"_s};
    Timetable timetable;
    timetable.periodDuration = 35;

    // Catalogue subject and grade: their ids; the grade's syllabus when the subject has none.
    PeriodLogAiContext c = planning::gatherPeriodLogAiContext(
        maths, ten, cell, lessonOf(u"Fractions"_s, u"U2"_s, u"adds"_s), timetable, u"1.2"_s);
    // The syllabus "y1" comes from the grade because the subject's is empty, and the timetable's
    // 35 minutes become the text "35".
    EXPECT_EQ(c, (PeriodLogAiContext{u"s9"_s, u"g10"_s, u"y1"_s, u"Maths"_s, u"10"_s, u"Fractions"_s, u"U2"_s, u"35"_s,
                                     u"1.2"_s, u"adds"_s}));

    // An own plan: no catalogue ids, the cell's names; no timetable: "40".
    c = planning::gatherPeriodLogAiContext(std::nullopt, std::nullopt, cell, lessonOf(u"Cells"_s), std::nullopt, {});
    EXPECT_EQ(c, (PeriodLogAiContext{{}, {}, {}, u"Science"_s, u"9"_s, u"Cells"_s, {}, u"40"_s, {}, {}}));

    // No lesson part: no title.
    c = planning::gatherPeriodLogAiContext(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
    EXPECT_EQ(c.lessonTitle, QString());
    EXPECT_EQ(c.subjectName, QString());

    // The request: blank instructions and an empty competency add no line.
    const PeriodLogAiContext own{{}, {}, {}, u"Science"_s, u"9"_s, u"Cells"_s, {}, u"40"_s, {}, u"names parts"_s};
    // The subject id is passed separately, so "s2" is sent although the context has none. Unknown
    // ids stay in the body as empty strings and are not left out.
    EXPECT_EQ(planning::lessonPlanRequestBody(planning::periodLogLessonPlanRequest(own, u"s2"_s, u"   "_s)),
              QByteArray(R"({"data":{"subjectId":"s2","gradeId":"","syllabusId":"","subjectName":"Science",)"
                         R"("gradeName":"9","lessonTitle":"Cells","unitTitle":"","duration":"40",)"
                         R"("description":"Learning Outcomes: names parts"}})"));
    // With the outcomes cleared as well, nothing is left to write and the description is empty,
    // without a lone label or line break.
    PeriodLogAiContext none = own;
    none.cognitiveOutcomes.clear();
    EXPECT_EQ(planning::periodLogLessonPlanRequest(none, {}, {}).description, QString());
}

class PeriodLogAiTest : public LessonPlanFixture {
protected:
    void SetUp() override
    {
        LessonPlanFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Gives the lookup by name another subject to tell apart from Maths, which has to resolve
        // to s9.
        documents->seed(u"subjects/s2"_s, {{u"name"_s, u"Science"_s}});
        page = open(new toolkit::Screen);
    }

    // Runs the action to its end; the loading flag's changes are kept.
    std::optional<QMap<QString, QString>> run(PeriodLogAiContext context)
    {
        // Two levels are needed: the outer optional says the coroutine has ended, the inner one is
        // its result, which may itself be empty.
        std::optional<std::optional<QMap<QString, QString>>> out;
        // The lambda must stay a named variable. Its captures live in the lambda object and not in
        // the coroutine, so a temporary would leave the running coroutine with dangling
        // references.
        auto body = [&]() -> QCoro::Task<> {
            out = co_await planning::generateLessonPlanFromContext(page, context,
                                                                   [this](bool on) { loading.append(on); });
        };
        auto task = body();
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }));
        // Flattens the two levels; a run that never ended also gives an empty result, after the
        // wait above has already failed the test.
        return out.value_or(std::nullopt);
    }
    // Confirms the next dialog with the instructions, keeping what it showed.
    void confirmNext(const QString &instructions)
    {
        // Reads what the dialog shows first and clicks last, because the click ends the dialog and
        // its widgets may not be read after that.
        toolkit::testing::handleNext([this, instructions](toolkit::Modal *m) {
            dismissible = m->dismissible();
            details = detailLines(m);
            button = child<QPushButton>(m, u"generateButton"_s)->text();
            resources = child<QLabel>(child(m, u"resourceBox"_s), u"noteText"_s)->text().remove(QChar(0x200B));
            warning = child(m, u"resourceBox"_s)->property("warning").toBool();
            child<toolkit::TextArea>(m, u"extraInstructions"_s)->setText(instructions);
            child<QPushButton>(m, u"generateButton"_s)->click();
        });
    }
    // The subject id is left empty while the grade and syllabus ids are set, so the action has to
    // find the subject by its name.
    static PeriodLogAiContext maths()
    {
        return {{}, u"g10"_s, u"y1"_s, u"Maths"_s, u"10"_s, u"Fractions"_s, u"Unit 7"_s, u"40"_s, u"1.2"_s, u"adds"_s};
    }

    toolkit::Screen *page = nullptr;
    // Records each change in order, so {true, false} means raised once and lowered once.
    QList<bool> loading;
    // Starts as true, so finding it false later also proves that the handler ran.
    bool dismissible = true;
    bool warning = false;
    QStringList details;
    QString button;
    QString resources;
};

TEST_F(PeriodLogAiTest, SendsTheRequestAndHandsBackTheTextForms)
{
    // One value of each JSON kind: text, number, list, object, boolean, null and fraction, to show
    // the text form each one takes.
    answerPlan(R"({"title":"Fractions","requiredPeriods":2,"teachingMaterials":["a","b"],"extra":{"k":1},
                   "flag":true,"lessonPlan":null,"ratio":2.5})");
    DebugLog log;
    confirmNext(u"  pairs work  "_s);
    const auto initial = run(maths());
    ASSERT_TRUE(initial);
    EXPECT_FALSE(dismissible);
    EXPECT_EQ(details, QStringList({u"විෂය: Maths"_s, u"ශ්රේණිය: 10"_s, u"පාඩම: Fractions"_s, u"ඒකකය: Unit 7"_s,
                                    u"නිපුණතාව: 1.2"_s, u"කාලය: 40 min"_s}));
    EXPECT_EQ(button, u"Resources කියවා සාදන්න"_s);
    EXPECT_FALSE(warning);
    EXPECT_EQ(resources, u"AI මෙම online resources 3 ක් (පාඨ්ය පොත, ගුරු මාර්ගෝපදේශ, නිරාකරණ...) කියවා 100% නිවැරදි "
                         u"පාඩම් සැලසුමක් සාදනු ඇත."_s);
    EXPECT_TRUE(log.has(u"AI subjectId resolved by name: s9"_s));
    // The description is put together from the trimmed instructions, the competency and the
    // outcomes, one per line; \n in the raw string is the JSON escape, not a real line break.
    EXPECT_EQ(sentBody(), QByteArray(R"({"data":{"subjectId":"s9","gradeId":"g10","syllabusId":"y1",)"
                                     R"("subjectName":"Maths","gradeName":"10","lessonTitle":"Fractions",)"
                                     R"("unitTitle":"Unit 7","duration":"40","description":"pairs work\n)"
                                     R"(Competency: 1.2\nLearning Outcomes: adds"}})"));
    EXPECT_EQ(loading, QList<bool>({true, false}));
    EXPECT_EQ(barText(), u"✓ Resources 3 ක් කියවා සාදන ලදී!"_s);
    EXPECT_EQ(barColour(), QColor(0x4C, 0xAF, 0x50));
    const QMap<QString, QString> expected{
        {u"title"_s, u"Fractions"_s}, {u"requiredPeriods"_s, u"2"_s}, {u"teachingMaterials"_s, u"[a, b]"_s},
        {u"extra"_s, u"{k: 1}"_s},    {u"flag"_s, u"true"_s},         {u"lessonPlan"_s, QString()},
        {u"ratio"_s, u"2.5"_s}};
    // The whole map is compared, so the unknown key "extra" has to be passed on and the null has
    // to arrive as an empty text.
    EXPECT_EQ(*initial, expected);
}

TEST_F(PeriodLogAiTest, WithoutResourcesTheOrangeBoxAndNoSuccessBar)
{
    answerPlan(R"({"title":"Cells"})");
    // Art matches no subject by name and no ids are given, so there is nothing to look resources
    // up with.
    PeriodLogAiContext own{{}, {}, {}, u"Art"_s, u"9"_s, u"Colours"_s, {}, u"40"_s, {}, {}};
    confirmNext(u"   "_s);
    const auto initial = run(own);
    ASSERT_TRUE(initial);
    // Lines without a value are left out of the dialog: neither unit nor competency appears here.
    EXPECT_EQ(details, QStringList({u"විෂය: Art"_s, u"ශ්රේණිය: 9"_s, u"පාඩම: Colours"_s, u"කාලය: 40 min"_s}));
    EXPECT_EQ(button, u"AI සාදන්න"_s);
    EXPECT_TRUE(warning);
    EXPECT_EQ(resources, u"Resources හමු නොවීය — AI ස්වකීය දැනුමෙන් සාදනු ඇත."_s);
    EXPECT_EQ(sentBody(), QByteArray(R"({"data":{"subjectId":"","gradeId":"","syllabusId":"","subjectName":"Art",)"
                                     R"("gradeName":"9","lessonTitle":"Colours","unitTitle":"","duration":"40",)"
                                     R"("description":""}})"));
    spin(50);
    // The plan is handed back, yet the success bar stays away, since that bar tells how many
    // resources were read.
    EXPECT_EQ(barText(), QString());
}

// Goes through the ways to end without a request: a cancel, one missing name at a time, and an
// unusable address.
TEST_F(PeriodLogAiTest, CancelOrMissingValuesSendNothing)
{
    answerPlan(R"({"title":"x"})");
    toolkit::testing::handleNext([](toolkit::Modal *m) { child<QPushButton>(m, u"cancelButton"_s)->click(); });
    EXPECT_FALSE(run(maths()));
    // The flag is not raised while the dialog is open, so a cancel has nothing to lower.
    EXPECT_TRUE(loading.isEmpty());

    HoldingDocuments &recorded = holdQueries();
    // Pointers to members let one loop blank each required name in turn, leaving the others
    // filled, so each is shown to be enough to stop the action.
    for (auto blank :
         {&PeriodLogAiContext::subjectName, &PeriodLogAiContext::gradeName, &PeriodLogAiContext::lessonTitle}) {
        toolkit::testing::clearMessages();
        PeriodLogAiContext c = maths();
        c.*blank = QString();
        EXPECT_FALSE(run(c));
        EXPECT_EQ(barText(), u"විෂය, ශ්රේණිය හෝ පාඩම් තොරතුරු ලබා ගැනීමට නොහැකි විය."_s);
        EXPECT_EQ(barColour(), QColor(0xFF, 0x98, 0x00));
        EXPECT_EQ(toolkit::testing::topModal(), nullptr);
    }
    // The names are checked before any lookup, so the refusals cost no query.
    EXPECT_TRUE(recorded.queriedCollections().isEmpty());

    useAddress(u"http://example.org"_s);
    toolkit::testing::clearMessages();
    EXPECT_FALSE(run(maths()));
    // The address counts as not configured, and this too is found before any query or dialog.
    EXPECT_EQ(barText(), u"AI දෝෂය: Exception: AI functions are not configured for this installation."_s);
    EXPECT_TRUE(recorded.queriedCollections().isEmpty());
    EXPECT_TRUE(loading.isEmpty());
    EXPECT_EQ(http.requests, 0);
}

// Each case gets past the dialog and fails at a different point: the status code, the plan's JSON,
// and an answer with no result.
TEST_F(PeriodLogAiTest, FailuresClearTheFlagAndShowTheRedBar)
{
    struct Case {
        StandInReply reply;
        QString shown;
    };
    // The reply itself is valid JSON, but the plan inside is the word "sorry", so the error comes
    // from reading the plan and not the reply.
    const QByteArray sorry = cloud::OrderedJsonObject()
                                 .add(u"result"_s, cloud::OrderedJsonObject().add(u"lessonPlan"_s, u"sorry"_s))
                                 .toJson();
    const std::vector<Case> cases = {
        {{403, "denied"}, u"AI දෝෂය: Exception: AI API Error (403): denied"_s},
        {{200, sorry}, u"AI දෝෂය: Exception: AI JSON ආකෘතිය වලංගු නොවේ"_s},
        {{200, R"({"result":null})"}, u"AI දෝෂය: Exception: AI හිස් ප්රතිචාරයක් ලබා දුන්නේය"_s},
    };
    for (const Case &c : cases) {
        DebugLog log;
        // The list and the bar are emptied for each case, otherwise the exact comparisons would
        // see what the case before left behind.
        loading.clear();
        toolkit::testing::clearMessages();
        http.routes[path] = c.reply;
        confirmNext(QString());
        EXPECT_FALSE(run(maths()));
        // The flag has to fall on failure too; otherwise the period log would stay in its loading
        // state.
        EXPECT_EQ(loading, QList<bool>({true, false}));
        EXPECT_EQ(barText(), c.shown);
        EXPECT_TRUE(log.hasPrefix(u"AI lesson plan error: "_s));
    }

    // Without a user the period log's own text.
    runTask(cloud::Auth::instance().signOut());
    toolkit::testing::clearMessages();
    confirmNext(QString());
    EXPECT_FALSE(run(maths()));
    EXPECT_EQ(barText(), u"AI දෝෂය: Exception: ලොග් වී නොමැත"_s);
}

// Closes the page while the answer is still on its way; the coroutine must still end, with an
// empty result.
TEST_F(PeriodLogAiTest, APageClosedDuringTheRequestGetsNothing)
{
    answerPlan(R"({"title":"x"})", 400);
    confirmNext(QString());
    std::optional<std::optional<QMap<QString, QString>>> out;
    auto body = [&]() -> QCoro::Task<> {
        out = co_await planning::generateLessonPlanFromContext(page, maths(), [this](bool on) { loading.append(on); });
    };
    auto task = body();
    // The page is closed only once the request has arrived, which puts the closing between sending
    // and receiving.
    ASSERT_TRUE(waitFor([&] { return http.requests == 1; }));
    navigator->pop();
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
    // The outer optional is known to be set here, so this checks the inner one: the answer was not
    // handed on.
    EXPECT_FALSE(*out);
    EXPECT_EQ(loading, QList<bool>{true});  // the closed page is not touched again
}

}  // namespace
}  // namespace korvane::test
