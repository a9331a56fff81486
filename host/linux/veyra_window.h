#pragma once
// The program's top-level window on this machine: starts the engine on the
// application module, registers the plug-ins, embeds the engine's view and
// shows itself at the engine's first frame.

#include "veyra_desktop.h"

#include <QString>
#include <QStringList>
#include <QWidget>

struct EngineProject {
    explicit EngineProject(const QString &base);
    QString assets_path;
    QString icu_data_path;
    QString module_path;
    QByteArray entry_point;
    QStringList entry_arguments;
    int engine_options[2] = {0, 0};
};

class VeyraWindow : public QWidget {
public:
    explicit VeyraWindow(EngineProject project);
    ~VeyraWindow() override;

    // Creates the window hidden at a logical origin and size; false when the
    // engine or its view cannot be created.
    bool Create(const QString &title, QPoint origin, QSize size);
    int showCount() const { return showCount_; }

protected:
    bool OnCreated();
    void OnDestroyed();
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    static void onFirstFrame(void *self);
    EngineProject project;
    VeyraDesktopViewControllerRef view_controller = nullptr;
    int showCount_ = 0;
};
