#pragma once
// The base of the program's top-level window: a DPI-scaled overlapping window,
// created hidden, hosting one child view that fills its client area.

#include <windows.h>

#include <cstdint>
#include <string>

class Win32Window {
public:
    struct Point {
        Point(int32_t x, int32_t y) : x(x), y(y) {}
        int32_t x;
        int32_t y;
    };

    struct Size {
        Size(int32_t width, int32_t height) : width(width), height(height) {}
        int32_t width;
        int32_t height;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden at a logical origin and size (96 DPI units),
    // scaled to the monitor of the origin. True when the window exists and
    // OnCreated succeeded.
    bool Create(const std::wstring &title, const Point &origin, const Size &size);
    bool Show();
    void Destroy();
    void SetChildView(HWND content);
    RECT ClientRect();
    void SetQuitWhenClosed(bool quit_when_closed);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept;
    virtual bool OnCreated();
    virtual void OnDestroyed();

private:
    static LRESULT CALLBACK TopLevelWindowProc(HWND const window, UINT const message, WPARAM const wparam,
                                               LPARAM const lparam) noexcept;
    static Win32Window *GetThisFromHandle(HWND const window) noexcept;
    static void ApplyTitleBarTheme(HWND const window);

    bool quit_when_closed = false;
    HWND window_handle = nullptr;
    HWND child_view = nullptr;
};
