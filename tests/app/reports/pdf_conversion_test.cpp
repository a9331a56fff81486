// The browser road: search, the two tries, success only with a whole PDF,
// the time limit, the conversion folder, and the fallback.

#include "deployment/deployment_settings.h"
#include "report_support.h"
#include "reports/pdf_html.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>

#include <unistd.h>

using namespace korvane;
using namespace korvane::pdf;
using korvane::test::runTask;

namespace {

// Kept as a function-local static because a Qt message handler is a plain function pointer and
// can't carry state of its own. SetUp() empties it, so lines pile up over one whole test unless
// the test clears them itself.
QStringList &logLines()
{
    static QStringList lines;
    return lines;
}

// Nothing is passed on to the previous handler, so messages don't reach the console while this is
// installed. A test that needs them in its failure text has to print logLines() itself.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message) { logLines().append(message); }

// Must equal, byte for byte, what kGood makes the shell print. It differs from kFallbackPdf so
// that the result alone tells which road produced it.
const QByteArray kStandInPdf = "%PDF-1.4\nstand-in\n%%EOF\n";
const QByteArray kFallbackPdf = "%PDF-1.4\nfallback\n%%EOF\n";

// The counter is held by pointer, so it has to outlive the conversion; null means the calls are
// not counted.
FallbackRoad fallbackRoad(int *calls = nullptr)
{
    return [calls]() -> QCoro::Task<QByteArray> {
        if (calls)
            ++*calls;
        co_return kFallbackPdf;
    };
}

// Linux only, as it reads /proc. A killed process that nobody has reaped yet still has its entry
// there, so state Z counts as dead, as does a missing or too short file.
bool processAlive(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid.trimmed()));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may hold spaces or parentheses itself, so the
    // search runs from the end. In "42 (sh) S 1" the last one is at index 6 and the state letter
    // at 8.
    const qsizetype close = text.lastIndexOf(')');
    const char state = close > 0 && close + 2 < text.size() ? text.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

// A shell script standing in for the browser: it records each run's
// arguments and the conversion folder's names, then acts as told per try.
class StandInBrowser : public test::ReportTest {
protected:
    // The base class goes first because the paths below are built from its folder. The handler is
    // installed last and removed first in TearDown(), so only the test's own messages are caught.
    void SetUp() override
    {
        ReportTest::SetUp();
        logDir = dir.filePath("log");
        QDir().mkpath(logDir);
        logLines().clear();
        previous = qInstallMessageHandler(captureLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        ReportTest::TearDown();
    }

    // Writes the script and makes it the second search candidate, after a path that doesn't exist,
    // so the search has to step over the missing one. The time limit is copied here: a test that
    // changes `limit` must do so before this call.
    QString script(const QString &firstTry, const QString &laterTries)
    {
        const QString path = dir.filePath("browser.sh");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The run number comes from a counter file, as each try is a new process. Listing and HTML
        // are saved before the script acts, because the conversion folder is gone once the
        // conversion ends. The three-argument arg() fills all places in one pass, so percent signs
        // in the inserted shell code are left alone.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "log='%1'\n"
                               "n=$(($(cat \"$log/count\" 2>/dev/null || echo 0) + 1))\n"
                               "echo $n > \"$log/count\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$log/args$n\"\n"
                               "for a in \"$@\"; do case \"$a\" in\n"
                               "  --print-to-pdf=*) out=\"${a#--print-to-pdf=}\";;\n"
                               "  --user-data-dir=*) prof=\"${a#--user-data-dir=}\";;\n"
                               "esac; done\n"
                               "ls \"$(dirname \"$prof\")\" > \"$log/ls$n\"\n"
                               "cat \"$(dirname \"$prof\")/report.html\" > \"$log/html$n\"\n"
                               "if [ $n = 1 ]; then\n%2\nelse\n%3\nfi\n")
                    .arg(logDir, firstTry, laterTries)
                    .toUtf8());
        // Flushes the text and lets go of the file; Linux can refuse to execute a file that is
        // still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        pdf::setBrowserSearchForTesting(BrowserSearch{{dir.filePath("missing-browser"), path}, limit});
        return path;
    }

    // Zero when the browser was never started: the missing counter file reads as empty text, which
    // toInt() turns into 0.
    int runs() const { return read("count").trimmed().toInt(); }
    QString read(const QString &name) const
    {
        QFile f(QDir(logDir).filePath(name));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // One entry per argument, in order, which is why the tests can ask for the first and the last.
    // An argument with a line feed in it would show up as two.
    QStringList args(int run) const { return read(QStringLiteral("args%1").arg(run)).split('\n', Qt::SkipEmptyParts); }

    QString logDir;
    std::chrono::milliseconds limit{20000};
    QtMessageHandler previous = nullptr;
};

// The shell's printf halves the percent signs, so `%%%%EOF` arrives in the file as `%%EOF`. The
// script sets `$out` from the --print-to-pdf argument before this runs.
const QString kGood = QStringLiteral("printf '%%PDF-1.4\\nstand-in\\n%%%%EOF\\n' > \"$out\"");

TEST_F(StandInBrowser, TriesAndTheirOutcomes)
{
    struct Case {
        const char *name;
        QString first, later;
        int runs;
        QByteArray result;
    };
    // The file decides, not the exit code: exit 1 with a whole PDF ends after one run, while a
    // file that is empty, lacks the PDF start or is cut before its end marker leads to a second.
    // The fallback is due only when both tries fail.
    const QList<Case> cases = {
        {"PDF on the first try", kGood, "exit 3", 1, kStandInPdf},
        {"empty first file", ": > \"$out\"", kGood, 2, kStandInPdf},
        {"exit 1 with a good file", kGood + "\nexit 1", "exit 3", 1, kStandInPdf},
        {"file without %PDF-", "echo 'not a pdf' > \"$out\"", kGood, 2, kStandInPdf},
        {"cut file", "printf '%%PDF-1.4\\nhalf a' > \"$out\"", kGood, 2, kStandInPdf},
        {"both fail", "exit 1", "echo oops >&2; exit 1", 2, kFallbackPdf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the numbering, so this case's first run is number 1 again and overwrites the
        // earlier args1, ls1 and html1.
        QFile::remove(QDir(logDir).filePath("count"));
        script(c.first, c.later);
        int fallbacks = 0;
        const QString html = htmlHead("T") + QStringLiteral("<p>\uFEFFmarker</p></body></html>");
        EXPECT_EQ(runTask(toPdf(html, fallbackRoad(&fallbacks))), c.result);
        EXPECT_EQ(fallbacks, c.result == kFallbackPdf ? 1 : 0);
        // Fatal on a mismatch, because args2 and ls2 may still be there from an earlier case and
        // would be checked as if they were new.
        ASSERT_EQ(runs(), c.runs);
        EXPECT_TRUE(conversionFolders().isEmpty()) << conversionFolders().join(", ").toStdString();

        const QStringList first = args(1);
        EXPECT_EQ(first.value(0), "--headless");
        EXPECT_TRUE(first.contains("--no-pdf-header-footer"));
        EXPECT_TRUE(first.contains("--print-to-pdf-no-header"));
        EXPECT_FALSE(first.contains("--allow-file-access-from-files"));
        // Chromium refuses to run as root with its sandbox on, so the switch is expected for root
        // and for no other user.
        EXPECT_EQ(first.contains("--no-sandbox"), ::geteuid() == 0);
        // The folder's name varies, so it is taken from the profile argument. Joining it to `tmp`
        // makes the checks below also prove that the folder lies directly in there.
        const QString folder = tmp + "/" + QFileInfo(first.filter("--user-data-dir=").value(0)).dir().dirName();
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("zvk_pdf_"));
        EXPECT_TRUE(first.contains("--user-data-dir=" + folder + "/browser_profile"));
        EXPECT_TRUE(first.contains("--print-to-pdf=" + folder + "/report.pdf"));
        EXPECT_EQ(first.last(), QUrl::fromLocalFile(folder + "/report.html").toString());
        EXPECT_TRUE(read("ls1").split('\n').contains("report.html"));
        EXPECT_TRUE(read("html1").contains("<p>marker</p>"));
        EXPECT_FALSE(read("html1").contains(QChar(0xFEFF)));
        // The second try gets its own profile and output file but loads the same HTML, so nothing
        // the first try left behind can pass for the second's result.
        if (c.runs == 2) {
            const QStringList second = args(2);
            EXPECT_TRUE(second.contains("--user-data-dir=" + folder + "/browser_profile2"));
            EXPECT_TRUE(second.contains("--print-to-pdf=" + folder + "/report2.pdf"));
            EXPECT_EQ(second.last(), first.last());
            EXPECT_TRUE(read("ls2").split('\n').contains("browser_profile2"));
        }
    }
    EXPECT_TRUE(logLines().contains("PdfGenerator: first try exit code: 1"));
    EXPECT_TRUE(logLines().contains(
        QStringLiteral("PdfGenerator: PDF created by the first try (%1 bytes)").arg(kStandInPdf.size())));
    EXPECT_TRUE(logLines().contains("PdfGenerator: PDF was NOT created by any method"));
    // Only the first try's error output is logged.
    EXPECT_FALSE(logLines().contains("PdfGenerator: stderr: oops"));
}

TEST_F(StandInBrowser, AnOverlongTryIsKilledWithItsChildBeforeTheNext)
{
    // Has to come before script(), which copies the limit into the browser search.
    limit = std::chrono::milliseconds(1500);
    // The shell notes its own process number and that of a background sleep, then waits far beyond
    // the limit. Killing the shell alone would leave the sleep running, which the checks on
    // "child" would show.
    script("echo $$ > \"$log/shell\"; sleep 300 & echo $! > \"$log/child\"; wait", kGood);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runTask(toPdf("<html></html>", fallbackRoad())), kStandInPdf);
    // The lower bound leaves 100 ms of slack under the 1500 ms limit; the upper one is far below
    // the 300 s sleep, so the try can't have been waited out.
    EXPECT_GE(timer.elapsed(), 1400);
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(runs(), 2);
    // An empty number would also come back as not alive, and the next check would pass without
    // proving anything.
    ASSERT_FALSE(read("child").trimmed().isEmpty());
    EXPECT_FALSE(processAlive(read("child")));
    EXPECT_FALSE(processAlive(read("shell")));
    EXPECT_TRUE(logLines().contains("PdfGenerator: first try exit code: 1"));
    // The limit is logged in whole seconds, so 1500 ms appears as 1s.
    EXPECT_TRUE(logLines().contains("PdfGenerator: stderr: Timeout after 1s"));
    EXPECT_TRUE(conversionFolders().isEmpty());
}

TEST_F(StandInBrowser, NoBrowserMeansTheFallbackAndNoFolder)
{
    // Watching `tmp` also catches a folder that is made and removed again, which a listing
    // afterwards would miss.
    QFileSystemWatcher watcher({tmp});
    int changes = 0;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] { ++changes; });
    EXPECT_EQ(runTask(toPdf("<html></html>", fallbackRoad())), kFallbackPdf);
    // Change notices arrive through the event loop; counting without this wait could give zero
    // merely because it was too early.
    test::spin(50);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(logLines().contains("PdfGenerator: no browser found on this system"));
    EXPECT_TRUE(logLines().contains("PdfGenerator: trying headless browser…"));
}

TEST_F(StandInBrowser, FailuresOfTheRoadsReachTheRightPlace)
{
    script(kGood, kGood);
    // No temporary folder can be made: logged, then the fallback.
    const QString file = dir.filePath("a-file");
    QFile(file).open(QIODevice::WriteOnly);
    // A regular file as TMPDIR stops folders from being made under it even for root, whom missing
    // permissions would not stop.
    qputenv("TMPDIR", file.toUtf8());
    EXPECT_EQ(runTask(toPdf("<html></html>", fallbackRoad())), kFallbackPdf);
    EXPECT_EQ(logLines().filter("PdfGenerator: headless browser failed — ").size(), 1);
    qputenv("TMPDIR", tmp.toUtf8());

    // The fallback's own failures reach the caller; empty bytes are one.
    pdf::setBrowserSearchForTesting(BrowserSearch{});
    auto failing = []() -> QCoro::Task<QByteArray> {
        throw std::runtime_error("disk full");
        // Never reached, but it makes the lambda a coroutine, so the exception travels through the
        // task instead of leaving the call itself.
        co_return QByteArray();
    };
    auto empty = []() -> QCoro::Task<QByteArray> { co_return QByteArray(); };
    EXPECT_THROW(runTask(toPdf("<html></html>", failing)), std::runtime_error);
    EXPECT_THROW(runTask(toPdf("<html></html>", empty)), std::runtime_error);
}

TEST_F(StandInBrowser, TheDeploymentSettingIsTriedFirstWhenItNamesAFile)
{
    const QString browser = script(kGood, kGood);
    // Has to follow script(), which sets a search of its own. With that emptied, a browser can be
    // found only through the setting.
    pdf::setBrowserSearchForTesting(BrowserSearch{});
    const DeploymentSettings saved = deploymentSettings();
    struct Case {
        QString setting;
        std::optional<QString> found;
        bool ignoredLine;
    };
    // A bare name, a missing path and a folder are each passed over with a log line; an empty
    // setting is passed over silently.
    const QList<Case> cases = {
        {browser, browser, false},
        {"browser.sh", std::nullopt, true},
        {dir.filePath("nothing-here"), std::nullopt, true},
        {dir.path(), std::nullopt, true},
        {"", std::nullopt, false},
    };
    for (const Case &c : cases) {
        DeploymentSettings s = saved;
        s.extra.insert("pdfBrowserPath", c.setting);
        setDeploymentSettings(s);
        logLines().clear();
        EXPECT_EQ(findBrowser(), c.found) << c.setting.toStdString();
        EXPECT_EQ(!logLines().filter("extra.pdfBrowserPath").isEmpty(), c.ignoredLine) << c.setting.toStdString();
    }
    setDeploymentSettings(saved);
}

TEST_F(StandInBrowser, TheRealBrowserConvertsInAFolderWithAwkwardCharacters)
{
    if (!test::haveChromium())
        GTEST_SKIP() << "no chromium";
    useRealBrowser();
    // Near the root: Chromium's own socket under TMPDIR must stay within the
    // 108 bytes of a socket address.
    QTemporaryDir awkwardDir(QStringLiteral("/tmp/t m p & 100% ^ $HOME \"q\" 'a' XXXXXX"));
    ASSERT_TRUE(awkwardDir.isValid());
    const QString awkward = awkwardDir.path();
    qputenv("TMPDIR", awkward.toUtf8());
    // Calls the browser step directly rather than toPdf(), so that the fallback can't hide a
    // failure.
    const auto bytes = runTask(convertWithBrowser(htmlHead("T") + "<h1>Awkward &amp; fine</h1></body></html>"), 120000);
    ASSERT_TRUE(bytes.has_value()) << logLines().join('\n').toStdString();
    EXPECT_TRUE(isCompletePdf(*bytes));
    EXPECT_TRUE(test::pdfText(*bytes).contains("Awkward & fine"));
    EXPECT_TRUE(QDir(awkward).entryList({"zvk_pdf_*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    qputenv("TMPDIR", tmp.toUtf8());
}

}  // namespace
