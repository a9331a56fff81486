#pragma once
// A plug-in keeps its heavy part in a library of its own, in the same folder
// as a library the plug-in links (the engine's), and loads it when its channel
// gets its first message: the start of the program does not pay for libraries
// that the first screens never use.

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace korvane::plugins {

// The address of `symbol` in the library file `file` that lies beside the
// library holding `anchor` (any address inside it); nullptr when the file
// cannot be loaded or has no such symbol. A library already loaded is not
// loaded twice.
inline void *symbolBeside(const void *anchor, const char *file, const char *symbol)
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
    Dl_info info{};
    if (!dladdr(anchor, &info) || !info.dli_fname)
        return nullptr;
    std::string path(info.dli_fname);
    const std::string::size_type slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    path += file;
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, symbol) : nullptr;
#endif
}

}  // namespace korvane::plugins
