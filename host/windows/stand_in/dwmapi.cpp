// A stand-in dwmapi.dll that records title-bar attribute calls. Loaded in
// place of Wine's own through WINEDLLOVERRIDES=dwmapi=n,b.
#include "trace.h"

#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    const int flag = (value != nullptr && size == sizeof(BOOL)) ? *static_cast<const BOOL *>(value) : -1;
    StandInTrace("dwm_set_attribute %lu value=%d size=%lu window=%d", attribute, flag, size, window != nullptr ? 1 : 0);
    return S_OK;
}
