#pragma once
// Hooks the scripting manager calls at its own points; modules register here
// without the bridge knowing them.
#include "Runtime/Core/Containers/CallbackArray.h"

// After the managed assemblies are loaded and the class records are filled.
CallbackArray<void()>& GetScriptingManagerAfterLoadCallbacks();
