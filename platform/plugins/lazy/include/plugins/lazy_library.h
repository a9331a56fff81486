#pragma once
// A plug-in keeps its heavy part in a library of its own and loads it when its
// channel gets its first message: the start of the program does not pay for
// libraries that the first screens never use.

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace korvane::plugins {

// The address of `symbol` in the library file `file`; nullptr when the file
// cannot be loaded or has no such symbol. A library already loaded is not
// loaded twice. On Windows the plug-ins are libraries of their own and `file`
// lies beside the one holding `anchor` (any address inside it); elsewhere they
// are linked into the program and `file` is found through the program's
// library path.
inline void *symbolOfLibrary([[maybe_unused]] const void *anchor, const char *file, const char *symbol)
{
#ifdef _WIN32
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(anchor), &self))
        return nullptr;
    wchar_t own[MAX_PATH];
    const DWORD size = GetModuleFileNameW(self, own, MAX_PATH);
    if (size == 0 || size == MAX_PATH)
        return nullptr;
    std::wstring path(own, size);
    path.erase(path.find_last_of(L"\\/") + 1);
    for (const char *c = file; *c; ++c)
        path += wchar_t(static_cast<unsigned char>(*c));
    HMODULE library = LoadLibraryW(path.c_str());
    return library ? reinterpret_cast<void *>(GetProcAddress(library, symbol)) : nullptr;
#else
    // A bare name is searched in the calling object's (the program's) run path.
    void *library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, symbol) : nullptr;
#endif
}

}  // namespace korvane::plugins
