#include "planning/ai/ai_lesson_plan.h"

#include "teacher_fixture.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud/json.h"
#include "deployment/deployment_settings.h"
#include "http_stand_in.h"
#include "main/ai_functions.h"
#include "main/app_exception.h"
#include "toolkit/error.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using planning::LessonPlanRequest;
using veyra::Value;
using veyra::ValueMap;

const QString kAiPrefix = QStringLiteral("AI දෝෂය: ");
// Handed to the parser by its caller. The parser reports a text without usable braces in these
// words, so each caller can have its own.
const QString kNotJson = QStringLiteral("AI ප්රතිචාරය JSON ආකෘතියේ නොවේ");

// The caller's red bar text for a failure: "AI දෝෂය: " + the error's text.
template <typename F>
QString shownError(F &&f)
{
    try {
        f();
    } catch (...) {
        // The exception is passed on with its concrete type, on which the text depends: some
        // failures are shown with "Exception: " in front and others, such as those of the JSON
        // reader, without it.
        return kAiPrefix + toolkit::errorText(std::current_exception());
    }
    // Returned instead of failing here, so that the mismatch appears in the caller's own
    // comparison together with its case name.
    return QStringLiteral("(no failure)");
}

// A temporary task fits the template above equally well, and the overload that is not a template
// wins. The task is run inside the lambda so that what it throws reaches the catch blocks.
QString shownError(QCoro::Task<ValueMap> task)
{
    return shownError([&] { runTask(std::move(task)); });
}

cloud::FunctionReply reply(int status, const QByteArray &body) { return {status, QString::fromUtf8(body)}; }

// A 200 answer carrying the plan text.
QByteArray planAnswer(const QString &planText)
{
    // The plan goes in as a JSON string, so its quotes are escaped and it needs a second parse
    // after the reply has been read.
    return cloud::OrderedJsonObject()
        .add(QStringLiteral("result"), cloud::OrderedJsonObject().add(QStringLiteral("lessonPlan"), planText))
        .toJson();
}

TEST(LessonPlanTextTest, ParserTable)
{
    // The plan text contains braces of its own. A parser that stopped at the first closing brace
    // would cut the object off after "{braces}".
    const QString inner = QStringLiteral("{\"unit\":\"7.2\",\"lessonPlan\":\"use {braces}\"}");
    const ValueMap object{{QStringLiteral("unit"), QStringLiteral("7.2")},
                          {QStringLiteral("lessonPlan"), QStringLiteral("use {braces}")}};
    struct Case {
        const char *name;
        QString text;
        bool parses;
        QString shown;  // when it does not
    };
    // A case can end in three ways. It parses, it fails before the JSON reader with the caller's
    // text, or it fails inside the reader. In "} and {" the closing brace is at 0 and the opening
    // one at 6, so there is nothing between them to read. "{bad}" does have a span and reaches the
    // reader. Two objects in a row are taken from the first opening to the last closing brace,
    // which is not one JSON value.
    const std::vector<Case> cases = {
        {"fenced with a remark around",
         QStringLiteral("Here it is:\n```JSON\n") + inner + QStringLiteral("\n```\nthanks"),
         true,
         {}},
        {"fence in mixed case, blanks after it",
         QStringLiteral("```Json  \t\n") + inner + QStringLiteral("```   "),
         true,
         {}},
        {"no fence", inner, true, {}},
        {"no braces", QStringLiteral("no json here"), false, kAiPrefix + QStringLiteral("Exception: ") + kNotJson},
        {"an array", QStringLiteral("[1]"), false, kAiPrefix + QStringLiteral("Exception: ") + kNotJson},
        {"closing brace first", QStringLiteral("} and {"), false, kAiPrefix + QStringLiteral("Exception: ") + kNotJson},
        {"not JSON inside", QStringLiteral("{bad}"), false, {}},
        {"braces around a non-object", QStringLiteral("{\"a\":1} {\"b\":2}"), false, {}},
    };
    for (const Case &c : cases) {
        if (c.parses) {
            EXPECT_EQ(planning::parseLessonPlanText(c.text, kNotJson), object) << c.name;
            continue;
        }
        const QString shown = shownError([&] { planning::parseLessonPlanText(c.text, kNotJson); });
        // An empty expected text stands for a failure in the JSON reader; its wording is left open
        // and just the absence of "Exception: " is checked.
        if (!c.shown.isEmpty())
            EXPECT_EQ(shown, c.shown) << c.name;
        else
            EXPECT_TRUE(shown.startsWith(kAiPrefix) && !shown.contains(QStringLiteral("Exception: ")))
                << c.name << ": " << shown.toStdString();  // the reader's own text
    }
    // The table compares texts, so the type that callers can catch is checked here.
    EXPECT_THROW(planning::parseLessonPlanText(QStringLiteral("{bad}"), kNotJson), cloud::JsonFormatError);
}

TEST(LessonPlanTextTest, ReplyTable)
{
    // A missing, null or empty plan, or a missing or null result around it, ends in this one
    // message.
    const QString empty = kAiPrefix + QStringLiteral("Exception: ") + planning::kEmptyPlanMessage;
    struct Case {
        const char *name;
        cloud::FunctionReply reply;
        QString shown;  // empty: a reader's or type check's own text
    };
    // A value of the wrong type is kept apart from a missing one: the number 7 as plan fails the
    // type check and does not count as an empty plan. An error page is shortened before it is
    // shown: of 1500 characters the first 1000 remain, followed by an ellipsis.
    const std::vector<Case> cases = {
        {"result without plan", reply(200, "{\"result\":{}}"), empty},
        {"result null", reply(200, "{\"result\":null}"), empty},
        {"no result", reply(200, "{}"), empty},
        {"plan null", reply(200, "{\"result\":{\"lessonPlan\":null}}"), empty},
        {"plan empty", reply(200, "{\"result\":{\"lessonPlan\":\"\"}}"), empty},
        {"refused", reply(403, "denied"), kAiPrefix + QStringLiteral("Exception: AI API Error (403): denied")},
        {"refused with a long page", reply(500, QByteArray(1500, 'x')),
         kAiPrefix + QStringLiteral("Exception: AI API Error (500): ") + QString(1000, u'x') + QChar(0x2026)},
        {"plan not text", reply(200, "{\"result\":{\"lessonPlan\":7}}"), {}},
        {"result not an object", reply(200, "{\"result\":\"x\"}"), {}},
        {"body an array", reply(200, "[]"), {}},
        {"body not JSON", reply(200, "<html>oops</html>"), {}},
    };
    for (const Case &c : cases) {
        const QString shown = shownError([&] { planning::lessonPlanTextFromReply(c.reply); });
        if (!c.shown.isEmpty())
            EXPECT_EQ(shown, c.shown) << c.name;
        else
            EXPECT_FALSE(shown.contains(QStringLiteral("Exception: "))) << c.name << ": " << shown.toStdString();
    }
    // This step hands the plan text on unparsed, so even "{}" comes back as text.
    EXPECT_EQ(planning::lessonPlanTextFromReply(reply(200, planAnswer(QStringLiteral("{}")))), QStringLiteral("{}"));
}

TEST(LessonPlanTextTest, DescriptionAndBody)
{
    EXPECT_EQ(planning::lessonPlanDescription(QString(), QString()), QString());
    // The remark is trimmed, then the labelled lines follow, joined by line breaks. A part that is
    // empty or blank leaves no line behind, as the next check shows, so the description does not
    // start with a line break.
    EXPECT_EQ(planning::lessonPlanDescription(QStringLiteral("  more group work \n"), QStringLiteral("1.2"),
                                              QStringLiteral("adds fractions")),
              QStringLiteral("more group work\nCompetency: 1.2\nLearning Outcomes: adds fractions"));
    EXPECT_EQ(planning::lessonPlanDescription(QStringLiteral("   "), QString(), QStringLiteral("x")),
              QStringLiteral("Learning Outcomes: x"));

    // The own-plan editor sends seven keys: no subject or grade names.
    LessonPlanRequest own{QStringLiteral("s"), QStringLiteral("g"),  QStringLiteral("y"),
                          std::nullopt,        std::nullopt,         QStringLiteral("T"),
                          QStringLiteral("U"), QStringLiteral("35"), QStringLiteral("d")};
    EXPECT_EQ(planning::lessonPlanRequestBody(own),
              QByteArray("{\"data\":{\"subjectId\":\"s\",\"gradeId\":\"g\",\"syllabusId\":\"y\",\"lessonTitle\":\"T\","
                         "\"unitTitle\":\"U\",\"duration\":\"35\",\"description\":\"d\"}}"));
}

TEST(LessonPlanTextTest, WhatEachCallerTakes)
{
    ValueMap plan{{QStringLiteral("unit"), QStringLiteral("7.2")},
                  {QStringLiteral("lessonPlan"), QStringLiteral("notes")},
                  {QStringLiteral("plannedHomework"), Value()},
                  {QStringLiteral("requiredPeriods"), 2},
                  {QStringLiteral("extra"), veyra::ValueList{QStringLiteral("a"), 1}}};

    // The number of fields and their order are fixed, whatever the plan contains. A null such as
    // plannedHomework becomes an empty text. The numeric requiredPeriods raises no error here
    // because it is not one of these fields.
    const auto fields = planning::catalogueEditorPlanFields(plan);
    ASSERT_EQ(fields.size(), 14);
    EXPECT_EQ(fields.first(), std::make_pair(QStringLiteral("unit"), QStringLiteral("7.2")));
    EXPECT_EQ(fields.last(), std::make_pair(QStringLiteral("lessonPlan"), QStringLiteral("notes")));
    EXPECT_EQ(fields.at(11), std::make_pair(QStringLiteral("plannedHomework"), QString()));

    // A value that is not text, even the last one, fails before any field is given.
    for (const char *key : {"unit", "lessonPlan"}) {
        // A fresh copy for each key, so that one wrong value at a time is tested.
        ValueMap bad = plan;
        bad[QString::fromLatin1(key)] = 7;
        EXPECT_THROW(planning::catalogueEditorPlanFields(bad), cloud::JsonTypeError) << key;
    }

    // The own-plan list is longer and more lenient about requiredPeriods: the number 2 turns into
    // the text "2", and a missing value into "1". A missing title becomes an empty text.
    const auto own = planning::ownPlanFields(plan);
    ASSERT_EQ(own.size(), 17);
    EXPECT_EQ(own.at(0), std::make_pair(QStringLiteral("title"), QString()));
    EXPECT_EQ(own.at(3), std::make_pair(QStringLiteral("requiredPeriods"), QStringLiteral("2")));
    // The plan stays without this key from here on, which also lowers the size compared at the end
    // of the test to four.
    plan.remove(QStringLiteral("requiredPeriods"));
    EXPECT_EQ(planning::ownPlanFields(plan).at(3),
              std::make_pair(QStringLiteral("requiredPeriods"), QStringLiteral("1")));

    // Here the keys come from the plan itself, unknown ones included, and their values are turned
    // into text. A list is written as "[a, 1]" and a null as an empty text.
    const auto forms = planning::planTextForms(plan);
    EXPECT_EQ(forms.value(QStringLiteral("plannedHomework")), QString());
    EXPECT_EQ(forms.value(QStringLiteral("extra")), QStringLiteral("[a, 1]"));
    EXPECT_EQ(forms.size(), plan.size());
}

// A signed-in teacher, the shared catalogue and the function's stand-in.
class AiLessonPlanTest : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        // A fatal check in the base SetUp leaves just that function. Without this test the lines
        // below would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // Has to come before the first useAddress, which starts from the saved settings.
        saved = deploymentSettings();
        useAddress(http.baseUrl());
        // Subject s9 gets three resources and s2 gets one, so the count alone tells which subject
        // a query used.
        documents->seed(QStringLiteral("subjects/s9"), {{QStringLiteral("name"), QStringLiteral("Maths")},
                                                        {QStringLiteral("syllabusId"), QStringLiteral("y1")}});
        documents->seed(QStringLiteral("subjects/s2"), {{QStringLiteral("name"), QStringLiteral("Science")}});
        for (const char *id : {"r1", "r2", "r3"})
            documents->seed(QStringLiteral("resources/") + QLatin1String(id),
                            {{QStringLiteral("subjectId"), QStringLiteral("s9")}});
        documents->seed(QStringLiteral("resources/r4"), {{QStringLiteral("subjectId"), QStringLiteral("s2")}});
    }
    void TearDown() override
    {
        setDeploymentSettings(saved);
        TeacherFixture::TearDown();
    }
    void useAddress(const QString &address)
    {
        // Starts from the saved settings and not from the current ones, so repeated calls change
        // the address and nothing else.
        DeploymentSettings s = saved;
        s.functionsBaseUrl = address;
        setDeploymentSettings(s);
    }
    planning::LessonPlanPreparation prepare(const QString &id, const QString &name, QStringList *log)
    {
        // The callback writes through the caller's pointer, which is valid because runTask
        // finishes the preparation before this returns.
        return runTask(planning::prepareLessonPlan(id, name, [log](const QString &line) { log->append(line); }));
    }
    // A request with all nine members set. The unit title is an empty text, which is still sent,
    // and the description comes out as "Competency: 1.2".
    LessonPlanRequest fractions(const QString &subjectId)
    {
        return {subjectId,
                QStringLiteral("g1"),
                QStringLiteral("y1"),
                QStringLiteral("Maths"),
                QStringLiteral("10"),
                QStringLiteral("Fractions"),
                QString(),
                QStringLiteral("40"),
                planning::lessonPlanDescription({}, QStringLiteral("1.2"))};
    }

    HttpStandIn http;
    DeploymentSettings saved;
    // The function's name follows the configured base address directly.
    const QString path = QStringLiteral("/generateLessonPlanAI");
};

TEST_F(AiLessonPlanTest, PreparationFindsTheSubjectByNameAndCountsItsResources)
{
    QStringList log;
    auto found = prepare(QString(), QStringLiteral("Maths"), &log);
    EXPECT_EQ(found.subjectId, QStringLiteral("s9"));
    EXPECT_EQ(found.resourceCount, 3);
    // The id found by name is used for the count that follows: "Maths" leads to s9, and s9 has
    // three resources.
    EXPECT_EQ(log, QStringList({QStringLiteral("AI subjectId resolved by name: s9"),
                                QStringLiteral("AI book count: 3 for subjectId=s9")}));

    log.clear();
    found = prepare(QStringLiteral("s2"), QStringLiteral("Maths"), &log);  // a given id is kept
    EXPECT_EQ(found.subjectId, QStringLiteral("s2"));
    EXPECT_EQ(found.resourceCount, 1);
    // A single line, because a given id skips the lookup by name. The name passed along belongs to
    // s9 and has no influence.
    EXPECT_EQ(log, QStringList{QStringLiteral("AI book count: 1 for subjectId=s2")});

    log.clear();
    found = prepare(QString(), QStringLiteral("Art"), &log);
    EXPECT_EQ(found.subjectId, QString());
    EXPECT_EQ(found.resourceCount, 0);
    // The lookup ran and found nothing, which is logged with an empty id. The count is then
    // skipped and stays 0.
    EXPECT_EQ(log, QStringList({QStringLiteral("AI subjectId resolved by name: "),
                                QStringLiteral("AI book count: skipped (subjectId empty, subjectName=Art)")}));

    log.clear();
    found = prepare(QString(), QString(), &log);
    EXPECT_EQ(found.resourceCount, 0);
    // With no name either, there is nothing to look up, so the lookup line is missing as well.
    EXPECT_EQ(log, QStringList{QStringLiteral("AI book count: skipped (subjectId empty, subjectName=)")});

    // A failed query is logged and leaves the id empty.
    cloud::backend::setActiveBackend({auth.identity, auth.service, nullptr, nullptr});
    log.clear();
    found = prepare(QString(), QStringLiteral("Maths"), &log);
    // The documents are put back right after the call and before the checks, so that a fatal one
    // cannot leave the backend without them.
    cloud::backend::setActiveBackend({auth.identity, auth.service, project().documents(), nullptr});
    EXPECT_EQ(found.subjectId, QString());
    // The failed lookup gives one line and the skipped count the other; the error does not leave
    // the preparation.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("AI subjectId resolve error: "))) << log.first().toStdString();
}

TEST_F(AiLessonPlanTest, SendsTheBodyAndReadsThePlan)
{
    const QString plan =
        QStringLiteral("Here it is:\n```json\n{\"unit\":\"7.2\",\"lessonPlan\":\"use {braces}\"}\n```\nthanks");
    http.routes[path] = {200, planAnswer(plan), "Content-Type: application/json; charset=utf-8\r\n"};
    QStringList log;
    const auto prepared = prepare(QString(), QStringLiteral("Maths"), &log);

    // Uses the id found by the preparation, so the body checked below also shows that s9 was
    // carried over into the request.
    const ValueMap got =
        runTask(planning::requestLessonPlan(nullptr, fractions(prepared.subjectId), planning::catalogueEditorTexts()));
    EXPECT_EQ(got.value(QStringLiteral("lessonPlan")), Value(QStringLiteral("use {braces}")));
    ASSERT_EQ(http.received.size(), 1);
    const RecordedRequest &r = http.received.first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, path);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // The token is asked for without a forced refresh, so it should be the one that the request
    // has just sent.
    EXPECT_EQ(r.header("Authorization"), "Bearer " + runTask(cloud::Auth::instance().getIdToken(false)).toUtf8());
    EXPECT_EQ(r.body, QByteArray("{\"data\":{\"subjectId\":\"s9\",\"gradeId\":\"g1\",\"syllabusId\":\"y1\","
                                 "\"subjectName\":\"Maths\",\"gradeName\":\"10\",\"lessonTitle\":\"Fractions\","
                                 "\"unitTitle\":\"\",\"duration\":\"40\",\"description\":\"Competency: 1.2\"}}"));
}

TEST_F(AiLessonPlanTest, AnswerTableThroughTheStandIn)
{
    const auto texts = planning::catalogueEditorTexts();
    http.routes[QStringLiteral("/fn/generateLessonPlanAI")] = {403, "denied"};
    // The address has a path and ends in a slash. The request must still arrive at
    // /fn/generateLessonPlanAI, with the prefix kept and no doubled slash.
    useAddress(http.url(QStringLiteral("/fn/")));
    EXPECT_EQ(shownError(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")), texts)),
              kAiPrefix + QStringLiteral("Exception: AI API Error (403): denied"));

    useAddress(http.baseUrl());
    http.routes[path] = {200, "{\"result\":{}}"};
    EXPECT_EQ(shownError(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")), texts)),
              kAiPrefix + QStringLiteral("Exception: ") + planning::kEmptyPlanMessage);

    // Decoded in the declared character set: é is one byte in ISO-8859-1.
    http.routes[path] = {200, "{\"result\":{\"lessonPlan\":\"{\\\"unit\\\":\\\"caf\xe9\\\"}\"}}",
                         "Content-Type: application/json; charset=ISO-8859-1\r\n"};
    // The byte 0xE9 by itself is not valid UTF-8, so this text can come out right only if the
    // character set in the header was followed.
    EXPECT_EQ(runTask(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")), texts))
                  .value(QStringLiteral("unit")),
              Value(QStringLiteral("café")));

    StandInReply cut{200, planAnswer(QStringLiteral("{\"unit\":\"x\"}"))};
    // The status is 200 but the answer breaks off. That has to count as a transport failure and
    // not as a malformed or empty plan.
    cut.closeAfter = 10;
    http.routes[path] = cut;
    QString transport;
    try {
        runTask(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")), texts));
    } catch (const cloud::FunctionsError &e) {
        EXPECT_EQ(e.kind(), cloud::FunctionsError::Kind::Transport);
        transport = e.message();
    }
    // Also fails if the request did not throw at all, since the text is then still empty.
    EXPECT_FALSE(transport.isEmpty());
    // A second request is cut off in the same way. Its message is shown directly after the prefix,
    // without "Exception: ".
    EXPECT_EQ(shownError(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")), texts)),
              kAiPrefix + transport);

    // The period log's own text for a plan without braces.
    http.routes[path] = {200, planAnswer(QStringLiteral("sorry"))};
    // The plan has no braces, which is the kNotJson case of the parser table, but the words come
    // from the texts that the caller passed in.
    EXPECT_EQ(
        shownError(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")), planning::periodLogTexts())),
        kAiPrefix + QStringLiteral("Exception: AI JSON ආකෘතිය වලංගු නොවේ"));
}

TEST_F(AiLessonPlanTest, NotConfiguredSendsNothing)
{
    // The separate check and the full request must fail with the same text, so both are compared
    // with this one.
    const QString notConfigured =
        kAiPrefix + QStringLiteral("Exception: AI functions are not configured for this installation.");
    http.routes[path] = {200, planAnswer(QStringLiteral("{}"))};
    for (const QString &address :
         {QString(), QStringLiteral("ftp://127.0.0.1:%1").arg(http.port()), QStringLiteral("http://example.org")}) {
        useAddress(address);
        EXPECT_FALSE(aiFunctionsConfigured());
        EXPECT_EQ(shownError([] { ensureAiFunctionsConfigured(); }), notConfigured);
        EXPECT_EQ(shownError(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")),
                                                         planning::catalogueEditorTexts())),
                  notConfigured);
    }
    // Lets the event loop run on, so that a request sent late would be counted before the number
    // is read.
    spin(50);
    EXPECT_EQ(http.requests, 0);
}

TEST_F(AiLessonPlanTest, WithoutAUserTheCallersOwnText)
{
    http.routes[path] = {200, planAnswer(QStringLiteral("{}"))};
    // The route would answer with a plan, so the failure below must come from the missing user.
    runTask(cloud::Auth::instance().signOut());
    EXPECT_EQ(shownError(planning::requestLessonPlan(nullptr, fractions(QStringLiteral("s9")),
                                                     planning::ownPlanEditorTexts())),
              kAiPrefix + QStringLiteral("Exception: පරිශීලකයා ලොග් වී නොමැත"));
    // The user is checked before anything is sent.
    EXPECT_EQ(http.requests, 0);
}

}  // namespace
}  // namespace korvane::test
