// korvane_desk: hosts the engine that runs the application module.
#include "utils.h"
#include "veyra_window.h"

#include <windows.h>
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>

// A console of the process's own, for runs under a debugger.
void AttachDebugConsole()
{
    if (!::AllocConsole())
        return;
    FILE *unused;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    VeyraDesktopResyncOutputStreams();
}

// None of the four parameters is read: the command line comes from
// GetCommandLineW, and the window shows itself at the engine's first frame.
int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        AttachDebugConsole();

    // Plug-ins that use COM expect a single-threaded apartment.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project(L"data");
    std::vector<std::string> command_line_arguments = CollectCommandLineArguments();
    project.entry_arguments = std::move(command_line_arguments);

    // Destroyed before the arguments and the project, on either path.
    VeyraWindow window(project);
    const Win32Window::Point origin(10, 10);
    const Win32Window::Size size(1280, 720);
    if (!window.Create(L"korvane_desk", origin, size))
        return EXIT_FAILURE;
    window.SetQuitWhenClosed(true);

    ::MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }

    ::CoUninitialize();
    // The quit message's code: 0 when the window was closed, 1 when the
    // engine ended the program because its module cannot run.
    return static_cast<int>(msg.wParam);
}
