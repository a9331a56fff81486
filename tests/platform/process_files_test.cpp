/*
 * Tests running outside programs and the file helpers with real processes and real folders. The
 * process tests cover the time limit, exit codes, separate output streams, a program that cannot
 * start, and arguments passed without a shell. The file tests check that a temporary folder
 * vanishes at the end of its scope and that failed reads and writes are reported by their return
 * values.
 */
#include "services/files.h"
#include "services/process.h"

#include "test_loop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <signal.h>

using namespace korvane;
using korvane::test::runTask;
using namespace std::chrono_literals;

namespace {

// Whether the process is still there (a zombie counts as gone).
bool alive(qint64 pid)
{
    // If the entry cannot be opened, the process is taken to be gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself contain spaces or a parenthesis, so
    // the search is for the last one. In "12 (a) b) S" the state letter S is two characters after
    // it.
    const int close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

TEST(ProcessTest, AnOverrunningProgramIsKilledWithItsChildren)
{
    QElapsedTimer timer;
    timer.start();
    // The shell prints the pid of a child of its own, then waits for it.
    const process::Result r = runTask(process::run(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $!; wait")}, 400ms));
    // Well below 30 seconds, so the time limit ended the run and not the sleep.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    // The message counts whole seconds, so 400 ms reads as 0.
    EXPECT_EQ(r.errorOutput, QByteArray("Timeout after 0s"));
    // Output written before the kill is kept in the result.
    const qint64 child = r.standardOutput.trimmed().toLongLong();
    ASSERT_GT(child, 0);
    // The child may take a moment to disappear after the kill, so it is polled for up to 3
    // seconds.
    EXPECT_TRUE(korvane::test::waitFor([&] { return !alive(child); }, 3000));
}

TEST(ProcessTest, ReportsExitCodeOutputAndStartFailure)
{
    const process::Result ok = runTask(process::run(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")}, 10s));
    EXPECT_TRUE(ok.started);
    EXPECT_FALSE(ok.timedOut);
    EXPECT_EQ(ok.exitCode, 3);
    EXPECT_EQ(ok.standardOutput, QByteArray("out\n"));
    EXPECT_EQ(ok.errorOutput, QByteArray("err\n"));

    // A program that cannot be started is told apart by started, not by its exit code or the time
    // limit.
    const process::Result missing = runTask(process::run(QStringLiteral("/no/such/program"), {}, 10s));
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.timedOut);
}

TEST(ProcessTest, AnAwkwardPathIsOneUnchangedArgument)
{
    files::PrivateTempFolder folder(QStringLiteral("zvk_args_"));
    ASSERT_TRUE(folder.isValid());
    // A shell would expand $HOME, end the command at the semicolon and strip the quotes.
    const QString path = folder.filePath(QStringLiteral("my report \"final\" & 100% 'copy' $HOME;.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("content");
    }
    // printf repeats its format for each further argument, so a path split at its spaces would
    // come back as several bracketed pieces.
    const process::Result echoed =
        runTask(process::run(QStringLiteral("/usr/bin/printf"), {QStringLiteral("[%s]"), path}, 10s));
    EXPECT_EQ(QString::fromUtf8(echoed.standardOutput), QLatin1Char('[') + path + QLatin1Char(']'));
    const process::Result read = runTask(process::run(QStringLiteral("/bin/cat"), {path}, 10s));
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.standardOutput, QByteArray("content"));
}

TEST(FilesTest, PrivateTempFolderIsRemovedWithItsContent)
{
    // Kept outside the block, so the path can be checked after the folder object is destroyed.
    QString path;
    {
        files::PrivateTempFolder folder(QStringLiteral("zvk_pdf_"));
        ASSERT_TRUE(folder.isValid());
        path = folder.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("zvk_pdf_")));
        EXPECT_TRUE(QFileInfo(path).absolutePath() == QFileInfo(files::temporaryFolder()).absoluteFilePath());
        // A file inside a subfolder makes the removal go deeper than one level.
        ASSERT_TRUE(QDir(path).mkdir(QStringLiteral("browser_profile")));
        EXPECT_TRUE(
            runTask(files::writeAll(folder.filePath(QStringLiteral("browser_profile/report.html")), "<p>x</p>")));
        EXPECT_EQ(runTask(files::readAll(folder.filePath(QStringLiteral("browser_profile/report.html")))),
                  QByteArray("<p>x</p>"));
        // The same prefix must still give a folder of its own.
        files::PrivateTempFolder other(QStringLiteral("zvk_pdf_"));
        EXPECT_NE(other.path(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // The parent folder no longer exists. Reading gives no value, and writing returns false
    // without creating the missing folders.
    EXPECT_EQ(runTask(files::readAll(path + QStringLiteral("/nothing"))), std::nullopt);
    EXPECT_FALSE(runTask(files::writeAll(path + QStringLiteral("/gone/file"), "x")));
}

TEST(FilesTest, StandardFolders)
{
    // Test mode turns Qt's standard locations away from the user's real folders. It applies to the
    // whole process, so it is switched off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    const auto cache = files::supportSubfolder(QStringLiteral("resource_cache"));
    ASSERT_TRUE(cache.has_value());
    EXPECT_TRUE(QFileInfo(*cache).isDir());
    EXPECT_TRUE(cache->startsWith(files::applicationSupportFolder()));
    EXPECT_FALSE(files::documentsFolder().isEmpty());
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
