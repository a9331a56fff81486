/*
 * Tests the SQL, URL launcher, file selection and printing plug-ins through the clients that the
 * application uses. Each fixture swaps the part that would reach the desktop, such as a dialog, an
 * opener or a print job, for a function that records what it was given and returns a chosen
 * answer. The tests then compare the client's result with the record. The last test calls the page
 * printing function directly and needs no engine.
 */
#include "plugins/file_selection_client.h"
#include "plugin_harness.h"
#include "pdf_fixture.h"
#include "plugins/printing_client.h"
#include "plugins/url_launcher_client.h"

#include "test_loop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>

using namespace korvane;
using korvane::test::runTask;

namespace {

TEST(SqlPluginTest, EveryCallIsNotImplemented)
{
    PluginHarness h;
    const veyra::MethodChannel channel(h.engine.appMessenger(), QStringLiteral("korvane/sql"));
    for (const char *method : {"openDatabase", "execute", "query", "close"}) {
        // The lambda is a coroutine that captures by reference. Its closure lives until the end of
        // this full statement, and runTask finishes the task within it.
        const veyra::MethodResponse r = runTask([&]() -> QCoro::Task<veyra::MethodResponse> {
            co_return co_await veyra::callRaw(channel, QString::fromLatin1(method),
                                              veyra::Value(QString::fromLatin1("x")));
        }());
        // callRaw hands back the response itself, so a call that is not implemented can be told
        // from one that failed.
        EXPECT_EQ(r.kind, veyra::MethodResponse::Kind::NotImplemented) << method;
    }
}

// Puts a recorder in place of the program opener. Each call is stored as the program and its
// arguments joined by bars, so an address split into two arguments would show an extra bar.
class UrlLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        url_launcher::setOpenerForTesting([this](const QString &program, const QStringList &args) {
            calls.append(program + QLatin1Char('|') + args.join(QLatin1Char('|')));
            return openerWorks;
        });
    }
    // The installed function captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { url_launcher::setOpenerForTesting({}); }
    PluginHarness h;
    QStringList calls;
    // What the recorder returns; false plays an opener that fails.
    bool openerWorks = true;
};

TEST_F(UrlLauncherTest, OpensOnlyWebMailAndTelephoneAddresses)
{
    struct Case {
        const char *url;
        const char *opened;  // the single argument, or null when refused
    };
    // The space in the first address must reach the opener as %20. The refused ones have another
    // scheme, no host, a leading dash or no text at all.
    const std::vector<Case> cases = {
        {"https://sandbox.payhere.lk/pay/checkout?order=1 2", "https://sandbox.payhere.lk/pay/checkout?order=1%202"},
        {"http://example.com/", "http://example.com/"},
        {"mailto:teacher@example.com?subject=Hello", "mailto:teacher@example.com?subject=Hello"},
        {"tel:+94112345678", "tel:+94112345678"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.com/a", nullptr},
        {"http://", nullptr},
        {"-n https://x", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        // Cleared for each case, because the whole list is compared below.
        calls.clear();
        const QString url = QString::fromLatin1(c.url);
        const bool opened = runTask(plugins::launchUrl(url));
        EXPECT_EQ(opened, c.opened != nullptr) << c.url;
        // This runs before the recorded calls are checked, so the test also shows that asking
        // opens nothing: an accepted address leaves exactly one call, a refused one none.
        EXPECT_EQ(runTask(plugins::canLaunchUrl(url)), c.opened != nullptr) << c.url;
        if (c.opened)
            EXPECT_EQ(calls, QStringList{QStringLiteral("xdg-open|") + QString::fromLatin1(c.opened)});
        else
            EXPECT_TRUE(calls.isEmpty()) << c.url;
    }
    // The address is acceptable here, so false can only come from the opener.
    openerWorks = false;
    EXPECT_FALSE(runTask(plugins::launchUrl(QStringLiteral("https://example.com"))));
}

TEST_F(UrlLauncherTest, OpensALocalFileAsOneArgument)
{
    QTemporaryDir dir;
    // Spaces, quotes, an ampersand and a percent sign would be changed or split by a shell or by
    // URL encoding; the path must arrive as it is.
    const QString path = dir.filePath(QStringLiteral("report \"final\" & 100%.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file will do, as it only has to exist.
    f.close();

    runTask(plugins::openFile(path));
    EXPECT_EQ(calls, QStringList{QStringLiteral("xdg-open|") + path});

    try {
        runTask(plugins::openFile(dir.filePath(QStringLiteral("missing.pdf"))));
        ADD_FAILURE() << "a missing file opened";
    } catch (const veyra::ChannelException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("not-found"));
    }
    // A failed opener is an exception with a code for a file, whereas launchUrl reports it as
    // false.
    openerWorks = false;
    try {
        runTask(plugins::openFile(path));
        ADD_FAILURE() << "a failed opener reported success";
    } catch (const veyra::ChannelException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("open-failed"));
    }
}

// Answers the file dialog from a member and keeps each request, so a test can check both what was
// asked and what came of the reply.
class FileSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_selection::setDialogAnswerForTesting([this](const file_selection::DialogRequest &r) {
            requests.append(r);
            return answer;
        });
    }
    void TearDown() override { file_selection::setDialogAnswerForTesting({}); }
    // The file is closed when f goes out of scope, so the bytes are on disk before the path is
    // used.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    PluginHarness h;
    QTemporaryDir dir;
    QList<file_selection::DialogRequest> requests;
    // No value plays a dialog that was dismissed.
    std::optional<QStringList> answer;
};

TEST_F(FileSelectionTest, PicksAnImageWithItsBytes)
{
    // The length 6 is given because these are raw bytes and not text; with the 100 that follow,
    // the size is 106.
    const QString photo =
        writeFile(QStringLiteral("my photo.png"), QByteArray("\x89PNG\r\n", 6) + QByteArray(100, 'p'));
    // The answer holds two files although one was asked for; the first is the one picked.
    answer = QStringList{photo, writeFile(QStringLiteral("other.png"), "x")};
    const auto picked = runTask(plugins::pickImage(QStringLiteral("Photo")));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->path, photo);
    EXPECT_EQ(picked->name, QStringLiteral("my photo.png"));
    EXPECT_EQ(picked->size, 106);
    EXPECT_EQ(picked->bytes->size(), 106);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("Photo"));
    EXPECT_FALSE(requests[0].allowMultiple);
    EXPECT_TRUE(requests[0].nameFilters.first().contains(QStringLiteral("*.png")));

    // A dismissed dialog gives no picture and is not an error.
    answer = std::nullopt;
    EXPECT_FALSE(runTask(plugins::pickImage()).has_value());
}

TEST_F(FileSelectionTest, FiltersByExtensionAndPicksSeveral)
{
    answer = QStringList{writeFile(QStringLiteral("a.pdf"), "aa"), writeFile(QStringLiteral("b.docx"), "bbb")};
    plugins::PickOptions options;
    options.type = plugins::PickOptions::Type::Custom;
    // The forms with and without a leading dot both give a plain pattern. The third entry could
    // close the filter's bracket and open another, and it is left out of the filter.
    options.allowedExtensions = {QStringLiteral("pdf"), QStringLiteral(".docx"), QStringLiteral("*) (*")};
    options.allowMultiple = true;
    const auto picked = runTask(plugins::pickFiles(options));
    ASSERT_TRUE(picked.has_value());
    ASSERT_EQ(picked->size(), 2);
    EXPECT_EQ(picked->at(1).size, 3);
    // These files come with path and size but without their content, unlike the result of
    // pickImage.
    EXPECT_FALSE(picked->at(0).bytes.has_value());
    EXPECT_EQ(requests.last().nameFilters, QStringList{QStringLiteral("Files (*.pdf *.docx)")});
    EXPECT_TRUE(requests.last().allowMultiple);
}

// Catches print jobs before they reach a dialog or printer. The catcher captures this fixture and
// is removed in TearDown for that reason.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printing::setJobCaptureForTesting([this](const printing::CapturedJob &job) { jobs.append(job); });
    }
    void TearDown() override { printing::setJobCaptureForTesting({}); }
    PluginHarness h;
    QList<printing::CapturedJob> jobs;
};

TEST_F(PrintingTest, TheLayoutFunctionGetsTheFormatAndTheJobTheBytes)
{
    const QByteArray pdf = makeTestPdf({{QStringLiteral("Leave register")}});
    QList<plugins::PageFormat> asked;
    // The coroutine uses pdf and asked by reference and is called twice, so the named lambda and
    // both variables must outlive both calls.
    auto layout = [&](plugins::PageFormat f) -> QCoro::Task<QByteArray> {
        asked.append(f);
        co_return pdf;
    };
    EXPECT_TRUE(runTask(
        plugins::layoutPdf(QStringLiteral("Leave_Register_2025.pdf"), layout, plugins::PageFormat::a4Landscape())));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].name, QStringLiteral("Leave_Register_2025.pdf"));
    EXPECT_EQ(jobs[0].layout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(jobs[0].layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(jobs[0].pdf, pdf);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].isLandscape());
    // A4 on its side is 297 mm wide, which is 841.89 pt; 56.7 pt is a margin of 20 mm.
    EXPECT_NEAR(asked[0].width, 841.89, 0.5);
    EXPECT_NEAR(asked[0].marginLeft, 56.7, 0.5);

    // Without a format the page is A4 upright, both for the job and for the layout function.
    EXPECT_TRUE(runTask(plugins::layoutPdf(QStringLiteral("Daily_Report_2025-05-12.pdf"), layout)));
    EXPECT_EQ(jobs[1].layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(jobs[1].layout.pageSize().id(), QPageSize::A4);
    EXPECT_FALSE(asked[1].isLandscape());
}

TEST_F(PrintingTest, FinishedBytesPrintAsTheyAreAndEmptyOnesOpenNoDialog)
{
    const QByteArray pdf = makeTestPdf({{QStringLiteral("Period log")}});
    EXPECT_TRUE(runTask(plugins::printPdfBytes(QStringLiteral("Period_Log.pdf"), pdf)));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].name, QStringLiteral("Period_Log.pdf"));
    EXPECT_EQ(jobs[0].pdf, pdf);

    // Empty bytes return false, and the number of jobs stays at 1.
    EXPECT_FALSE(runTask(plugins::printPdfBytes(QStringLiteral("x.pdf"), QByteArray())));
    EXPECT_EQ(jobs.size(), 1);
}

TEST_F(PrintingTest, EmptyBytesPrintNothingAndLayoutErrorsReachTheCaller)
{
    auto empty = [](plugins::PageFormat) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
    EXPECT_FALSE(runTask(plugins::layoutPdf(QStringLiteral("x.pdf"), empty)));
    EXPECT_TRUE(jobs.isEmpty());

    auto failing = [](plugins::PageFormat) -> QCoro::Task<QByteArray> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // exception is then held in the task and not thrown at the call.
        throw std::runtime_error("no fonts");
        co_return QByteArray();
    };
    try {
        runTask(plugins::layoutPdf(QStringLiteral("x.pdf"), failing));
        ADD_FAILURE() << "the failure was lost";
    } catch (const veyra::ChannelException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("layout-failed"));
        // The text of the original exception survives inside the channel error.
        EXPECT_TRUE(e.message().contains(QStringLiteral("no fonts")));
    }
    EXPECT_TRUE(jobs.isEmpty());
}

TEST(PrintPdfTest, EveryPageReachesThePrinter)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    // At 72 dots per inch one dot is one point, and the full page setting leaves no printer
    // margins.
    printer.setResolution(72);
    printer.setFullPage(true);
    const QByteArray pdf = makeTestPdf({{QStringLiteral("one")}, {QStringLiteral("two")}, {QStringLiteral("three")}});
    EXPECT_EQ(printing::printPdf(pdf, printer), 3);
    QPdfDocument printed;
    // The printer object is still alive here, so printPdf must have finished the file by the time
    // it returns.
    ASSERT_EQ(printed.load(dir.filePath(QStringLiteral("out.pdf"))), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 3);

    QPrinter other(QPrinter::HighResolution);
    other.setOutputFormat(QPrinter::PdfFormat);
    other.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    // Bytes that cannot be read as a PDF give a page count of 0, not an exception.
    EXPECT_EQ(printing::printPdf("not a pdf", other), 0);
}

}  // namespace
