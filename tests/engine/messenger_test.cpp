/*
 * A MessageLink joins two ends inside one process: handlers are set on the platform end, and calls
 * or listens start from the app end. Answers come back through callbacks that write into locals of
 * the test, so each test runs the event loop with waitFor or spin before it looks at them. The
 * worker thread cases check that replies and events still arrive on the application's main thread,
 * in order, and that nothing follows the end of a stream or a cancel.
 */
#include "test_loop.h"
#include "veyra/async.h"
#include "veyra/codec.h"
#include "veyra/messenger.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace veyra;
using korvane::test::waitFor;

TEST(MethodChannel, CallAnsweredWithResultOrError)
{
    MessageLink link;
    // The channel object is a temporary that is gone after this statement, so the handler has to
    // stay registered with the link and not with the channel.
    MethodChannel(link.platform(), "calc").setMethodCallHandler([](const MethodCall &call, auto result) {
        if (call.method == "double")
            result->success(Value(call.arguments.toInt() * 2));
        else
            result->error("bad-method", "no such method", Value(ValueMap{{"method", call.method}}));
    });
    MethodChannel app(link.app(), "calc");

    // The callbacks write here by reference. Waiting for both before any check also means neither
    // can run after these locals are gone. The first call takes the success branch with 21 * 2 =
    // 42, the second the error branch.
    std::optional<MethodResponse> ok, bad;
    app.invokeMethod("double", Value(21), [&](const MethodResponse &r) { ok = r; });
    app.invokeMethod("cube", Value(2), [&](const MethodResponse &r) { bad = r; });
    ASSERT_TRUE(waitFor([&] { return ok && bad; }));
    EXPECT_TRUE(ok->ok());
    EXPECT_EQ(ok->result, Value(42));
    EXPECT_EQ(bad->kind, MethodResponse::Kind::Error);
    EXPECT_EQ(bad->error.code, "bad-method");
    EXPECT_EQ(bad->error.message, "no such method");
    EXPECT_EQ(bad->error.details["method"], Value("cube"));
}

TEST(MethodChannel, UnknownChannelAndDroppedResultAreNotImplemented)
{
    MessageLink link;
    // This handler returns without touching its result. Once the last reference to the result is
    // dropped, the caller must still get an answer, the same kind as for a channel that has no
    // handler.
    MethodChannel(link.platform(), "silent").setMethodCallHandler([](const MethodCall &, auto) {});
    std::optional<MethodResponse> unknown, dropped;
    MethodChannel(link.app(), "nobody").invokeMethod("x", {}, [&](const MethodResponse &r) { unknown = r; });
    MethodChannel(link.app(), "silent").invokeMethod("x", {}, [&](const MethodResponse &r) { dropped = r; });
    ASSERT_TRUE(waitFor([&] { return unknown && dropped; }));
    EXPECT_EQ(unknown->kind, MethodResponse::Kind::NotImplemented);
    EXPECT_EQ(unknown->error.code, "not implemented");
    EXPECT_EQ(dropped->kind, MethodResponse::Kind::NotImplemented);

    // The awaitable form throws it as a channel error.
    bool threw = false;
    // The coroutine lives in a temporary lambda and captures locals by reference, so it must
    // finish before runTask returns; threw is read straight after.
    korvane::test::runTask([&]() -> QCoro::Task<> {
        try {
            co_await call(MethodChannel(link.app(), "nobody"), "x");
        } catch (const ChannelException &e) {
            threw = e.code() == "not implemented";
        }
    }());
    EXPECT_TRUE(threw);
}

TEST(MethodChannel, ReplyFromAWorkerThreadArrivesOnTheUiThread)
{
    MessageLink link;
    MethodChannel(link.platform(), "work")
        .setMethodCallHandler([](const MethodCall &, std::shared_ptr<MethodResult> result) {
            // The copied shared pointer keeps the result alive after the handler has returned,
            // until the worker has answered. The thread object deletes itself once it has
            // finished.
            QThread *t = QThread::create([result] { result->success(Value("done")); });
            QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
            t->start();
        });
    QThread *replyThread = nullptr;
    std::optional<MethodResponse> r;
    MethodChannel(link.app(), "work").invokeMethod("go", {}, [&](const MethodResponse &resp) {
        replyThread = QThread::currentThread();
        r = resp;
    });
    ASSERT_TRUE(waitFor([&] { return r.has_value(); }));
    EXPECT_EQ(replyThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(r->result, Value("done"));
}

namespace {
// Streams three events from a worker thread, then an error, then the end.
class TickerHandler : public StreamHandler {
public:
    // The listen argument sets how many numbers are sent, counting from 0: 50 gives 0 to 49.
    // Returning nullopt accepts the listener; a ChannelError would refuse it.
    std::optional<ChannelError> onListen(const Value &args, std::shared_ptr<EventSink> sink) override
    {
        listens++;
        const qint64 n = args.toInt();
        // Captures the sink and the count by value, because the worker can still be running after
        // onListen has returned and args is only a reference.
        QThread *t = QThread::create([sink, n] {
            for (qint64 i = 0; i < n; ++i)
                sink->success(Value(i));
            sink->error("tick-error", "ran out");
            sink->endOfStream();
            // Sent after the end on purpose: the listener must not see it.
            sink->success(Value("after end"));
        });
        QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
        t->start();
        return std::nullopt;
    }
    void onCancel(const Value &) override { cancels++; }
    int listens = 0;
    int cancels = 0;
};
}  // namespace

TEST(EventChannel, DeliversEventsErrorAndEndInOrderOnTheUiThread)
{
    MessageLink link;
    auto handler = std::make_shared<TickerHandler>();
    EventChannel(link.platform(), "ticks").setStreamHandler(handler);

    QStringList seen;
    bool offThread = false;
    // Uses |= so that a single callback on the wrong thread stays recorded, whatever thread the
    // later ones run on.
    auto check = [&] { offThread |= QThread::currentThread() != QCoreApplication::instance()->thread(); };
    auto sub = EventChannel(link.app(), "ticks")
                   .listen(Value(50), {[&](const Value &v) {
                                           check();
                                           seen << QString::number(v.toInt());
                                       },
                                       [&](const ChannelError &e) {
                                           check();
                                           seen << "error:" + e.code;
                                       },
                                       [&] {
                                           check();
                                           seen << "end";
                                       }});
    ASSERT_TRUE(waitFor([&] { return seen.contains("end"); }));
    // Keeps the loop running after the end was seen, so that a late event would still turn up in
    // the count below.
    korvane::test::spin(50);
    // 50 numbers, one error and one end make 52. This is an ASSERT because the lines below index
    // into the list and a shorter one would be read out of range.
    ASSERT_EQ(seen.size(), 52);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[i], QString::number(i));
    EXPECT_EQ(seen[50], "error:tick-error");
    EXPECT_EQ(seen[51], "end");
    EXPECT_FALSE(offThread);
    EXPECT_EQ(handler->listens, 1);
}

TEST(EventChannel, CancelStopsDeliveryAndTellsTheHandler)
{
    MessageLink link;
    auto handler = std::make_shared<TickerHandler>();
    EventChannel(link.platform(), "ticks").setStreamHandler(handler);
    int events = 0;
    auto sub = EventChannel(link.app(), "ticks").listen(Value(1000), {[&](const Value &) { events++; }, {}, {}});
    // Cancels before this thread's event loop gets another turn, while up to 1000 events may be on
    // their way. None of them may reach the callback, even when the loop runs afterwards.
    sub->cancel();
    korvane::test::spin(100);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(waitFor([&] { return handler->cancels == 1; }));
}

TEST(EventChannel, RefusedListenReachesTheErrorCallback)
{
    // Refuses by returning an error from onListen and never uses the sink, so the error callback
    // can only have been reached through that return value.
    class Refuser : public StreamHandler {
        std::optional<ChannelError> onListen(const Value &, std::shared_ptr<EventSink>) override
        {
            return ChannelError{"permission-denied", "no", {}};
        }
        void onCancel(const Value &) override {}
    };
    MessageLink link;
    EventChannel(link.platform(), "closed").setStreamHandler(std::make_shared<Refuser>());
    std::optional<ChannelError> err;
    auto sub = EventChannel(link.app(), "closed").listen({}, {{}, [&](const ChannelError &e) { err = e; }, {}});
    ASSERT_TRUE(waitFor([&] { return err.has_value(); }));
    EXPECT_EQ(err->code, "permission-denied");
}
