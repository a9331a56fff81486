// One call of a cloud function through the client against a bare
// QNetworkAccessManager POST of the same body and headers, both to the
// loopback stand-in. Median of 101 runs each; the paired run alternates the
// two so that load from elsewhere on the machine falls on both alike.
#include "cloud/functions.h"
#include "http_stand_in.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QElapsedTimer>
#include <QNetworkReply>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QByteArray kBody =
    "{\"data\":{\"subjectId\":\"s9\",\"gradeId\":\"g1\",\"syllabusId\":\"y1\",\"subjectName\":\"Maths\","
    "\"gradeName\":\"10\",\"lessonTitle\":\"Fractions\",\"unitTitle\":\"\",\"duration\":\"40\","
    "\"description\":\"Competency: 1.2\"}}";
const QByteArray kToken = "eyJhbGciOiJSUzI1NiJ9.benchmark-token.signature";

korvane::test::HttpStandIn &standIn()
{
    static korvane::test::HttpStandIn http;
    http.routes[QStringLiteral("/generateLessonPlanAI")] = {
        200, "{\"result\":{\"lessonPlan\":\"{\\\"unit\\\":\\\"7.2\\\"}\"}}",
        "Content-Type: application/json; charset=utf-8\r\n"};
    return http;
}

QNetworkRequest bareRequest()
{
    QNetworkRequest request{QUrl(standIn().url(QStringLiteral("/generateLessonPlanAI")))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", "Bearer " + kToken);
    return request;
}

void barePost(QNetworkAccessManager &nam, const QNetworkRequest &request)
{
    QNetworkReply *reply = nam.post(request, kBody);
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(QString::fromUtf8(reply->readAll()));
    delete reply;
}

void clientPost(cloud::Functions &functions)
{
    std::optional<cloud::FunctionReply> reply;
    auto call = [&]() -> QCoro::Task<> {
        reply = co_await functions.post(nullptr, QStringLiteral("generateLessonPlanAI"), kBody,
                                        QString::fromLatin1(kToken));
    };
    auto task = call();
    // Both wait on the loop the way the program's loop does: asleep until an event comes.
    while (!reply)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(reply);
    // The program's loop deletes finished replies; a loop driven by hand does not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_BareNetworkAccessManagerPost(benchmark::State &state)
{
    QNetworkAccessManager nam;
    const QNetworkRequest request = bareRequest();
    for (auto _ : state)
        barePost(nam, request);
}
BENCHMARK(BM_BareNetworkAccessManagerPost)->UseRealTime()->Iterations(1)->Repetitions(101)->ReportAggregatesOnly(true);

void BM_FunctionsClientPost(benchmark::State &state)
{
    cloud::Functions functions(standIn().baseUrl());
    for (auto _ : state)
        clientPost(functions);
}
BENCHMARK(BM_FunctionsClientPost)->UseRealTime()->Iterations(1)->Repetitions(101)->ReportAggregatesOnly(true);

constexpr int kPairs = 101;

// 101 pairs of one bare and one client call: the medians of each and their ratio as counters.
void BM_PairedClientOverBare(benchmark::State &state)
{
    QNetworkAccessManager nam;
    const QNetworkRequest request = bareRequest();
    cloud::Functions functions(standIn().baseUrl());
    barePost(nam, request);  // both managers warmed up
    clientPost(functions);
    std::vector<double> bare, client;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            // Each goes first in every other pair: the one after pays for the
            // stand-in closing the connection before.
            for (int k = 0; k < 2; ++k) {
                QElapsedTimer t;
                t.start();
                if ((i + k) % 2 == 0) {
                    barePost(nam, request);
                    bare.push_back(double(t.nsecsElapsed()));
                } else {
                    clientPost(functions);
                    client.push_back(double(t.nsecsElapsed()));
                }
            }
        }
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["bare_us"] = median(bare) / 1000;
    state.counters["client_us"] = median(client) / 1000;
    state.counters["ratio"] = median(client) / median(bare);
}
BENCHMARK(BM_PairedClientOverBare)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
