/*
 * Shows an empty 1280 by 720 window and ends the event loop just after its first paint event
 * returns.
 */
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }
};
}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    w.setWindowTitle("bare");
    w.setGeometry(10, 10, 1280, 720);
    w.show();
    return app.exec();
}
