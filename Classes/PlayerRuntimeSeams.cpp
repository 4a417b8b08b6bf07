// Fills the seams through which the graphics libraries and start-up reach the player runtime and
// scripting, so that those libraries link neither.
#include "Classes/PlayerRuntimeSeams.h"

#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.h"
#include "Runtime/Graphics/Mesh/MeshInstantiation.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Mono/Scripts/ObjectTypeOrderTable.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

namespace
{
bool LoadedSurfaceSettings(PlayerSurfaceSettingsGLES& surface)
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (settings == nullptr)
        return false;
    surface.metalFramebufferOnly = settings->metalFramebufferOnly;
    surface.disableDepthAndStencilBuffers = settings->disableDepthAndStencilBuffers;
    return true;
}
} // namespace

void InstallPlayerRuntimeSeams()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.createObjectTypeOrderTable = &CreateObjectTypeOrderTable;
    startup.destroyObjectTypeOrderTable = &DestroyObjectTypeOrderTable;
    SetMeshPlayModeQuery(&IsPlaying);
    PlayerSettingsHooksGLES settings;
    settings.activeColorSpace = &GetActiveColorSpace;
    settings.loadedSurfaceSettings = &LoadedSurfaceSettings;
    SetPlayerSettingsHooksGLES(settings);
    GetGfxDeviceHooks().getActiveColorSpace = &GetActiveColorSpace;
    // Textures and property sheets store gamma-authored colours linear in a linear-space player.
    GetTextureHooks().activeColorSpace = &GetActiveColorSpace;
}

void UninstallPlayerRuntimeSeams()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.createObjectTypeOrderTable = nullptr;
    startup.destroyObjectTypeOrderTable = nullptr;
    SetMeshPlayModeQuery(nullptr);
    ResetPlayerSettingsHooksGLES();
    GetGfxDeviceHooks().getActiveColorSpace = nullptr;
    GetTextureHooks().activeColorSpace = nullptr;
}
