#pragma once
// The demo bundle written by a child process, for programs that start the player's engine themselves
// afterwards: registering the classes to author the data would leave them registered before the
// player's own engine start.
#include <string>

// False when the child could not be started or did not write the bundle (it printed why).
bool WriteDemoBundleInChildProcess(const std::string& bundleFolder, bool withStressScene = false);
