// One Qt application for every test program; tests run on its UI thread.
// Programs of the store and the engine's core run on a QCoreApplication, so
// that they load no Gui or Widgets.
#ifdef KORVANE_TEST_CORE_APPLICATION
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <gtest/gtest.h>

#include <ctime>

// "NAME=value|NAME=value", generated per test program from its ENV list.
extern const char *const korvaneTestEnvironment;

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVANE_TEST", "1");
    for (const QByteArray &entry : QByteArray(korvaneTestEnvironment).split('|')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0)
            qputenv(entry.left(eq).constData(), entry.mid(eq + 1));
    }
    // A second run of a suite in another zone names it here: the program's own
    // TZ above would otherwise win over the runner's.
    if (const QByteArray zone = qgetenv("KORVANE_TEST_TZ"); !zone.isEmpty())
        qputenv("TZ", zone);
    tzset();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
