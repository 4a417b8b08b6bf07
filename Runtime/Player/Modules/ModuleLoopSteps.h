#pragma once
// How a module puts its own step into a slot of the frame's step table: through its registrar, so
// the slot is given back when the modules are removed.
#include <cstdint>

#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

class ModuleRegistrar;

// False (logged, naming the slot) when the slot is outside the step table or another step holds it.
bool InstallLoopStep(ModuleRegistrar& registrar, int32_t slot, PlayerLoopFunction step);
