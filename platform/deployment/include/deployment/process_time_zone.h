#pragma once
// The program's time zone, fixed at its start.

#include <QByteArray>

namespace korvane {

// When TZ is unset, sets it to the name of the system's zone (the zone file
// /etc/localtime links to, else the name in /etc/timezone). The C library then
// reads the zone once, where it otherwise checks /etc/localtime again on every
// local-time conversion, which Qt makes for each local date and time. Qt and
// ICU resolve the same name to the same zone. A change of the system's zone
// takes effect at the next start. Call first thing in main, before any thread.
// Returns the name set, or nothing when TZ was left as it was.
QByteArray pinProcessTimeZone();

}  // namespace korvane
