// The game's scripts register as a module (allowed) but reach no other Core header.
#include "Runtime/Core/Log.h"
#include "Runtime/Core/Modules/EngineModule.h"
