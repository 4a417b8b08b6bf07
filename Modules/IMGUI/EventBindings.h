#pragma once
// Native sides of the managed Event, GUI, GUILayoutUtility and GUIUtility calls. A managed event keeps
// its native event in its first field.
#include <cstdint>

struct InputEvent;

// The type GUI code sees: mouse-driven events outside the top clip, and all but repaint, layout and
// used while the GUI is disabled, read as 11 (ignore).
int32_t GetGUIEventTypeAsSeen(const InputEvent& event);
void RegisterIMGUIInternalCalls();
