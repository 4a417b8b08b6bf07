#pragma once
// The player settings the OpenGL ES backend's shell-surface calls read. The backend sits below the
// player runtime, so the composition root installs these; unset, each answers as when no player
// settings are loaded.
#include <cstdint>

// The loaded settings' flags that decide how the shell's display surfaces are built.
struct PlayerSurfaceSettingsGLES
{
    bool metalFramebufferOnly = false;
    bool disableDepthAndStencilBuffers = false;
};

struct PlayerSettingsHooksGLES
{
    // The active colour space (0 gamma, 1 linear), -1 without settings.
    int32_t (*activeColorSpace)() = nullptr;
    // False without settings; else fills the surface flags of the loaded settings.
    bool (*loadedSurfaceSettings)(PlayerSurfaceSettingsGLES& settings) = nullptr;
};

void SetPlayerSettingsHooksGLES(const PlayerSettingsHooksGLES& hooks);
const PlayerSettingsHooksGLES& GetPlayerSettingsHooksGLES();
// Back to unset.
void ResetPlayerSettingsHooksGLES();
