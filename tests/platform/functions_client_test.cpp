#include "cloud/functions.h"
#include "cloud/json.h"

#include "http_stand_in.h"
#include "test_loop.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace cloud;
using korvane::test::HttpStandIn;
using korvane::test::runTask;
using korvane::test::StandInReply;

namespace {

// Carries a recognisable word, which the transport test searches for in error texts and log lines.
const QString kToken = QStringLiteral("tok-SECRET-123");

// Runs the call to its end and turns the FunctionsError it throws into a kind, copying the text
// out when a pointer is given. A call that succeeds is recorded as a test failure, so the kind
// returned after that carries no meaning. Other exception types pass through to the test.
FunctionsError::Kind failureKind(QCoro::Task<FunctionReply> task, QString *message = nullptr)
{
    try {
        // The task is moved because QCoro tasks cannot be copied; it is used up after this.
        runTask(std::move(task));
    } catch (const FunctionsError &e) {
        if (message)
            *message = e.message();
        return e.kind();
    }
    ADD_FAILURE() << "the call did not fail";
    return FunctionsError::Kind::NotConfigured;
}

// What a bare QNetworkAccessManager reports for the same request.
QString bareErrorText(const QString &url)
{
    // Sends the same POST without the client in between, so the expected text follows the Qt in
    // use instead of a wording fixed in the test.
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(request, QByteArray("{}"));
    korvane::test::waitFor([reply] { return reply->isFinished(); });
    const QString text = reply->errorString();
    // The text was copied out above, so it outlives the reply, which is deleted while its manager
    // still exists.
    delete reply;
    return text;
}

TEST(FunctionsClientTest, OnlyHttpsOrLoopbackHttpCountsAsConfigured)
{
    struct Case {
        const char *url;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"ftp://functions.example.org", false},
        {"http://example.org", false},
        {"http://10.0.0.5:5001", false},
        {"http://localhost.example.org", false},
        {"http://127.0.0.1.example.org", false},
        {"http://127.0.0.1@example.org", false},
        {"https://", false},
        {"not an address", false},
        {"https://europe-west1-project.example.net", true},
        {"HTTPS://functions.example.org/base/", true},
        {"http://127.0.0.1:5001/project/region", true},
        {"http://[::1]:8080", true},
        {"http://localhost:9", true},
        {"http://LOCALHOST", true},
        // Loopback as an address in another form; other loopback addresses are not it.
        {"http://127.1:5001", true},
        {"http://[0:0:0:0:0:0:0:1]:8080", true},
        {"http://127.0.0.2", false},
        {"http://[::ffff:127.0.0.1]", false},
        {"http://localhost.", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Functions::isUsableBaseUrl(QString::fromLatin1(c.url)), c.usable) << c.url;

    // The base and the function name are joined by exactly one slash, whether or not the base
    // already ends in one.
    EXPECT_EQ(Functions(QStringLiteral("https://fn.example.org/base/")).endpoint(QStringLiteral("generateX")),
              QUrl(QStringLiteral("https://fn.example.org/base/generateX")));
    EXPECT_EQ(Functions(QStringLiteral("http://127.0.0.1:9")).endpoint(QStringLiteral("f")),
              QUrl(QStringLiteral("http://127.0.0.1:9/f")));
}

TEST(FunctionsClientTest, PostsTheBodyBytesWithBothHeaders)
{
    HttpStandIn http;
    http.routes[QStringLiteral("/base/generateX")] = {200, "{}"};
    Functions functions(http.url(QStringLiteral("/base")));
    // The key z is added before a, so a writer that sorts its keys, as QJsonObject does, would
    // fail the byte comparison below. The Sinhala text has to go out as plain UTF-8, with only the
    // quotes escaped.
    const QByteArray body =
        OrderedJsonObject()
            .add(QStringLiteral("data"), OrderedJsonObject()
                                             .add(QStringLiteral("z"), QStringLiteral("ශ්‍රී \"q\""))
                                             .add(QStringLiteral("a"), 40))
            .toJson();

    const FunctionReply reply = runTask(functions.post(nullptr, QStringLiteral("generateX"), body, kToken));
    EXPECT_EQ(reply.status, 200);
    // Fatal on a wrong count, because first() on an empty list is not allowed.
    ASSERT_EQ(http.received.size(), 1);
    const auto &r = http.received.first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, QStringLiteral("/base/generateX"));
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Authorization"), "Bearer " + kToken.toUtf8());
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.body, QByteArray("{\"data\":{\"z\":\"ශ්‍රී \\\"q\\\"\",\"a\":40}}"));

    // A function that needs no user gets no Authorization header.
    runTask(functions.post(nullptr, QStringLiteral("generateX"), "{}", QString()));
    // Index 1 is the second request to the same server; the first one did carry the header.
    EXPECT_TRUE(http.received.at(1).header("Authorization").isEmpty());
}

TEST(FunctionsClientTest, AnswersEveryStatusWithTheBodyInItsDeclaredCharset)
{
    HttpStandIn http;
    struct Case {
        const char *path;
        StandInReply reply;
        int status;
        QString body;
    };
    // The rows cover how the body is decoded. With ISO-8859-1 the single byte E9 becomes é, a
    // quoted charset name works like a bare one, and a missing or unknown charset falls back to
    // UTF-8. Error statuses and the 302 are plain replies here, not exceptions.
    const std::vector<Case> cases = {
        {"/ok", {200, "{\"result\":{}}"}, 200, QStringLiteral("{\"result\":{}}")},
        {"/denied", {403, "denied"}, 403, QStringLiteral("denied")},
        {"/latin1", {200, "caf\xe9", "Content-Type: text/plain; charset=ISO-8859-1\r\n"}, 200, QStringLiteral("café")},
        {"/quoted",
         {200, "caf\xc3\xa9", "Content-Type: text/plain; charset=\"utf-8\"\r\n"},
         200,
         QStringLiteral("café")},
        {"/none",
         {500, "ශ්‍රී", "Content-Type: application/json\r\n"},
         500,
         QStringLiteral("ශ්‍රී")},
        {"/unknown", {200, "ශ", "Content-Type: text/plain; charset=no-such-set\r\n"}, 200, QStringLiteral("ශ")},
        {"/unlengthed", {200, "to the end", {}, false}, 200, QStringLiteral("to the end")},
        {"/moved", {302, "", "Location: http://127.0.0.1:1/elsewhere\r\n"}, 302, QString()},
    };
    for (const Case &c : cases)
        http.routes[QString::fromLatin1(c.path)] = c.reply;
    Functions functions(http.baseUrl());
    for (const Case &c : cases) {
        // Drops the leading slash of the route, since endpoint puts its own between base and name.
        const FunctionReply reply = runTask(functions.post(nullptr, QString::fromLatin1(c.path).mid(1), "{}", kToken));
        EXPECT_EQ(reply.status, c.status) << c.path;
        EXPECT_EQ(reply.body, c.body) << c.path;
    }
    EXPECT_EQ(http.received.size(), qsizetype(cases.size()));  // the redirect was not followed
}

TEST(FunctionsClientTest, TransportFailuresCarryQtsTextAndNeverTheToken)
{
    HttpStandIn http;
    // A reply that breaks off partway counts as a transport failure even though its status is 200,
    // so a shortened body does not pass as an answer.
    StandInReply cut{200, "{\"result\":{\"lessonPlan\":\"long\"}}"};
    cut.closeAfter = 5;
    http.routes[QStringLiteral("/cut")] = cut;

    QStringList logged;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list and
    // reaches it through this static pointer. The previous handler has to be back before logged
    // goes out of scope, or a later message would write to a dead list.
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { sink->append(m); });

    Functions functions(http.baseUrl());
    QString message;
    EXPECT_EQ(failureKind(functions.post(nullptr, QStringLiteral("cut"), "{}", kToken), &message),
              FunctionsError::Kind::Transport);
    // The client passes on Qt's own text unchanged.
    EXPECT_EQ(message, bareErrorText(http.url(QStringLiteral("/cut"))));
    EXPECT_FALSE(message.isEmpty());

    // Nothing listens on a closed port.
    quint16 closedPort;
    {
        // Port 0 lets the system choose a free port. The server closes at the end of the block,
        // which leaves a port number with no listener behind it.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        closedPort = s.serverPort();
    }
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
    QString refused;
    EXPECT_EQ(failureKind(Functions(closed).post(nullptr, QStringLiteral("f"), "{}", kToken), &refused),
              FunctionsError::Kind::Transport);
    EXPECT_EQ(refused, bareErrorText(closed + QStringLiteral("/f")));

    // Put back before the checks, so anything logged from here on takes the normal path. The loop
    // then searches the collected lines and both error texts.
    qInstallMessageHandler(previous);
    for (const QString &text : logged + QStringList{message, refused})
        EXPECT_FALSE(text.contains(QStringLiteral("SECRET"))) << text.toStdString();
}

TEST(FunctionsClientTest, TimeLimitAndContextAbortTheRequest)
{
    HttpStandIn http;
    StandInReply hang;
    hang.hang = true;
    http.routes[QStringLiteral("/hang")] = hang;
    StandInReply slow{200, "late"};
    slow.delayMs = 150;
    http.routes[QStringLiteral("/slow")] = slow;
    Functions functions(http.baseUrl());

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureKind(functions.post(nullptr, QStringLiteral("hang"), "{}", kToken,
                                         {.timeout = std::chrono::milliseconds(100)})),
              FunctionsError::Kind::Timeout);
    // The limit is 100 ms; the wide bound still tells an abort from a hang without failing on a
    // slow machine.
    EXPECT_LT(clock.elapsed(), 3000);
    // The request did go out before the limit ended it, and it was not repeated.
    EXPECT_EQ(http.received.size(), 1);

    // A reply within the limit is an answer; without a limit a slow one still is.
    EXPECT_EQ(runTask(functions.post(nullptr, QStringLiteral("slow"), "{}", kToken,
                                     {.timeout = std::chrono::milliseconds(5000)}))
                  .body,
              QStringLiteral("late"));
    EXPECT_EQ(runTask(functions.post(nullptr, QStringLiteral("slow"), "{}", kToken)).body, QStringLiteral("late"));

    // The caller goes away while the request hangs.
    auto *context = new QObject;
    bool done = false;
    std::optional<FunctionsError::Kind> kind;
    // The suspended body reaches its captures through the lambda object, so the lambda has to stay
    // alive until done is set. A temporary lambda called in place would leave the coroutine with
    // dangling references.
    auto call = [&]() -> QCoro::Task<> {
        try {
            co_await functions.post(context, QStringLiteral("hang"), "{}", kToken);
        } catch (const FunctionsError &e) {
            kind = e.kind();
        }
        done = true;
    };
    auto task = call();
    // Four requests: the one that timed out, the two slow ones, and this one. Waiting for it makes
    // sure the context is deleted while the request is under way, not before it was sent.
    ASSERT_TRUE(korvane::test::waitFor([&] { return http.received.size() == 4; }));
    delete context;
    EXPECT_FALSE(done);  // not resumed inside the destructor
    // The coroutine resumes only when the loop runs again. It writes to locals of this test, so
    // the test waits for it before reading kind.
    ASSERT_TRUE(korvane::test::waitFor([&] { return done; }));
    EXPECT_EQ(kind, FunctionsError::Kind::Cancelled);
}

TEST(FunctionsClientTest, SendsNothingWithoutAUsableAddress)
{
    HttpStandIn http;
    for (const QString &base :
         {QString(), QStringLiteral("ftp://127.0.0.1:%1").arg(http.port()), QStringLiteral("http://example.org")}) {
        Functions functions(base);
        EXPECT_FALSE(functions.isConfigured());
        EXPECT_EQ(failureKind(functions.post(nullptr, QStringLiteral("f"), "{}", kToken)),
                  FunctionsError::Kind::NotConfigured);
    }
    // Gives a request that was wrongly queued time to arrive before the count is read.
    korvane::test::spin(50);
    EXPECT_EQ(http.requests, 0);
}

TEST(FunctionsClientTest, ClipsLongBodiesForMessages)
{
    EXPECT_EQ(clippedBody(QString(1000, u'x')), QString(1000, u'x'));
    // The limit counts the kept text only: 1000 units stay and the ellipsis is added on top, which
    // makes 1001.
    EXPECT_EQ(clippedBody(QString(1001, u'x')), QString(1000, u'x') + QChar(0x2026));
    // A pair of surrogates is never cut in half.
    const QString emoji = QStringLiteral("😀");
    // The emoji takes two UTF-16 units, at positions 999 and 1000 counted from zero. A cut after
    // 1000 units would keep only its first half, so the clip steps back to 999 before adding the
    // ellipsis.
    const QString edge = QString(999, u'x') + emoji + QStringLiteral("tail");
    EXPECT_EQ(clippedBody(edge), QString(999, u'x') + QChar(0x2026));
}

TEST(JsonTest, WritesMembersInOrderWithEscapes)
{
    const QByteArray json =
        OrderedJsonObject()
            .add(QStringLiteral("zeta"), QStringLiteral("a\"b\\c\n\t\x01/"))
            .add(QStringLiteral("alpha"), QStringLiteral("ශ්‍රී 😀"))
            .add(QStringLiteral("n"), qint64(-9007199254740993))
            .add(QStringLiteral("yes"), true)
            .addJson(QStringLiteral("list"), QJsonArray{1, 2.5, QJsonValue::Null})
            .add(QStringLiteral("inner"), OrderedJsonObject().add(QStringLiteral("b"), 1).add(QStringLiteral("a"), 2))
            .toJson();
    EXPECT_EQ(
        json,
        QByteArray("{\"zeta\":\"a\\\"b\\\\c\\n\\t\\u0001/\",\"alpha\":\"ශ්‍රී 😀\",\"n\":-9007199254740993,"
                   "\"yes\":true,\"list\":[1,2.5,null],\"inner\":{\"b\":1,\"a\":2}}"));
    // Another reader takes it back to the same values.
    const veyra::Value back = decodeJson(json);
    EXPECT_EQ(back[QStringLiteral("zeta")].toString(), QStringLiteral("a\"b\\c\n\t\x01/"));
    EXPECT_EQ(back[QStringLiteral("alpha")].toString(), QStringLiteral("ශ්‍රී 😀"));
    EXPECT_EQ(back[QStringLiteral("n")], veyra::Value(qint64(-9007199254740993)));
    EXPECT_EQ(OrderedJsonObject().toJson(), QByteArray("{}"));
}

TEST(JsonTest, ReadsNumbersAsTheyWereWrittenAndGivesTextForms)
{
    // Whether a number is an int or a double depends on how it was written, so 12 and 12.5 come
    // back as different types.
    const veyra::Value v = decodeJson(QStringLiteral(
        "{\"i\":12,\"d\":12.5,\"big\":1e30,\"s\":\"x\",\"t\":true,\"n\":null,\"l\":[\"a\",7,[]],\"m\":{\"code\":7}}"));
    EXPECT_TRUE(v[QStringLiteral("i")].isInt());
    EXPECT_TRUE(v[QStringLiteral("d")].isDouble());
    struct Case {
        const char *key;
        const char *text;
    };
    // The text form is for reading and is not JSON: strings lose their quotes, inside lists too,
    // and map keys stand bare.
    for (const Case &c : std::vector<Case>{{"i", "12"},
                                           {"d", "12.5"},
                                           {"big", "1e+30"},
                                           {"s", "x"},
                                           {"t", "true"},
                                           {"n", "null"},
                                           {"l", "[a, 7, []]"},
                                           {"m", "{code: 7}"}})
        EXPECT_EQ(textForm(v[QString::fromLatin1(c.key)]), QString::fromUtf8(c.text)) << c.key;
    // A whole double keeps its .0, so it can be told from the int 2.
    EXPECT_EQ(textForm(veyra::Value(2.0)), QStringLiteral("2.0"));
    // Shown as stored text: null and absent are empty, the rest as above.
    EXPECT_EQ(storedText(v[QStringLiteral("n")]), QString());
    EXPECT_EQ(storedText(v[QStringLiteral("absent")]), QString());
    EXPECT_EQ(storedText(v[QStringLiteral("s")]), QStringLiteral("x"));
    EXPECT_EQ(storedText(v[QStringLiteral("i")]), QStringLiteral("12"));

    // Malformed input throws instead of giving a null value, so a caller can tell it from a JSON
    // null.
    EXPECT_THROW(decodeJson(QStringLiteral("{bad}")), JsonFormatError);
    EXPECT_THROW(decodeJson(QStringLiteral("")), JsonFormatError);
}

}  // namespace
