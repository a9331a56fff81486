#pragma once
// The program's top-level window: starts the engine on the application module,
// registers the plug-ins, embeds the engine's view and shows itself at the
// engine's first frame.

#include "engine_view_controller.h"
#include "win32_window.h"

#include <memory>

class VeyraWindow : public Win32Window {
public:
    explicit VeyraWindow(const EngineProject &project);
    ~VeyraWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept override;
    bool OnCreated() override;
    void OnDestroyed() override;

private:
    EngineProject project;
    std::unique_ptr<EngineViewController> view_controller;
};
