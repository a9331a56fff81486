// Win32Window under Wine: class registration, re-creation, quit on close,
// DPI change, child view and focus.
#include "win32_window.h"

#include <gtest/gtest.h>

namespace {

// Must be the same name that Win32Window registers, or ClassRegistered() would look for a class
// that never exists.
constexpr wchar_t kClassName[] = L"VEYRA_RUNNER_WIN32_WINDOW";

bool ClassRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return ::GetClassInfoExW(::GetModuleHandleW(nullptr), kClassName, &info) != 0;
}

// Empties the thread's message queue and tells whether a WM_QUIT was in it. The other messages are
// removed without being dispatched, and the loop goes on after a WM_QUIT so that nothing is left
// for the next check.
bool QuitPosted()
{
    MSG msg;
    bool quit = false;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        quit = quit || msg.message == WM_QUIT;
    return quit;
}

// Makes the window handle and the number of OnDestroyed calls visible to the tests.
class TestWindow : public Win32Window {
public:
    HWND handle = nullptr;
    int destroyed_calls = 0;

    bool CreateDefault() { return Create(L"test", Point(10, 10), Size(640, 480)); }

protected:
    LRESULT HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept override
    {
        // Noted before the base class handles the message. A second Create overwrites the handle,
        // but closing the window does not clear it, so a test can still ask IsWindow about a
        // window that is gone.
        if (message == WM_CREATE)
            handle = window;
        return Win32Window::HandleMessage(window, message, wparam, lparam);
    }
    void OnDestroyed() override { ++destroyed_calls; }
};

RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

TEST(Win32Window, ClassStaysRegisteredUntilTheLastObjectIsGone)
{
    // Needs every window object from earlier tests to be gone already, because the class stays
    // registered while one of them lives.
    ASSERT_FALSE(ClassRegistered());
    auto *first = new TestWindow();
    auto *second = new TestWindow();
    ASSERT_TRUE(first->CreateDefault());
    ASSERT_TRUE(second->CreateDefault());
    EXPECT_TRUE(ClassRegistered());

    // Closing a window does not unregister while its object lives.
    ::DestroyWindow(second->handle);
    EXPECT_TRUE(ClassRegistered());

    // The second object no longer has a window at this point, yet it must keep the class
    // registered. What counts is living objects, not open windows.
    delete first;
    EXPECT_TRUE(ClassRegistered());
    delete second;
    EXPECT_FALSE(ClassRegistered());
}

TEST(Win32Window, CreateTwiceReplacesTheFirstWindow)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateDefault());
    HWND first = window.handle;
    // Taken after the first Create, so that only calls made by the second one can raise the count.
    const int calls = window.destroyed_calls;
    ASSERT_TRUE(window.CreateDefault());
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_TRUE(::IsWindow(window.handle));
    EXPECT_GT(window.destroyed_calls, calls);
}

TEST(Win32Window, QuitMessageOnlyWhenAsked)
{
    // Throws away a quit message that an earlier test may have left in the queue; otherwise the
    // pass with false could see it.
    QuitPosted();
    for (bool quit : {false, true}) {
        TestWindow window;
        ASSERT_TRUE(window.CreateDefault());
        window.SetQuitWhenClosed(quit);
        ::SendMessageW(window.handle, WM_CLOSE, 0, 0);
        // SendMessageW to a window of the same thread returns only after the message was handled,
        // so the window must be gone by now without a message loop.
        EXPECT_FALSE(::IsWindow(window.handle));
        EXPECT_EQ(QuitPosted(), quit) << quit;
    }
}

TEST(Win32Window, DpiChangeTakesTheSuggestedRectangle)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateDefault());
    // Left 100 and right 900 make 800 wide, top 50 and bottom 650 make 600 high. Both position and
    // size differ from what CreateDefault asks for, so a window that ignored the message would
    // fail.
    RECT suggested{100, 50, 900, 650};
    ::SendMessageW(window.handle, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const RECT rect = WindowRect(window.handle);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 900);
    EXPECT_EQ(rect.bottom, 650);
}

TEST(Win32Window, ChildViewFillsTheClientAreaAndTakesTheFocus)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateDefault());
    window.Show();
    // A WS_CHILD window cannot be created without a parent, so the child starts out in this popup.
    // SetChildView then has to move it into the window under test.
    HWND holder = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, holder, nullptr, nullptr, nullptr);
    window.SetChildView(child);
    EXPECT_EQ(::GetParent(child), window.handle);

    // Two different sizes show that the child follows each resize and is not just fitted once when
    // it is set.
    for (SIZE size : {SIZE{500, 300}, SIZE{820, 610}}) {
        ::SetWindowPos(window.handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        // GetWindowRect answers in screen coordinates, so the child's two corners are mapped into
        // the window's client area. The client rectangle starts at 0,0, which makes its right and
        // bottom the size the child must have.
        RECT client{}, child_rect{};
        ::GetClientRect(window.handle, &client);
        ::GetWindowRect(child, &child_rect);
        ::MapWindowPoints(nullptr, window.handle, reinterpret_cast<POINT *>(&child_rect), 2);
        EXPECT_EQ(child_rect.left, 0);
        EXPECT_EQ(child_rect.top, 0);
        EXPECT_EQ(child_rect.right, client.right);
        EXPECT_EQ(child_rect.bottom, client.bottom);
    }

    ::SetFocus(nullptr);
    ::SendMessageW(window.handle, WM_ACTIVATE, WA_ACTIVE, 0);
    // The focus was cleared just before, so the child can only have got it from the handling of
    // WM_ACTIVATE.
    EXPECT_EQ(::GetFocus(), child);
    ::DestroyWindow(holder);
}

}  // namespace
