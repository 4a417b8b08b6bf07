// Storage of the player-settings hooks of the OpenGL ES backend.
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.h"

namespace
{
// Keeps one file-local hook table that the setter replaces whole, the getter exposes by reference
// and the reset returns to defaults, so a reference taken earlier also sees later changes.
PlayerSettingsHooksGLES s_Hooks;

#define ENGINE_HOOK_TABLE PlayerSettingsHooksGLES
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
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
