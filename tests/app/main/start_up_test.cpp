// The start-up sequence against a stand-in app bridge that fails a given
// number of times.
#include "main/start_up.h"

#include "cloud/channel.h"
#include "test_loop.h"
#include "veyra/engine.h"
#include "veyra/messenger.h"

#include <QPointer>

#include <numeric>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// One refused call. The two parts come out joined in the error text: "unavailable" and "failure 5"
// become "[core/unavailable] failure 5".
struct Failure {
    QString code;
    QString message;
};

// Answers initializeApp with the queued failures, then with success.
class FakeAppBridge {
public:
    // Installs itself as the handler of the app channel. The handler keeps a pointer to this
    // object, so the bridge has to exist for as long as calls can arrive. A later bridge on the
    // same engine takes the channel over.
    explicit FakeAppBridge(veyra::Engine &engine, QList<Failure> failures) : failures_(std::move(failures))
    {
        veyra::MethodChannel(engine.platformMessenger(), QStringLiteral("korvane.cloud/app"))
            .setMethodCallHandler([this](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
                // Counted before the answer is chosen, so refused calls are included.
                ++calls;
                lastOptions = call.arguments[QStringLiteral("options")];
                if (!failures_.isEmpty()) {
                    // Failures are used up in order: three queued ones refuse calls 1 to 3, and
                    // call 4 succeeds.
                    const Failure f = failures_.takeFirst();
                    result->error(f.code, f.message);
                } else {
                    result->success(lastOptions);
                }
            });
    }
    int calls = 0;
    veyra::Value lastOptions;

private:
    QList<Failure> failures_;
};

// What the recorded steps leave behind after one run. errorApp stays unset unless the error
// application was started, so tests can use it as a condition.
struct StartUpRun {
    QStringList log;
    QList<int> waits;
    bool appRun = false;
    std::optional<QString> errorApp;
    cloud::BackgroundMessageHandler handler;
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { cloud::setMessenger(engine.appMessenger()); }
    // The messenger belongs to the engine, which is destroyed with the fixture, so the cloud
    // client must let go of it first.
    void TearDown() override { cloud::setMessenger(nullptr); }

    // Runs the start-up with the real app client and recorded waits and log.
    StartUpRun start(QList<Failure> failures, std::function<void()> installFails = {})
    {
        // Kept in the fixture and not in this function, because tests call the background handler
        // later and it needs an answering bridge.
        bridge = std::make_unique<FakeAppBridge>(engine, std::move(failures));
        StartUpRun run;
        StartUpSteps steps;
        steps.initializeApp = [](cloud::AppOptions o) { return cloud::App::initializeApp(std::move(o)); };
        // Notes the delay and finishes at once, so the retries take no real time.
        steps.wait = [&run](int ms) -> QCoro::Task<> {
            run.waits << ms;
            co_return;
        };
        steps.log = [&run](const QString &line) { run.log << line; };
        // The callback runs before the handler is stored; if it throws, run.handler stays empty.
        steps.installBackgroundHandler = [&run, installFails](cloud::BackgroundMessageHandler h) {
            if (installFails)
                installFails();
            run.handler = std::move(h);
        };
        steps.runApp = [&run] { run.appRun = true; };
        steps.runErrorApp = [&run](const QString &text) { run.errorApp = text; };
        // The steps write to the local run by reference, so start-up has to be finished before run
        // is returned.
        test::runTask(startUp(std::move(steps), options));
        return run;
    }

    const cloud::AppOptions options{
        QStringLiteral("key"),     QStringLiteral("1:2:web:3"),       QStringLiteral("42"),
        QStringLiteral("project"), QStringLiteral("project.example"), QStringLiteral("project.bucket")};
    veyra::Engine engine;
    std::unique_ptr<FakeAppBridge> bridge;
};

const QString kSuccess = QStringLiteral("✅ Firebase initialized successfully");

TEST_F(StartUpTest, DuplicateAppOnTheFirstAttemptCountsAsSuccess)
{
    // The code says that the app exists already, so a retry has nothing to add and the single call
    // settles it.
    const StartUpRun run =
        start({{QStringLiteral("duplicate-app"), QStringLiteral("An app named \"[DEFAULT]\" already exists")}});
    EXPECT_EQ(run.log, QStringList{kSuccess});
    EXPECT_TRUE(run.waits.isEmpty());
    EXPECT_EQ(bridge->calls, 1);
    EXPECT_TRUE(run.appRun);
    EXPECT_TRUE(bool(run.handler));
}

TEST_F(StartUpTest, ThreeFailuresThenSuccess)
{
    const Failure down{QStringLiteral("unavailable"), QStringLiteral("down")};
    const StartUpRun run = start({down, down, down});
    // The wait is 300 ms times the number of the failed attempt: 300, 600, 900. Three waits lie
    // between four calls.
    EXPECT_EQ(run.waits, (QList<int>{300, 600, 900}));
    EXPECT_EQ(run.log, (QStringList{QStringLiteral("Firebase init retry attempt 1..."),
                                    QStringLiteral("Firebase init retry attempt 2..."),
                                    QStringLiteral("Firebase init retry attempt 3..."), kSuccess}));
    EXPECT_EQ(bridge->calls, 4);
    EXPECT_TRUE(run.appRun);
    EXPECT_FALSE(run.errorApp);
    // The six options as given.
    EXPECT_EQ(bridge->lastOptions[QStringLiteral("messagingSenderId")].toString(), QStringLiteral("42"));
    EXPECT_EQ(bridge->lastOptions.map().size(), 6);
}

TEST_F(StartUpTest, FiveFailuresRunTheErrorApplicationWithTheLastError)
{
    QList<Failure> failures;
    // The failures are numbered so that the reported text shows which one was kept.
    for (int i = 1; i <= 5; ++i)
        failures << Failure{QStringLiteral("unavailable"), QStringLiteral("failure %1").arg(i)};
    const StartUpRun run = start(failures);
    // The fifth failure ends the attempts, so there is no wait and no retry line after it.
    EXPECT_EQ(run.waits, (QList<int>{300, 600, 900, 1200}));
    EXPECT_EQ(std::accumulate(run.waits.begin(), run.waits.end(), 0), 3000);
    // Four retry lines, the error and the stack trace. The check is fatal because fixed positions
    // are read below.
    ASSERT_EQ(run.log.size(), 6);
    EXPECT_EQ(run.log[3], QStringLiteral("Firebase init retry attempt 4..."));
    const QString fifth = QStringLiteral("[core/unavailable] failure 5");
    EXPECT_EQ(run.log[4], QStringLiteral("❌ Firebase initialization error: ") + fifth);
    EXPECT_TRUE(run.log[5].startsWith(QStringLiteral("Stack trace: ")));
    EXPECT_EQ(run.errorApp, fifth);
    EXPECT_FALSE(run.appRun);
    EXPECT_FALSE(run.handler);  // nothing else starts
    EXPECT_EQ(bridge->calls, 5);
}

TEST_F(StartUpTest, AFailingBackgroundHandlerIsOnlyLogged)
{
    // The exception has to be caught inside the start-up; otherwise it would leave runTask and the
    // application would not run.
    const StartUpRun run = start({}, [] { throw std::runtime_error("no push service"); });
    EXPECT_EQ(run.log, (QStringList{kSuccess, QStringLiteral("FCM not available on this platform: no push service")}));
    EXPECT_TRUE(run.appRun);
}

// A Qt message handler is a plain function and cannot capture, so it finds its list through this
// pointer. While it is null, messages are dropped.
QStringList *capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (capturedLog)
        *capturedLog << message;
}

TEST_F(StartUpTest, BackgroundHandlerInitialisesOnceMoreAndLogsTheMessageId)
{
    StartUpRun run = start({});
    ASSERT_TRUE(bool(run.handler));
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    test::runTask(run.handler(cloud::RemoteMessage{QStringLiteral("m-1"), {}}));
    test::runTask(run.handler(cloud::RemoteMessage{}));
    // The previous handler is put back before the pointer is cleared, and both happen while log is
    // still in scope.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    // One call from the start-up and one for each of the two messages; the handler initialises
    // again although the app is already there.
    EXPECT_EQ(bridge->calls, 3);
    EXPECT_EQ(log, (QStringList{QStringLiteral("Handling background message: m-1"),
                                QStringLiteral("Handling background message: null")}));

    // One attempt, and its failure goes back to the messaging client.
    bridge =
        std::make_unique<FakeAppBridge>(engine, QList<Failure>{{QStringLiteral("unavailable"), QStringLiteral("x")}});
    // The new bridge counts from zero. The start-up would have tried again after 300 ms, but here
    // the first failure is thrown to the caller.
    EXPECT_THROW(test::runTask(run.handler(cloud::RemoteMessage{})), cloud::CloudException);
    EXPECT_EQ(bridge->calls, 1);
}

}  // namespace
