// korvane_desk on this machine: the engine project from "data" beside the
// program, one window, the message loop.
#include "veyra_window.h"

#include "deployment/process_time_zone.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    korvane::pinProcessTimeZone();
    QApplication app(argc, argv);

    EngineProject project(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));
    // Every argument after the program path, as UTF-8 text.
    for (int i = 1; i < argc; ++i)
        project.entry_arguments << QString::fromLocal8Bit(argv[i]);

    VeyraWindow window(project);
    if (!window.Create(QStringLiteral("korvane_desk"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    // 0 once the window is closed; 1 when the engine ends the program
    // because its module cannot run.
    return app.exec();
}
