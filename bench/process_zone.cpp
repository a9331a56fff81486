// Benchmarks run in the process the program sets up: its time zone pinned
// before main, as korvane_desk does first thing.
#include "deployment/process_time_zone.h"

namespace {
[[maybe_unused]] const bool pinned = (korvane::pinProcessTimeZone(), true);
}  // namespace
