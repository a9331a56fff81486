/*
 * Runs a top-level window whose messages go from a static window procedure to the owning object
 * through a pointer stored in the window itself. Create passes that pointer in, WM_NCCREATE stores
 * it, and later messages reach the virtual HandleMessage, where a subclass can act first. All
 * objects share one window class, registered on first use and unregistered when the object count
 * falls to zero. Creation and teardown call OnCreated and OnDestroyed, so a subclass can attach
 * its content and release it again.
 */
#include "win32_window.h"

#include "resources/resource.h"
#include "veyra_desktop.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t kWindowClassName[] = L"VEYRA_RUNNER_WIN32_WINDOW";

constexpr const wchar_t kThemeRegistryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kThemeRegistryValue[] = L"AppsUseLightTheme";

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers lack it.
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr UINT kDwmColorizationColorChanged = 0x320;

// Window objects constructed and not yet destroyed.
int g_active_window_count = 0;

using EnableNonClientDpiScaling = BOOL __stdcall(HWND);

// Truncates toward zero: 1280 at 144 DPI becomes 1280 * 1.5 = 1920, while 5 at 120 DPI becomes
// 6.25 and then 6.
int Scale(int source, double scale_factor) { return static_cast<int>(source * scale_factor); }

// Non-client DPI scaling where the system offers it.
void EnableFullDpiSupportIfAvailable(HWND window)
{
    // The load only adds a reference to the library, which FreeLibrary below gives back. Looking
    // the function up by name lets the program start on systems that lack it.
    HMODULE user32_module = ::LoadLibraryA("User32.dll");
    if (user32_module == nullptr)
        return;
    auto enable_non_client_dpi_scaling = reinterpret_cast<EnableNonClientDpiScaling *>(
        reinterpret_cast<void *>(::GetProcAddress(user32_module, "EnableNonClientDpiScaling")));
    if (enable_non_client_dpi_scaling != nullptr)
        enable_non_client_dpi_scaling(window);
    ::FreeLibrary(user32_module);
}

}  // namespace

// The window class, registered once for all window objects of the process.
class WindowClassRegistry {
public:
    static WindowClassRegistry *GetInstance()
    {
        // Never freed: it lives as long as the process.
        static WindowClassRegistry *instance = new WindowClassRegistry();
        return instance;
    }

    // Registers the class on first use; a failed registration shows up as a
    // failed window creation.
    const wchar_t *GetWindowClass(WNDPROC window_proc)
    {
        if (!registered) {
            WNDCLASSW window_class{};
            window_class.style = CS_HREDRAW | CS_VREDRAW;
            window_class.lpfnWndProc = window_proc;
            window_class.cbClsExtra = 0;
            window_class.cbWndExtra = 0;
            window_class.hInstance = ::GetModuleHandleW(nullptr);
            window_class.hIcon = ::LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            window_class.hbrBackground = nullptr;
            window_class.lpszMenuName = nullptr;
            window_class.lpszClassName = kWindowClassName;
            ::RegisterClassW(&window_class);
            registered = true;
        }
        return kWindowClassName;
    }

    void UnregisterWindowClass()
    {
        ::UnregisterClassW(kWindowClassName, nullptr);
        registered = false;
    }

private:
    WindowClassRegistry() = default;
    bool registered = false;
};

Win32Window::Win32Window() { ++g_active_window_count; }

Win32Window::~Win32Window()
{
    // Lowered before Destroy so that the last object finds zero there and unregisters the class.
    // Virtual calls from here no longer reach a subclass, whose part is already destroyed, so the
    // empty base OnDestroyed runs.
    --g_active_window_count;
    Destroy();
}

bool Win32Window::Create(const std::wstring &title, const Point &origin, const Size &size)
{
    // Drops an earlier window of this object. The object itself is counted, so the class stays
    // registered.
    Destroy();

    const wchar_t *window_class = WindowClassRegistry::GetInstance()->GetWindowClass(TopLevelWindowProc);

    const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = ::MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
    const UINT dpi = VeyraDesktopGetDpiForMonitor(monitor);
    const double scale_factor = dpi / 96.0;

    // The last argument hands the object to WM_NCCREATE, which sets window_handle before this call
    // returns. The style lacks WS_VISIBLE, so the window stays hidden until Show.
    HWND window =
        ::CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale_factor),
                          Scale(origin.y, scale_factor), Scale(size.width, scale_factor),
                          Scale(size.height, scale_factor), nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;

    ApplyTitleBarTheme(window);
    return OnCreated();
}

// ShowWindow reports whether the window was visible before, so showing a hidden window returns
// false even when it works.
bool Win32Window::Show() { return ::ShowWindow(window_handle, SW_SHOWNORMAL) != 0; }

LRESULT CALLBACK Win32Window::TopLevelWindowProc(HWND const window, UINT const message, WPARAM const wparam,
                                                 LPARAM const lparam) noexcept
{
    // Messages sent before WM_NCCREATE find no stored pointer and fall through to the default
    // procedure, as does WM_NCCREATE itself, which must return TRUE for creation to go on.
    if (message == WM_NCCREATE) {
        auto *create_struct = reinterpret_cast<CREATESTRUCTW *>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create_struct->lpCreateParams));
        EnableFullDpiSupportIfAvailable(window);
        static_cast<Win32Window *>(create_struct->lpCreateParams)->window_handle = window;
    } else if (Win32Window *that = GetThisFromHandle(window)) {
        return that->HandleMessage(window, message, wparam, lparam);
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first so that Destroy does not call DestroyWindow on a window already being
        // destroyed.
        window_handle = nullptr;
        Destroy();
        if (quit_when_closed)
            ::PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        // lparam carries the rectangle the system suggests for the new DPI. A size change made
        // with it brings a WM_SIZE, which refits the child view.
        auto *new_rect = reinterpret_cast<RECT *>(lparam);
        const LONG new_width = new_rect->right - new_rect->left;
        const LONG new_height = new_rect->bottom - new_rect->top;
        ::SetWindowPos(window, nullptr, new_rect->left, new_rect->top, new_width, new_height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE: {
        const RECT rect = ClientRect();
        if (child_view != nullptr)
            ::MoveWindow(child_view, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        return 0;
    }

    case WM_ACTIVATE:
        if (child_view != nullptr)
            ::SetFocus(child_view);
        return 0;

    case kDwmColorizationColorChanged: ApplyTitleBarTheme(window); return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::Destroy()
{
    // Runs twice when Destroy itself closes the window: once here and once in the nested Destroy
    // that WM_DESTROY triggers inside DestroyWindow. Overrides must tolerate repeated calls, also
    // when no window was ever created.
    OnDestroyed();
    if (window_handle != nullptr) {
        ::DestroyWindow(window_handle);
        window_handle = nullptr;
    }
    if (g_active_window_count == 0)
        WindowClassRegistry::GetInstance()->UnregisterWindowClass();
}

Win32Window *Win32Window::GetThisFromHandle(HWND const window) noexcept
{
    return reinterpret_cast<Win32Window *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::SetChildView(HWND content)
{
    child_view = content;
    ::SetParent(content, window_handle);
    const RECT frame = ClientRect();
    ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ::SetFocus(child_view);
}

RECT Win32Window::ClientRect()
{
    RECT frame{};
    ::GetClientRect(window_handle, &frame);
    return frame;
}

void Win32Window::SetQuitWhenClosed(bool quit_when_closed) { this->quit_when_closed = quit_when_closed; }

bool Win32Window::OnCreated() { return true; }

void Win32Window::OnDestroyed() {}

void Win32Window::ApplyTitleBarTheme(HWND const window)
{
    DWORD light_mode = 0;
    DWORD light_mode_size = sizeof(light_mode);
    const LSTATUS result = ::RegGetValueW(HKEY_CURRENT_USER, kThemeRegistryKey, kThemeRegistryValue, RRF_RT_REG_DWORD,
                                          nullptr, &light_mode, &light_mode_size);
    // A missing or non-DWORD value leaves the title bar as it is. Otherwise 0 turns dark mode on
    // and any other number turns it off.
    if (result != ERROR_SUCCESS)
        return;
    BOOL enable_dark_mode = light_mode == 0;
    ::DwmSetWindowAttribute(window, kDwmUseImmersiveDarkMode, &enable_dark_mode, sizeof(enable_dark_mode));
}
