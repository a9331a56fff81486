#pragma once
// Appends one line to the file named by KORVANE_TRACE (nothing when unset).
// Shared by the stand-in engine, plug-ins and system libraries of the Wine
// tests, so that their lines interleave in call order.

void StandInTrace(const char *format, ...) __attribute__((format(printf, 1, 2)));
