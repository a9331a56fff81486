// A stand-in for the engine library in the Wine tests. It keeps the engine's
// contract (a child view that draws frames, the next-frame callback called
// once after a frame, messages offered first to the engine) and records every
// call to KORVANE_TRACE. Test switches, read from the environment:
//   KORVANE_STANDIN_FAIL=engine|view   engine or view creation fails
//   KORVANE_STANDIN_DPI=N              the DPI reported for every monitor
//   KORVANE_STANDIN_CLAIM=0x5,0x1d     top-level messages the engine handles
//   KORVANE_STANDIN_AFTER_FRAME=a,b    actions after the first frame: resize,
//                                      fontchange, colorchange, activate, close
#include "veyra_desktop.h"
#include "trace.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Carries nothing but its name; callers and the trace tell registrars apart by address.
struct VeyraDesktopPluginRegistrar {
    std::string name;
};

// All state of one engine. The view starts as a child of the parking window, and "parented" in the
// trace means that its parent is now another window.
struct VeyraDesktopEngineState {
    // The map owns the registrars through pointers, so an address handed out stays valid while
    // others are added, until the engine is deleted.
    std::map<std::string, std::unique_ptr<VeyraDesktopPluginRegistrar>> registrars;
    VeyraDesktopNextFrameCallback next_frame = nullptr;
    void *next_frame_data = nullptr;
    HWND parking = nullptr;
    HWND view = nullptr;
    int frames = 0;
};

// Refers to the engine it took over; VeyraDesktopViewControllerDestroy deletes both.
struct VeyraDesktopViewControllerState {
    VeyraDesktopEngineState *engine;
};

namespace {

constexpr wchar_t kViewClass[] = L"KorvaneStandInView";
// Private messages of the view window. Frames and actions are posted, so they run from the host's
// message loop and not inside the call that asked for them.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kActionsMessage = WM_APP + 2;

// Set when the library is loaded and used to register the view class and create the windows.
HINSTANCE g_module = nullptr;
HHOOK g_hook = nullptr;
// Only its address matters: it serves as a non-null messenger handle.
char g_messenger = 0;

// An unset variable reads as empty text, so the callers need no null check and treat both cases
// alike.
std::string Env(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::vector<std::string> EnvList(const char *name)
{
    std::vector<std::string> items;
    std::stringstream stream(Env(name));
    // Empty items are dropped, so "resize,,close" gives two actions and an unset variable gives
    // none.
    for (std::string item; std::getline(stream, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

std::set<unsigned> ClaimedMessages()
{
    std::set<unsigned> claimed;
    // Base 0 lets the prefix choose the notation: 0x1d and 29 both name message 29. Text that is
    // no number becomes 0.
    for (const std::string &item : EnvList("KORVANE_STANDIN_CLAIM"))
        claimed.insert(static_cast<unsigned>(std::strtoul(item.c_str(), nullptr, 0)));
    return claimed;
}

std::string Utf8(const wchar_t *text)
{
    if (text == nullptr)
        return "(null)";
    // The length -1 makes the size include the terminator: "data" gives 5, so the string gets 4
    // characters. Sizes 0 (failure) and 1 (empty text) both end as an empty string without a
    // second conversion.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// The host's window is recognised by its class name, which must stay equal to the one the host
// registers.
bool IsHostWindow(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return std::wcscmp(name, L"VEYRA_RUNNER_WIN32_WINDOW") == 0;
}

// Every time the host's window becomes visible, whoever shows it.
LRESULT CALLBACK CallWndHook(int code, WPARAM wparam, LPARAM lparam)
{
    // The hook sees messages sent to any window of the thread, so it filters for the host's window
    // and for a non-zero wParam, which means shown and not hidden.
    if (code == HC_ACTION) {
        auto *message = reinterpret_cast<CWPSTRUCT *>(lparam);
        if (message->message == WM_SHOWWINDOW && message->wParam && IsHostWindow(message->hwnd))
            StandInTrace("window_shown");
    }
    // Passed on in every case, so other hooks in the chain still get the message.
    return ::CallNextHookEx(g_hook, code, wparam, lparam);
}

void InstallHook()
{
    // Installed once, for the calling thread. Engine creation and the DPI query both come here, so
    // whichever happens first starts the recording of shown windows.
    if (g_hook == nullptr)
        g_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, ::GetCurrentThreadId());
}

// Window rectangle of the host, its client size and the view's rectangle in
// client coordinates.
void TraceGeometry(const char *label, HWND view)
{
    // The root is the host's window once the view has been embedded; before that it is the parking
    // window.
    HWND top = ::GetAncestor(view, GA_ROOT);
    // GetWindowRect gives screen coordinates. The view's rectangle is then mapped as two points
    // into the top window's client area, so a view that fills the host starts at 0,0 and has the
    // client size.
    RECT window{}, client{}, child{};
    ::GetWindowRect(top, &window);
    ::GetClientRect(top, &client);
    ::GetWindowRect(view, &child);
    ::MapWindowPoints(nullptr, top, reinterpret_cast<POINT *>(&child), 2);
    StandInTrace("%s window=%ld,%ld,%ld,%ld visible=%d iconic=%d zoomed=%d client=%ld,%ld child=%ld,%ld,%ld,%ld "
                 "focus=%d",
                 label, window.left, window.top, window.right - window.left, window.bottom - window.top,
                 ::IsWindowVisible(top) ? 1 : 0, ::IsIconic(top) ? 1 : 0, ::IsZoomed(top) ? 1 : 0,
                 client.right - client.left, client.bottom - client.top, child.left, child.top,
                 child.right - child.left, child.bottom - child.top, ::GetFocus() == view ? 1 : 0);
}

// Runs the listed actions in order, each traced first; an unknown name is traced and has no other
// effect. Sent messages are finished before the next action starts, whereas close is posted and so
// is handled after the whole list.
void RunActions(HWND view)
{
    HWND top = ::GetAncestor(view, GA_ROOT);
    for (const std::string &action : EnvList("KORVANE_STANDIN_AFTER_FRAME")) {
        StandInTrace("action %s", action.c_str());
        if (action == "resize") {
            ::SetWindowPos(top, nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER);
            // The size of 900 x 500 is that of the outer window; the trace shows whether the view
            // followed the client area.
            TraceGeometry("resized", view);
        } else if (action == "fontchange") {
            ::SendMessageW(top, WM_FONTCHANGE, 0, 0);
        } else if (action == "colorchange") {
            ::SendMessageW(top, 0x320, 0, 0);
        } else if (action == "activate") {
            ::SetFocus(nullptr);
            ::SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0);
            // The focus was taken away before the activation, so focus=1 here means that handling
            // the activation gave it back to the view.
            TraceGeometry("activated", view);
        } else if (action == "close") {
            ::PostMessageW(top, WM_CLOSE, 0, 0);
        }
    }
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null until WM_NCCREATE has stored the pointer, which is why the frame branch checks it.
    auto *engine = reinterpret_cast<VeyraDesktopEngineState *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    // The engine passed as the last argument of CreateWindowExW arrives here. The message then
    // goes on to DefWindowProcW, whose result lets the creation continue.
    case WM_NCCREATE:
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams));
        break;
    case WM_PAINT: {
        // BeginPaint also clears the update region; without it Windows would keep sending
        // WM_PAINT.
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        RECT rect;
        ::GetClientRect(window, &rect);
        HBRUSH brush = ::CreateSolidBrush(RGB(27, 94, 32));
        ::FillRect(dc, &rect, brush);
        ::DeleteObject(brush);
        ::EndPaint(window, &paint);
        StandInTrace("paint");
        return 0;
    }
    case kFrameMessage: {
        if (engine == nullptr)
            return 0;
        // A frame is drawn whether or not the view is on screen yet.
        ++engine->frames;
        // Recorded at each frame so that a test can tell whether the host embedded the view before
        // or after it was drawn.
        const bool parented = ::GetParent(window) != engine->parking;
        StandInTrace("frame %d parented=%d host_visible=%d", engine->frames, parented ? 1 : 0,
                     ::IsWindowVisible(::GetAncestor(window, GA_ROOT)) ? 1 : 0);
        ::InvalidateRect(window, nullptr, FALSE);
        // The frame is counted and traced before the callback runs, so the trace of a start reads
        // frame, callback, then geometry.
        if (engine->next_frame != nullptr) {
            VeyraDesktopNextFrameCallback callback = engine->next_frame;
            // Emptied before the call: the callback runs once, and one that it registers itself is
            // kept for the next frame.
            engine->next_frame = nullptr;
            StandInTrace("next_frame_callback");
            callback(engine->next_frame_data);
            // Taken after the callback, so it shows what the host did in it, such as becoming
            // visible. The actions are posted next and start only when this message is finished.
            TraceGeometry("after_first_frame", window);
            ::PostMessageW(window, kActionsMessage, 0, 0);
        }
        return 0;
    }
    case kActionsMessage: RunActions(window); return 0;
    case WM_SETFOCUS: StandInTrace("view_focus"); return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

void RegisterViewClass()
{
    // The class belongs to the process, so further views reuse the first registration.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW view_class{};
    view_class.lpfnWndProc = ViewProc;
    view_class.hInstance = g_module;
    view_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    view_class.lpszClassName = kViewClass;
    ::RegisterClassW(&view_class);
    registered = true;
}

bool Parented(VeyraDesktopEngineState *engine)
{
    // False as well while no view exists, so calls made before view creation are traced as
    // parented=0.
    return engine->view != nullptr && ::GetParent(engine->view) != engine->parking;
}

}  // namespace

// Just notes the module handle; hooks and windows wait for the first call from the host.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = module;
    return TRUE;
}

extern "C" {

VeyraDesktopEngineRef VeyraDesktopEngineCreate(const VeyraDesktopEngineProperties *properties)
{
    // Placed before the failure switch, so a window shown after a failed creation would be
    // recorded too.
    InstallHook();
    // The properties are read during this call and no pointer from them is kept, so the host may
    // free its strings afterwards. The last field tells a null argument array from a real one.
    StandInTrace("engine_create assets=%s icu=%s module=%s entry_point=[%s] options=%d,%d argc=%d argv=%s",
                 Utf8(properties->assets_path).c_str(), Utf8(properties->icu_data_path).c_str(),
                 Utf8(properties->module_path).c_str(), properties->entry_point ? properties->entry_point : "(null)",
                 properties->engine_option_0, properties->engine_option_1, properties->entry_argument_count,
                 properties->entry_arguments != nullptr ? "array" : "null");
    for (int i = 0; i < properties->entry_argument_count; ++i)
        StandInTrace("arg [%s]", properties->entry_arguments[i]);
    // Fails before anything is allocated, so the caller has nothing to release.
    if (Env("KORVANE_STANDIN_FAIL") == "engine") {
        StandInTrace("engine_create_failed");
        return nullptr;
    }
    return new VeyraDesktopEngineState();
}

// Deleting null does nothing, so a null engine also gives true.
bool VeyraDesktopEngineDestroy(VeyraDesktopEngineRef engine)
{
    delete engine;
    return true;
}

VeyraDesktopMessengerRef VeyraDesktopEngineGetMessenger(VeyraDesktopEngineRef engine)
{
    StandInTrace("messenger");
    // The same handle for every engine; a null engine gives null.
    return engine != nullptr ? reinterpret_cast<VeyraDesktopMessengerRef>(&g_messenger) : nullptr;
}

VeyraDesktopPluginRegistrarRef VeyraDesktopEngineGetPluginRegistrar(VeyraDesktopEngineRef engine, const char *name)
{
    // The lookup adds an empty slot for a new name, which is filled below. Asking again for that
    // name returns the same registrar. The engine must not be null.
    std::unique_ptr<VeyraDesktopPluginRegistrar> &registrar = engine->registrars[name];
    if (!registrar)
        registrar.reset(new VeyraDesktopPluginRegistrar{name});
    // The parented and frames values place the registration in the start sequence: 0 and 0 mean
    // before the view was embedded and before a frame was drawn.
    StandInTrace("registrar %s %p parented=%d frames=%d", name, static_cast<void *>(registrar.get()),
                 Parented(engine) ? 1 : 0, engine->frames);
    return registrar.get();
}

void VeyraDesktopEngineSetNextFrameCallback(VeyraDesktopEngineRef engine, VeyraDesktopNextFrameCallback callback,
                                            void *user_data)
{
    StandInTrace("set_next_frame_callback parented=%d", Parented(engine) ? 1 : 0);
    // One slot only: a new callback replaces a waiting one. It is not called here but by the next
    // frame message, with the user data stored beside it.
    engine->next_frame = callback;
    engine->next_frame_data = user_data;
}

void VeyraDesktopEngineReloadSystemFonts(VeyraDesktopEngineRef) { StandInTrace("reload_fonts"); }

VeyraDesktopViewControllerRef VeyraDesktopViewControllerCreate(int width, int height, VeyraDesktopEngineRef engine)
{
    StandInTrace("view_create %dx%d", width, height);
    if (Env("KORVANE_STANDIN_FAIL") == "view") {
        StandInTrace("view_create_failed");
        // The controller owns the engine from this call on, also on failure, so it is deleted here
        // and the caller must drop its handle.
        delete engine;
        return nullptr;
    }
    RegisterViewClass();
    // The view waits in a hidden window of its own until the host takes it.
    engine->parking =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, g_module, nullptr);
    // The engine goes along as the creation parameter, through which ViewProc finds its state. The
    // view is created visible but appears only once its parent is on screen.
    engine->view = ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, engine->parking,
                                     nullptr, g_module, engine);
    return new VeyraDesktopViewControllerState{engine};
}

void VeyraDesktopViewControllerDestroy(VeyraDesktopViewControllerRef controller)
{
    StandInTrace("shutdown");
    // The view may already have gone with the host's window, hence the test. Windows are destroyed
    // before the engine is deleted because ViewProc still reaches it through the stored pointer.
    if (::IsWindow(controller->engine->view))
        ::DestroyWindow(controller->engine->view);
    ::DestroyWindow(controller->engine->parking);
    delete controller->engine;
    delete controller;
}

VeyraDesktopEngineRef VeyraDesktopViewControllerGetEngine(VeyraDesktopViewControllerRef controller)
{
    return controller->engine;
}

VeyraDesktopViewRef VeyraDesktopViewControllerGetView(VeyraDesktopViewControllerRef controller)
{
    // The view handle is the window handle itself under another type; VeyraDesktopViewGetHWND
    // casts it back.
    return reinterpret_cast<VeyraDesktopViewRef>(controller->engine->view);
}

void VeyraDesktopViewControllerForceRedraw(VeyraDesktopViewControllerRef controller)
{
    // The frame is posted, so this returns before it is drawn and the host can finish its set-up
    // first.
    StandInTrace("force_redraw");
    ::PostMessageW(controller->engine->view, kFrameMessage, 0, 0);
}

bool VeyraDesktopViewControllerHandleTopLevelWindowProc(VeyraDesktopViewControllerRef, VeyraNativeWindow,
                                                        unsigned int message, uintptr_t, intptr_t, intptr_t *result)
{
    // Read once, at the first message offered; later changes to the variable have no effect.
    static const std::set<unsigned> claimed = ClaimedMessages();
    StandInTrace("offer 0x%04x", message);
    // The offer is traced either way, but the result is written only for a claimed message, so the
    // caller may read it only after true.
    if (claimed.count(message) == 0)
        return false;
    StandInTrace("claimed 0x%04x", message);
    *result = 0;
    return true;
}

VeyraNativeWindow VeyraDesktopViewGetHWND(VeyraDesktopViewRef view)
{
    return reinterpret_cast<VeyraNativeWindow>(view);
}

VeyraDesktopMessengerRef VeyraDesktopPluginRegistrarGetMessenger(VeyraDesktopPluginRegistrarRef)
{
    // The same address that the engine hands out, whichever registrar asks.
    return reinterpret_cast<VeyraDesktopMessengerRef>(&g_messenger);
}

unsigned int VeyraDesktopGetDpiForMonitor(void *monitor)
{
    // The host may ask for the DPI before it creates the engine, so the hook has to be in place
    // from here as well.
    InstallHook();
    const std::string override_dpi = Env("KORVANE_STANDIN_DPI");
    unsigned dpi = 96;
    if (!override_dpi.empty()) {
        // Read as decimal and reported for any monitor, null included: "144" gives 144, and text
        // that is no number gives 0.
        dpi = static_cast<unsigned>(std::strtoul(override_dpi.c_str(), nullptr, 10));
    } else {
        HDC screen = ::GetDC(nullptr);
        // Without the switch the value comes from the whole screen, so it does not depend on the
        // monitor passed in.
        dpi = static_cast<unsigned>(::GetDeviceCaps(screen, LOGPIXELSX));
        ::ReleaseDC(nullptr, screen);
    }
    StandInTrace("dpi_query monitor=%d dpi=%u", monitor != nullptr ? 1 : 0, dpi);
    return dpi;
}

void VeyraDesktopResyncOutputStreams(void) { StandInTrace("resync_output_streams"); }

}  // extern "C"
