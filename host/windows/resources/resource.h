#pragma once
// Resource identifiers of korvane_desk.exe.

#define IDI_APP_ICON 101
