#include "veyra/engine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace veyra {

// The root view: paints the background and reports each frame it drew.
class RootView : public QWidget {
public:
    RootView(Engine *engine) : engine_(engine)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x0F, 0x17, 0x2A));
        setPalette(pal);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QWidget::paintEvent(e);
        // Children paint after this; report the frame once the loop is back.
        QTimer::singleShot(0, this, [this] { engine_->frameDrawn(); });
    }

private:
    Engine *engine_;
};

QWidget *Engine::view() const { return static_cast<QWidget *>(view_.data()); }

void Engine::reloadSystemFonts()
{
    // Qt reads installed fonts through fontconfig; re-applying the font makes
    // every widget resolve its font again.
    QFont f = QApplication::font();
    QApplication::setFont(f);
    if (QWidget *root = view())
        root->update();
}

QWidget *Engine::createView(int width, int height)
{
    if (!view_) {
        auto *root = new RootView(this);
        root->resize(width, height);
        view_ = root;
        if (entry_)
            QTimer::singleShot(0, root, [this] { runEntry(); });
    }
    return view();
}

void Engine::runEntry()
{
    ModuleContext ctx{appMessenger(), view(), arguments_, assetsPath_};
    entry_(&ctx);
}

void Engine::forceRedraw()
{
    QWidget *root = view();
    if (!root)
        return;
    // Queued so the module's first build (also queued) comes before the frame.
    QTimer::singleShot(0, root, [this, root] {
        if (root->window()->isVisible()) {
            root->update();
            return;
        }
        // Hidden window: draw the frame offscreen so the host can show it.
        QImage frame(root->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        root->render(&frame);
        frameDrawn();
    });
}

}  // namespace veyra
