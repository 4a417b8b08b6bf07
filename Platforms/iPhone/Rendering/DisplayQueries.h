#pragma once
// What the engine asks the platform about its displays: which index is the main display, and
// where the mouse is relative to a display.
#include <cstdint>

// The main display is always the first; the others are external screens.
bool IsMainDisplayIndex(int32_t displayIndex);

// A touch screen has no pointer relative to a display: writes (0, 0) and answers false.
bool GetRelativeMousePosition(int32_t displayIndex, int32_t& x, int32_t& y);
