#include "veyra/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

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
    if (view_) {
        delete view_.data();
        // The closed screens hand their results back through queued calls;
        // deliver them now, since after the host's loop has ended nothing
        // else would, and the coroutines waiting for them would stay alive.
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // The module stays loaded (a QLibrary unloads only on unload()): objects
    // it created may still be queued.
}

Engine *Engine::fromMessenger(BinaryMessenger *m)
{
    QMutexLocker lock(&registryMutex);
    return engineRegistry().value(m);
}

bool Engine::setModule(const VeyraDesktopEngineProperties &p)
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
    modulePath_ = QFileInfo(path).absoluteFilePath();
    entryName_ = (p.entry_point && *p.entry_point) ? QByteArray(p.entry_point) : QByteArray(VEYRA_DEFAULT_ENTRY_POINT);
    moduleState_ = ModuleState::Waiting;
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

}  // namespace veyra
