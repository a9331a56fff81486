#include "veyra/engine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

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
        // A host that asks for a frame gets it before the module; one that
        // does not gets the module after the loop's first turn.
        if (moduleState_ == ModuleState::Waiting)
            QTimer::singleShot(0, root, [this] {
                if (!redrawAsked_)
                    moduleDue();
            });
    }
    return view();
}

void Engine::frameDrawn()
{
    // The callback may close the window and the engine with it.
    const QPointer<QObject> view = view_;
    if (auto cb = std::exchange(nextFrame_, {}))
        cb();
    if (view)
        moduleDue();
}

void Engine::moduleDue()
{
    if (moduleState_ != ModuleState::Waiting || !view_)
        return;
    moduleState_ = ModuleState::Due;
    QTimer::singleShot(0, view_.data(), [this] { startModule(); });
}

void Engine::startModule()
{
    if (moduleState_ != ModuleState::Due)
        return;
    moduleState_ = ModuleState::Started;
    auto lib = std::make_unique<QLibrary>(modulePath_);
    if (lib->load()) {
        entry_ = reinterpret_cast<ModuleEntry>(lib->resolve(entryName_.constData()));
        if (!entry_)
            error_ = QStringLiteral("application module has no entry ") + QString::fromUtf8(entryName_);
    } else {
        error_ = QStringLiteral("application module cannot be loaded: ") + lib->errorString();
    }
    if (!entry_) {
        // The window is up by now: end the program instead of leaving it empty.
        std::fprintf(stderr, "engine: %s\n", qPrintable(error_));
        std::fflush(stderr);
        QCoreApplication::exit(1);
#ifdef _WIN32
        ::PostQuitMessage(1);
#endif
        return;
    }
    module_ = std::move(lib);
    runEntry();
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
    redrawAsked_ = true;
    QTimer::singleShot(0, root, [this, root] {
        if (root->window()->isVisible()) {
            root->update();
            return;
        }
        // Hidden window: draw the frame offscreen so the host can show it, a
        // band at a time: a whole-window image would cost the start as much
        // memory as the window's own backing store.
        const QSize size = root->size().expandedTo(QSize(1, 1));
        const int band = qMin(size.height(), 64);
        QImage frame(size.width(), band, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); y += band)
            root->render(&frame, QPoint(), QRegion(0, y, size.width(), band));
        frameDrawn();
    });
}

}  // namespace veyra
