// spawn.exe PROGRAM [ARG...]: runs PROGRAM with the arguments, each quoted,
// after turning "\uXXXX" into that UTF-16 unit (so a test can pass an unpaired
// surrogate, which no UTF-8 command line can carry). Returns its exit code.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {
std::wstring Decode(const wchar_t *text)
{
    std::wstring out;
    for (const wchar_t *p = text; *p != 0; ++p) {
        if (p[0] == L'\\' && p[1] == L'u' && std::wcslen(p) >= 6) {
            out += static_cast<wchar_t>(std::wcstoul(std::wstring(p + 2, 4).c_str(), nullptr, 16));
            p += 5;
        } else {
            out += *p;
        }
    }
    return out;
}
}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    std::wstring command_line = L"\"" + std::wstring(argv[1]) + L"\"";
    for (int i = 2; i < argc; ++i)
        command_line += L" \"" + Decode(argv[i]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[1], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return 3;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 3;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
