#pragma once
// The system alert sound.

#include <functional>

namespace korvane::sound {

// Plays the system's alert sound (at a period change); returns at once.
void playAlert();

// Tests: replaces the sound with the given function; empty restores it.
void setAlertHook(std::function<void()> hook);

}  // namespace korvane::sound
