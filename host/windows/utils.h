#pragma once
// Text and command-line helpers of the Windows host.

#include "veyra_desktop.h"

#include <string>
#include <vector>

// UTF-16 to UTF-8; empty for a null pointer, an empty text or invalid UTF-16
// (an unpaired surrogate).
std::string WideToUtf8(const VeyraChar16 *utf16_string);

#ifdef _WIN32
// The program's command-line arguments after the program path, as UTF-8; an
// argument that cannot be converted stays in its place as an empty string.
std::vector<std::string> CollectCommandLineArguments();
#endif
