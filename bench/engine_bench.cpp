/*
 * Times the codec on a document of 1,000 mixed fields, encoding and decoding apart, and one method
 * call with its reply over an in-process link. The codec benchmarks prepare their input before the
 * timed loop, so building the map costs them nothing. The call benchmark turns the Qt event loop
 * by hand until the reply callback has run.
 */
#include "veyra/codec.h"
#include "veyra/messenger.h"

#include <QApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

using namespace veyra;

namespace {

// The kinds of value take turns, 250 fields of each: field4 holds the integer 4, field5 the double
// 2.5, field6 a string with Sinhala text, field7 the list of true and 7.
Value documentMap()
{
    ValueMap m;
    for (int i = 0; i < 1000; ++i) {
        const QString k = QStringLiteral("field%1").arg(i);
        switch (i % 4) {
        case 0: m.insert(k, Value(qint64(i))); break;
        case 1: m.insert(k, Value(i * 0.5)); break;
        case 2: m.insert(k, Value(QStringLiteral("ගණිතය %1").arg(i))); break;
        default: m.insert(k, Value(ValueList{Value(true), Value(qint64(i))})); break;
        }
    }
    return Value(m);
}

void BM_EncodeDocument(benchmark::State &state)
{
    const Value doc = documentMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(Codec::standard().encode(doc));
}
BENCHMARK(BM_EncodeDocument)->Unit(benchmark::kMicrosecond);

void BM_DecodeDocument(benchmark::State &state)
{
    const QByteArray bytes = Codec::standard().encode(documentMap());
    for (auto _ : state)
        benchmark::DoNotOptimize(Codec::standard().decode(bytes));
    // Iterations times the encoded size, which the library reports as bytes per second.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeDocument)->Unit(benchmark::kMicrosecond);

// One method call from the app end to a plug-in and its reply, on the UI loop.
void BM_MethodCallRoundTrip(benchmark::State &state)
{
    MessageLink link;
    MethodChannel(link.platform(), "echo").setMethodCallHandler([](const MethodCall &c, auto r) {
        r->success(c.arguments);
    });
    MethodChannel app(link.app(), "echo");
    const Value args(ValueMap{{"path", Value("users/u1/timetables/t1")}, {"n", Value(7)}});
    for (auto _ : state) {
        // The callback writes to this local by reference, so the iteration must not end before the
        // reply has come.
        bool done = false;
        app.invokeMethod("get", args, [&](const MethodResponse &) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
BENCHMARK(BM_MethodCallRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
