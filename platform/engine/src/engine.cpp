#include "veyra/engine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace veyra {

namespace {
QMutex registryMutex;
QHash<BinaryMessenger *, Engine *> &engineRegistry()
{
    static QHash<BinaryMessenger *, Engine *> r;
    return r;
}

QString fromChar16(const VeyraChar16 *s)
{
    if (!s)
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s));
}
}  // namespace

BinaryMessenger *PluginRegistrar::messenger() const { return engine_->platformMessenger(); }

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

Engine::Engine() : link_(std::make_unique<MessageLink>())
{
    QMutexLocker lock(&registryMutex);
    engineRegistry().insert(link_->app(), this);
    engineRegistry().insert(link_->platform(), this);
}

Engine::~Engine()
{
    {
        QMutexLocker lock(&registryMutex);
        engineRegistry().remove(link_->app());
        engineRegistry().remove(link_->platform());
    }
    delete view_.data();
    // The module is not unloaded: objects it created may still be queued.
    if (module_)
        module_.release();
}

Engine *Engine::fromMessenger(BinaryMessenger *m)
{
    QMutexLocker lock(&registryMutex);
    return engineRegistry().value(m);
}

bool Engine::loadModule(const VeyraDesktopEngineProperties &p)
{
    // Relative paths are relative to the program, not to the working folder.
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString path = programDir.absoluteFilePath(fromChar16(p.module_path));
    assetsPath_ = programDir.absoluteFilePath(fromChar16(p.assets_path));
    arguments_.clear();
    for (int i = 0; i < p.entry_argument_count && p.entry_arguments; ++i)
        arguments_ << QString::fromUtf8(p.entry_arguments[i]);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        error_ = QStringLiteral("application module not found: ") + path;
        return false;
    }
    auto lib = std::make_unique<QLibrary>(QFileInfo(path).absoluteFilePath());
    if (!lib->load()) {
        error_ = lib->errorString();
        return false;
    }
    const char *name = (p.entry_point && *p.entry_point) ? p.entry_point : VEYRA_DEFAULT_ENTRY_POINT;
    entry_ = reinterpret_cast<ModuleEntry>(lib->resolve(name));
    if (!entry_) {
        error_ = QStringLiteral("application module has no entry ") + QString::fromUtf8(name);
        return false;
    }
    module_ = std::move(lib);
    return true;
}

PluginRegistrar *Engine::registrar(const QString &pluginName)
{
    auto it = registrars_.find(pluginName);
    if (it == registrars_.end()) {
        it = registrars_.emplace(pluginName, std::make_unique<PluginRegistrar>(this, pluginName)).first;
        registrarOrder_ << pluginName;
    }
    return it->second.get();
}

void Engine::setNextFrameCallback(std::function<void()> cb) { nextFrame_ = std::move(cb); }

void Engine::frameDrawn()
{
    if (auto cb = std::exchange(nextFrame_, {}))
        cb();
}

void Engine::reloadSystemFonts()
{
    // Qt reads installed fonts through fontconfig; re-applying the font makes
    // every widget resolve its font again.
    QFont f = QApplication::font();
    QApplication::setFont(f);
    if (view_)
        view_->update();
}

QWidget *Engine::createView(int width, int height)
{
    if (!view_) {
        view_ = new RootView(this);
        view_->resize(width, height);
        if (entry_)
            QTimer::singleShot(0, view_, [this] { runEntry(); });
    }
    return view_;
}

void Engine::runEntry()
{
    ModuleContext ctx{appMessenger(), view_, arguments_, assetsPath_};
    entry_(&ctx);
}

void Engine::forceRedraw()
{
    if (!view_)
        return;
    // Queued so the module's first build (also queued) comes before the frame.
    QTimer::singleShot(0, view_, [this] {
        if (view_->window()->isVisible()) {
            view_->update();
            return;
        }
        // Hidden window: draw the frame offscreen so the host can show it.
        QImage frame(view_->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        view_->render(&frame);
        frameDrawn();
    });
}

}  // namespace veyra
