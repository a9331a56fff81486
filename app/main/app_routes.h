#pragma once
// The route table filling: every area's screens, dialogs and widgets in the
// route registry, and the root's language switch. Called once at start-up
// (and by tests that open screens of several areas).

namespace korvane {

void registerAppRoutes();

}  // namespace korvane
