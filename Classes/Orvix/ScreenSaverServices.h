#pragma once
// The screen's sleep setting reaches the window system: the scripts' "never sleep" holds the
// desktop's screen saver off, as it holds the device's idle timer off.
class ModuleRegistrar;

void RegisterScreenSaverModule(ModuleRegistrar& registrar);
// Whether the window system lets its screen saver start; false without a window system.
bool IsSystemScreenSaverEnabled();
