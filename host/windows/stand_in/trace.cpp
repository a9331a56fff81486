/*
 * Opens the trace file anew for each call and closes it after one line, so no handle or buffered
 * text outlives a call.
 */
#include "trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void StandInTrace(const char *format, ...)
{
    const char *path = std::getenv("KORVANE_TRACE");
    if (path == nullptr || *path == '\0')
        return;
    FILE *file = std::fopen(path, "ab");
    if (file == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fclose(file);
}
