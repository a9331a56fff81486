/*
 * The first two tests run in this process and check the plugin order and how the window comes up.
 * The other two copy the desktop program into an empty temporary folder and start it there as a
 * child process, so the test decides which module, if any, lies beside it. Both expect a quick,
 * orderly exit with code 1, and the last one also expects the reason on standard error.
 */
#include "deployment/deployment_settings.h"
#include "plugin_registrant.h"
#include "test_loop.h"
#include "veyra_window.h"

#include "veyra/engine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using korvane::test::waitFor;

TEST(Host, NinePluginsRegisteredInTheFixedOrder)
{
    // An engine without a module, driven through the same registrant the hosts use.
    VeyraDesktopEngineState e;
    // The names come back in the order in which the registrars were first requested, so this
    // comparison fixes the order of the calls inside the registrant and not just the set of
    // plugins.
    RegisterAllPlugins(&e);
    const QStringList expected{"CloudDocumentsPlugin", "FileSelectionPlugin", "CloudAuthPlugin",
                               "CloudAppPlugin",       "CloudStoragePlugin",  "PrintingPlugin",
                               "SqlDatabasePlugin",    "PdfViewerPlugin",     "UrlLauncherPlugin"};
    EXPECT_EQ(e.registrarNames(), expected);
}

TEST(Host, WindowShownOnceAtTheFirstFrameInItsNormalSize)
{
    // The module starts the cloud client, which opens the local project.
    QTemporaryDir projectDir;
    korvane::DeploymentSettings settings;
    // Points the local project at a temporary folder, and does so before the window exists because
    // the module reads it when it starts. The folder is declared before the window, so it is
    // removed only after the window is gone.
    settings.localProjectDir = projectDir.path();
    korvane::setDeploymentSettings(settings);
    EngineProject project(QStringLiteral(KORVANE_DATA_DIR));
    project.entry_arguments = {QStringLiteral("a"), QString(), QStringLiteral("c")};
    VeyraWindow window(project);
    ASSERT_TRUE(window.Create(QStringLiteral("korvane_desk"), QPoint(10, 10), QSize(1280, 720)));
    // Create must leave the window hidden; the first frame shows it, and that needs the event loop
    // to run.
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    // The module, loaded after that frame, builds its screen in the view.
    QWidget *view = window.findChild<QWidget *>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(waitFor([&] { return view->findChild<QWidget *>() != nullptr; }));
    // Leaves time for a second show or a late resize to happen before the count and the size are
    // checked.
    korvane::test::spin(200);
    EXPECT_EQ(window.showCount(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("korvane_desk"));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    EXPECT_FALSE(window.isMaximized() || window.isMinimized());
    window.close();
}

TEST(Host, ExitsWithOneAtOnceWhenTheModuleIsMissing)
{
    QTemporaryDir dir;
    // Only the program is copied. The folder has no data/app.so, which is where the next test puts
    // its module.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANE_DESK_PATH), dir.filePath("korvane_desk")));
    QFile::setPermissions(dir.filePath("korvane_desk"), QFile::ExeOwner | QFile::ReadOwner);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the child process run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(dir.filePath("korvane_desk"), {});
    // The 10 seconds only stop a hanging child from blocking the test. The real limit is the 5
    // seconds below: a run of 7 seconds passes this line and fails there.
    ASSERT_TRUE(p.waitForFinished(10000));
    // Checked besides the exit code, because a crash must not count as the intended exit.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(Host, ExitsWithOneAndSaysWhyWhenTheModuleCannotRun)
{
    // The module is there, so the window comes up; it then fails to load or
    // lacks its entry, and the program ends instead of staying empty.
    struct Case {
        const char *what;
        // Puts the module at the given path and returns false if that fails, so a broken setup
        // stops the test before the program is started.
        std::function<bool(const QString &)> makeModule;
        const char *message;
    };
    const Case cases[] = {
        {"not a library",
         [](const QString &path) {
             // The file is closed when the lambda returns, so its text is on disk before the child
             // process looks for it.
             QFile f(path);
             return f.open(QIODevice::WriteOnly) && f.write("not a library\n") > 0;
         },
         "engine: application module cannot be loaded"},
        {"no entry", [](const QString &path) { return QFile::copy(QStringLiteral(KORVANE_NO_ENTRY_MODULE), path); },
         "engine: application module has no entry veyra_module_main"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that no module from the case before is left in it.
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANE_DESK_PATH), dir.filePath("korvane_desk")));
        QFile::setPermissions(dir.filePath("korvane_desk"), QFile::ExeOwner | QFile::ReadOwner);
        ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
        ASSERT_TRUE(c.makeModule(dir.filePath("data/app.so")));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(dir.filePath("korvane_desk"), {});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_LT(t.elapsed(), 5000);
        // Looks for the message as a part of the output, so other lines on standard error do no
        // harm.
        EXPECT_TRUE(p.readAllStandardError().contains(c.message));
    }
}
