/*
 * Converts null-terminated UTF-16 to UTF-8 strictly: one bad surrogate empties the whole result,
 * so a caller cannot tell failure from empty text. On Windows the system API does the work and the
 * argument collector runs each argument through it; elsewhere a loop decodes code points and
 * encodes them by hand.
 */
#include "utils.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#include <cwchar>

std::string WideToUtf8(const wchar_t *utf16_string)
{
    if (utf16_string == nullptr)
        return std::string();
    // Length -1 makes the API count the terminator, which the subtraction removes: "é" takes 3
    // bytes with it, so 2 remain. A failed call returns 0 and ends up as -1, hence the test for
    // zero or less.
    const int target_length =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, -1, nullptr, 0, nullptr, nullptr) - 1;
    if (target_length <= 0)
        return std::string();
    const int input_length = static_cast<int>(std::wcslen(utf16_string));
    std::string utf8_string(static_cast<size_t>(target_length), '\0');
    const int converted = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, input_length,
                                                utf8_string.data(), target_length, nullptr, nullptr);
    if (converted == 0)
        return std::string();
    return utf8_string;
}

std::vector<std::string> CollectCommandLineArguments()
{
    int argc = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr)
        return std::vector<std::string>();
    std::vector<std::string> command_line_arguments;
    // Index 0 is the program path.
    for (int i = 1; i < argc; ++i)
        command_line_arguments.push_back(WideToUtf8(argv[i]));
    ::LocalFree(argv);
    return command_line_arguments;
}

#else

// The same conversion without the Windows API, with WC_ERR_INVALID_CHARS'
// rule: any unpaired surrogate makes the whole text invalid.
std::string WideToUtf8(const char16_t *utf16_string)
{
    std::string out;
    if (utf16_string == nullptr)
        return out;
    for (const char16_t *p = utf16_string; *p != 0; ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate in last place is followed by the terminator 0, which fails this
            // range test, so the loop never steps past the end.
            if (p[1] < 0xDC00 || p[1] > 0xDFFF)
                return std::string();
            // For D83D DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F
            // 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::string();
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

#endif
