#pragma once
// The player settings the OpenGL ES backend's shell-surface calls read. The backend sits below the
// player runtime, so the composition root installs these; unset, each answers as when no player
// settings are loaded.
#include "Runtime/Core/Modules/HookCatalog.h"
#include <cstdint>

// The loaded settings' flags that decide how the shell's display surfaces are built.
struct PlayerSurfaceSettingsGLES
{
    bool metalFramebufferOnly = false;
    bool disableDepthAndStencilBuffers = false;
};

struct PlayerSettingsHooksGLES
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.def"
#undef ENGINE_HOOK
};

void SetPlayerSettingsHooksGLES(const PlayerSettingsHooksGLES& hooks);
const PlayerSettingsHooksGLES& GetPlayerSettingsHooksGLES();
// Back to unset.
void ResetPlayerSettingsHooksGLES();
