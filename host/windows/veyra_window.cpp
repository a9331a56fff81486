#include "veyra_window.h"

#include "plugin_registrant.h"

#include <optional>

VeyraWindow::VeyraWindow(const EngineProject &project) : project(project) {}

VeyraWindow::~VeyraWindow() = default;

bool VeyraWindow::OnCreated()
{
    if (!Win32Window::OnCreated())
        return false;

    const RECT frame = ClientRect();
    // reset() stores the new controller before it destroys an earlier one.
    view_controller.reset(new EngineViewController(frame.right - frame.left, frame.bottom - frame.top, project));
    if (view_controller->engine() == nullptr || view_controller->view() == nullptr)
        return false;

    RegisterAllPlugins(view_controller->engine());
    SetChildView(view_controller->view_window());

    // Installed before the redraw is forced, so the window shows at the first
    // frame drawn from here on.
    view_controller->SetNextFrameCallback([this]() { this->Show(); });
    view_controller->ForceRedraw();
    return true;
}

void VeyraWindow::OnDestroyed()
{
    // reset() clears the field before the controller is destroyed.
    view_controller.reset();
    Win32Window::OnDestroyed();
}

LRESULT VeyraWindow::HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept
{
    if (view_controller) {
        std::optional<LRESULT> result = view_controller->HandleTopLevelWindowProc(window, message, wparam, lparam);
        if (result)
            return *result;
    }

    switch (message) {
    case WM_FONTCHANGE:
        if (view_controller)
            view_controller->ReloadSystemFonts();
        break;
    }

    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
