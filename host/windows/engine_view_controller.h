#pragma once
// The engine project and the client-side owner of the engine and its view.

#include "veyra_desktop.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the engine finds the assets, the ICU data and the application module,
// and what it hands to the module's entry.
struct EngineProject {
    // base_path + "\veyra_assets", "\icudtl.dat" and "\app.so".
    explicit EngineProject(const std::wstring &base_path);

    std::wstring assets_path;
    std::wstring icu_data_path;
    std::wstring module_path;
    std::string entry_point;
    std::vector<std::string> entry_arguments;
    int32_t engine_options[2] = {0, 0};
};

// Owns the engine (which is also the plug-in registry) and its view; destroyed
// as a whole, which shuts the engine down.
class EngineViewController {
public:
    EngineViewController(int width, int height, const EngineProject &project);
    ~EngineViewController();

    EngineViewController(const EngineViewController &) = delete;
    EngineViewController &operator=(const EngineViewController &) = delete;

    // Null when creation failed.
    VeyraDesktopEngineRef engine() const { return engine_; }
    VeyraDesktopViewRef view() const { return view_; }
    HWND view_window() const;

    void ForceRedraw();
    void ReloadSystemFonts();
    // Called once, after the next frame has been drawn.
    void SetNextFrameCallback(std::function<void()> callback);
    // The result when the engine or a plug-in handled the message.
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    static void OnNextFrame(void *self);

    VeyraDesktopEngineRef engine_ = nullptr;
    VeyraDesktopMessengerRef messenger_ = nullptr;
    VeyraDesktopViewControllerRef controller_ = nullptr;
    VeyraDesktopViewRef view_ = nullptr;
    std::function<void()> next_frame_callback_;
};
