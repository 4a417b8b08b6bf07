#pragma once
// The managed Display class's size calls, answered by the shell's display manager: a display
// handle is the screen the engine's display list names. Installed as one module.
#include <cstdint>

class ModuleRegistrar;

void RegisterDisplayBindingsModule(ModuleRegistrar& registrar);
// Registers the three calls with the managed runtime now.
void RegisterDisplayInternalCalls();

// The calls as registered: nothing is written for a null handle.
void Display_CUSTOM_GetSystemExtImpl(void* display, int32_t* width, int32_t* height);
void Display_CUSTOM_GetRenderingExtImpl(void* display, int32_t* width, int32_t* height);
// This platform cannot tell which display a position is on: (0, 0) on display 0.
int32_t Display_CUSTOM_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* rx, int32_t* ry);
