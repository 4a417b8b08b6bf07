#pragma once
// What the frame's core steps need from the layers above the player runtime (graphics device,
// cameras and renderers, screen manager, managed code), listed in PlayerFrameServices.def. Modules
// install them; an entry left null means "not available" and its step part is skipped, unless the
// run's configuration requires it (start-up then stops).
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"

struct PlayerFrameServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.def"
#undef ENGINE_HOOK
};

PlayerFrameServices& GetPlayerFrameServices();
// Tests and shutdown: every entry back to null.
void ResetPlayerFrameServices();
