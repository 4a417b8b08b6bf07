// Storage of the player-settings hooks of the OpenGL ES backend.
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.h"

namespace
{
PlayerSettingsHooksGLES s_Hooks;
} // namespace

void SetPlayerSettingsHooksGLES(const PlayerSettingsHooksGLES& hooks)
{
    s_Hooks = hooks;
}

const PlayerSettingsHooksGLES& GetPlayerSettingsHooksGLES()
{
    return s_Hooks;
}

void ResetPlayerSettingsHooksGLES()
{
    s_Hooks = PlayerSettingsHooksGLES();
}
