/*
 * Creates the engine and its view from a project, and forwards redraws, font reloads, frame
 * callbacks and window messages to them. The constructor reports failure by leaving the handles
 * null, so the owner has to test them. The forwarding methods do nothing on a null handle, and
 * destroying the controller ends the engine with it.
 */
#include "engine_view_controller.h"

#include <utility>

EngineProject::EngineProject(const std::wstring &base_path)
    : assets_path(base_path + L"\\veyra_assets"),
      icu_data_path(base_path + L"\\icudtl.dat"),
      module_path(base_path + L"\\app.so")
{}

EngineViewController::EngineViewController(int width, int height, const EngineProject &project)
{
    // Holds pointers into the project's strings, which must stay unchanged until the engine has
    // been created.
    std::vector<const char *> entry_arguments;
    entry_arguments.reserve(project.entry_arguments.size());
    for (const std::string &argument : project.entry_arguments)
        entry_arguments.push_back(argument.c_str());

    VeyraDesktopEngineProperties properties{};
    properties.assets_path = project.assets_path.c_str();
    properties.icu_data_path = project.icu_data_path.c_str();
    properties.module_path = project.module_path.c_str();
    properties.entry_point = project.entry_point.c_str();
    properties.entry_argument_count = static_cast<int>(entry_arguments.size());
    properties.entry_arguments = entry_arguments.empty() ? nullptr : entry_arguments.data();
    properties.engine_option_0 = project.engine_options[0];
    properties.engine_option_1 = project.engine_options[1];

    engine_ = VeyraDesktopEngineCreate(&properties);
    if (engine_ == nullptr)
        return;
    messenger_ = VeyraDesktopEngineGetMessenger(engine_);
    // The controller takes the engine over, also when it fails.
    controller_ = VeyraDesktopViewControllerCreate(width, height, engine_);
    // The engine is already gone from this object's hands, so both handles derived from it are
    // cleared and the methods see one consistent failed state.
    if (controller_ == nullptr) {
        engine_ = nullptr;
        messenger_ = nullptr;
        return;
    }
    view_ = VeyraDesktopViewControllerGetView(controller_);
}

EngineViewController::~EngineViewController()
{
    // Only the controller is released, since it took the engine over; destroying the engine as
    // well would release it twice.
    if (controller_ != nullptr)
        VeyraDesktopViewControllerDestroy(controller_);
}

HWND EngineViewController::view_window() const
{
    return view_ != nullptr ? static_cast<HWND>(VeyraDesktopViewGetHWND(view_)) : nullptr;
}

void EngineViewController::ForceRedraw()
{
    if (controller_ != nullptr)
        VeyraDesktopViewControllerForceRedraw(controller_);
}

void EngineViewController::ReloadSystemFonts()
{
    if (engine_ != nullptr)
        VeyraDesktopEngineReloadSystemFonts(engine_);
}

void EngineViewController::SetNextFrameCallback(std::function<void()> callback)
{
    if (engine_ == nullptr)
        return;
    // Stored before the engine is told, so the callback is there whenever the frame comes. There
    // is one slot: a second call before the frame replaces the first callback.
    next_frame_callback_ = std::move(callback);
    VeyraDesktopEngineSetNextFrameCallback(engine_, &EngineViewController::OnNextFrame, this);
}

void EngineViewController::OnNextFrame(void *self)
{
    // Dropped once it has run.
    std::function<void()> callback = std::move(static_cast<EngineViewController *>(self)->next_frame_callback_);
    // Cleared before the call, because a moved-from function has no guaranteed state and because
    // the callback may itself set a new one, which clearing afterwards would erase.
    static_cast<EngineViewController *>(self)->next_frame_callback_ = nullptr;
    if (callback)
        callback();
}

std::optional<LRESULT> EngineViewController::HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                                      LPARAM lparam)
{
    if (controller_ == nullptr)
        return std::nullopt;
    intptr_t result = 0;
    // The returned flag decides, not the value: a handled message with result 0 yields an optional
    // holding 0, while an empty optional tells the caller to process the message itself.
    if (VeyraDesktopViewControllerHandleTopLevelWindowProc(controller_, window, message, wparam, lparam, &result))
        return static_cast<LRESULT>(result);
    return std::nullopt;
}
