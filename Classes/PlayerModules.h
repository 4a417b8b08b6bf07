#pragma once
// The modules linked into the player, in library order: the build writes this list from the
// libraries that declare a module (cmake/EngineModules.cmake).
#include "Runtime/Core/Modules/EngineModule.h"

EngineModuleList GetPlayerModules();
