#include "scheduling/lesson_activities_request.h"

#include "teacher_fixture.h"
#include "deployment/deployment_settings.h"
#include "http_stand_in.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using scheduling::ActivitiesRequest;
using veyra::Value;
using veyra::ValueMap;

// Runs f and returns the text for whatever it throws. The exception has to be taken inside the
// handler, since std::current_exception() is null outside it. The marker at the end keeps a call
// that didn't throw from matching an expected text.
QString failureText(const std::function<void()> &f)
{
    try {
        f();
    } catch (...) {
        return scheduling::activitiesFailureText(std::current_exception());
    }
    return QStringLiteral("(no failure)");
}

// The activities themselves are dropped; only the failure matters here.
QString replyFailure(int status, const char *body)
{
    return failureText([&] { scheduling::activitiesFromReply({status, QString::fromUtf8(body)}); });
}

TEST(LessonActivitiesReplyTest, ReplyTable)
{
    struct Case {
        int status;
        const char *body;
        QString shown;  // empty: a reader's or type check's text, not one of ours
    };
    // An error in plain text is shown for status 200 but not for 503, where only an error map is
    // used and the status number takes its place. With 404 the body is a list, so the error inside
    // it is not found either.
    const std::vector<Case> cases = {
        {200, "{\"error\":{\"message\":\"x\"}}", QStringLiteral("දෝෂයක්: Exception: AI දෝෂයක්: x")},
        {200, "{\"error\":\"busy\"}", QStringLiteral("දෝෂයක්: Exception: AI දෝෂයක්: busy")},
        {500, "{\"error\":{\"message\":\"quota\"}}", QStringLiteral("දෝෂයක්: Exception: quota")},
        {500, "oops", QStringLiteral("දෝෂයක්: Exception: සේවාදායකයේ දෝෂයක්: 500")},
        {500, "{\"error\":{\"code\":7}}", QStringLiteral("දෝෂයක්: Exception: {code: 7}")},
        {503, "{\"error\":\"down\"}", QStringLiteral("දෝෂයක්: Exception: සේවාදායකයේ දෝෂයක්: 503")},
        {404, "[{\"error\":{}}]", QStringLiteral("දෝෂයක්: Exception: සේවාදායකයේ දෝෂයක්: 404")},
        {200, "{\"result\":{\"activities\":\"text\"}}", {}},
        {200, "{\"result\":{\"activities\":[1]}}", {}},
        {200, "{\"result\":[]}", {}},
        {200, "{}", {}},
        {200, "not json", {}},
    };
    for (const Case &c : cases) {
        const QString shown = replyFailure(c.status, c.body);
        // Rows without an expected text only have to carry the common prefix and no "Exception",
        // so the exact wording of the JSON reader isn't fixed here.
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown) << c.body;
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("දෝෂයක්: ")) && !shown.contains(QStringLiteral("Exception")))
                << c.body << ": " << shown.toStdString();
        }
    }
    EXPECT_EQ(replyFailure(200, "{\"result\":{\"activities\":\"text\"}}"),
              QStringLiteral("දෝෂයක්: result.activities must be an array, not a string"));
}

// The reader must not convert anything: 15 stays an integer, "10" a text and 12.5 a fraction, and
// a key whose value is null is kept. Later steps decide what such values count for.
TEST(LessonActivitiesReplyTest, ActivitiesKeepTheirValuesAsReceived)
{
    const auto list = scheduling::activitiesFromReply(
        {200,
         QStringLiteral("{\"result\":{\"activities\":[{\"name\":\"Pairs\",\"duration\":15,\"type\":\"group\"},"
                        "{\"materials\":[\"cards\",\"glue\"],\"duration\":\"10\"},{\"duration\":12.5,\"x\":null}]}}")});
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].value(QStringLiteral("name")), Value(QStringLiteral("Pairs")));
    EXPECT_EQ(list[0].value(QStringLiteral("duration")), Value(15));
    EXPECT_EQ(list[1].value(QStringLiteral("materials")),
              Value(veyra::ValueList{QStringLiteral("cards"), QStringLiteral("glue")}));
    EXPECT_EQ(list[1].value(QStringLiteral("duration")), Value(QStringLiteral("10")));
    EXPECT_EQ(list[2].value(QStringLiteral("duration")), Value(12.5));
    EXPECT_TRUE(list[2].contains(QStringLiteral("x")));

    // A result without activities, or with null, is an empty list and no failure, and an error of
    // null is no error. A reply without any result does fail, as the table above shows.
    for (const char *body : {"{\"result\":{}}", "{\"result\":{\"activities\":null}}", "{\"error\":null,\"result\":{}}"})
        EXPECT_TRUE(scheduling::activitiesFromReply({200, QString::fromLatin1(body)}).isEmpty()) << body;
}

class LessonActivitiesRequestTest : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        if (HasFatalFailure())
            return;
        saved = deploymentSettings();
        useAddress(http.baseUrl());
    }
    void TearDown() override
    {
        setDeploymentSettings(saved);
        TeacherFixture::TearDown();
    }
    // Replaces only the address in a copy of the saved settings, so calls in a row don't build on
    // each other.
    void useAddress(const QString &address)
    {
        DeploymentSettings s = saved;
        s.functionsBaseUrl = address;
        setDeploymentSettings(s);
    }
    // Leaves competency, learning outcomes and techniques unset, so the body test can see how
    // unset fields are sent.
    static ActivitiesRequest fractions()
    {
        ActivitiesRequest r;
        r.title = QStringLiteral("Fractions");
        r.subject = QStringLiteral("Maths");
        r.grade = QStringLiteral("10");
        r.periodDuration = 40;
        r.activityType = QStringLiteral("group");
        return r;
    }

    HttpStandIn http;
    DeploymentSettings saved;
    const QString path = QStringLiteral("/generateLessonActivities");
};

TEST_F(LessonActivitiesRequestTest, SendsTheBodyAndReadsTheActivities)
{
    http.routes[path] = {200, "{\"result\":{\"activities\":[{\"name\":\"Pairs\",\"duration\":15}]}}"};
    const auto activities = runTask(scheduling::requestLessonActivities(nullptr, fractions()));
    ASSERT_EQ(activities.size(), 1);
    EXPECT_EQ(activities[0].value(QStringLiteral("name")), Value(QStringLiteral("Pairs")));

    // Checked before first() is used, which needs a list that is not empty.
    ASSERT_EQ(http.received.size(), 1);
    const RecordedRequest &r = http.received.first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, path);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // Asks for the token without forcing a new one, so it can be compared with the one the request
    // carried.
    EXPECT_EQ(r.header("Authorization"), "Bearer " + runTask(cloud::Auth::instance().getIdToken(false)).toUtf8());
    // Compared byte for byte, which fixes the order of the keys and the compact form. Unset texts
    // are sent as empty strings and not left out.
    EXPECT_EQ(r.body, QByteArray("{\"data\":{\"title\":\"Fractions\",\"subject\":\"Maths\",\"grade\":\"10\","
                                 "\"competency\":\"\",\"periodDuration\":40,\"learningOutcomes\":\"\","
                                 "\"teachingTechniques\":\"\",\"activityType\":\"group\"}}"));
}

TEST_F(LessonActivitiesRequestTest, AReplyHeldPastTheLimitTimesOut)
{
    StandInReply late{200, "{\"result\":{\"activities\":[]}}"};
    late.delayMs = 3000;
    http.routes[path] = late;
    // The limit of 150 ms is passed in, so the test needn't wait for the real one. The reply is
    // held for 3000 ms and can't win.
    const QString shown = failureText(
        [&] { runTask(scheduling::requestLessonActivities(nullptr, fractions(), std::chrono::milliseconds(150))); });
    EXPECT_EQ(shown, scheduling::kActivitiesTimeoutText);
    // The limit for real use is only compared as a constant.
    EXPECT_EQ(scheduling::kActivitiesTimeout, std::chrono::seconds(90));
}

TEST_F(LessonActivitiesRequestTest, NoAddressOrNoUserSendsNothing)
{
    // A usable reply is ready, so a request sent by mistake would succeed and be counted instead
    // of failing for some other reason.
    http.routes[path] = {200, "{\"result\":{}}"};
    for (const QString &address :
         {QString(), QStringLiteral("ftp://127.0.0.1:%1").arg(http.port()), QStringLiteral("http://example.org")}) {
        useAddress(address);
        EXPECT_EQ(failureText([&] { runTask(scheduling::requestLessonActivities(nullptr, fractions())); }),
                  QStringLiteral("දෝෂයක්: Exception: AI functions are not configured for this installation."));
    }
    // The working address comes back first, so the failure that follows can only be about the
    // missing user.
    useAddress(http.baseUrl());
    runTask(cloud::Auth::instance().signOut());
    EXPECT_EQ(failureText([&] { runTask(scheduling::requestLessonActivities(nullptr, fractions())); }),
              QStringLiteral("දෝෂයක්: Exception: ඔබ පුරනය වී නැත."));
    // Waits for stray requests before the count is taken over all four attempts.
    spin(50);
    EXPECT_EQ(http.requests, 0);
}

}  // namespace
}  // namespace korvane::test
