// Fills the seams through which the graphics libraries and start-up reach the player runtime and
// scripting, so that those libraries link neither.
#include "Classes/PlayerRuntimeSeams.h"

#include "Classes/LightAnimationBinding.h"
#include "Modules/TextRendering/SystemFontSource.h"
#include "Platforms/iPhone/Fonts/SystemFontLookup.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/System/PlatformServices.h"

#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Files/PathNameUtility.h"

#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/opengles/PlayerSettingsHooksGLES.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettingsHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/MeshInstantiation.h"
#include "Runtime/Graphics/Renderer/TrailRenderer.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"
#include "Runtime/Mono/Scripts/ObjectTypeOrderTable.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Plugins/NativePlugins.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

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

// The device creation's view of the loaded player settings, taken once per settings object: the
// "-force-gfx-jobs" switch the creation applies to it holds for the rest of the run.
GfxPlayerSettings s_GfxPlayerSettings;
const PlayerSettings* s_GfxPlayerSettingsSource = nullptr;

GfxPlayerSettings* LoadedGfxPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (settings == nullptr)
        return nullptr;
    if (settings != s_GfxPlayerSettingsSource)
    {
        s_GfxPlayerSettingsSource = settings;
        s_GfxPlayerSettings.mobileMTRenderingBaked = settings->GetMobileMTRenderingBaked();
        s_GfxPlayerSettings.graphicsJobs = settings->graphicsJobs;
        s_GfxPlayerSettings.graphicsJobMode = settings->graphicsJobMode;
    }
    return &s_GfxPlayerSettings;
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

Object* SceneLevelManager(int32_t sceneHandle, int32_t slot)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    RuntimeScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    return scene != nullptr ? scene->GetLevelManager(slot) : nullptr;
}

bool LightmapTextureID(Object* object, int32_t& textureID)
{
    if (const Texture* texture = dynamic_object_cast<Texture>(object))
    {
        textureID = texture->GetTextureID();
        return true;
    }
    textureID = GetBuiltinBlackTextureID();
    return false;
}

Vector4f LightmapDecodeValues(Object* object)
{
    const Texture* texture = dynamic_object_cast<Texture>(object);
    const int usage = texture != nullptr ? texture->GetUsageMode() : 0;
    const bool linearDecode = texture != nullptr && IsLinearColorSpace() && texture->GetStoredColorSpace() != 0;
    const TextureDecodeValues values = GetTextureDecodeValues(usage, linearDecode);
    return Vector4f(values.x, values.y, values.z, values.w);
}

// Streamed texture files must lie in the bundle's data folder, wherever the working folder is now.
core::string BundleDataFolder()
{
    return PathJoin(core::string(GetBundlePath()), core::string("Data"));
}

// Textures that dropped their pixels after upload read them again from the file they came from.
bool IsObjectOnDisk(const Object& object)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsObjectAvailable(object.GetInstanceID());
}

bool ReloadObjectFromDisk(Object& object)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->ReloadFromDisk(object);
}

LightmapSettingsHooks s_PreviousLightmapHooks;

// Dynamic fonts find installed font files and the fallback families through the platform.
class PlatformSystemFontSource : public TextRendering::SystemFontSource
{
public:
    TextRendering::SystemFontInfo GetSystemFontInfo(const core::string& familyName, bool bold, bool italic) override
    {
        const SystemFontInfo found = LookupSystemFont(familyName, bold, italic ? kFontTraitItalic : 0u);
        TextRendering::SystemFontInfo info;
        info.fontName = found.fontName;
        info.familyName = found.familyName;
        info.styleName = found.styleName;
        info.filePath = found.filePath;
        info.bold = found.bold;
        info.italic = found.italic;
        return info;
    }

    void GetPlatformFallbackFontNames(dynamic_array<core::string>& names) override
    {
        for (const char* const* name = ::GetFallbackFontNames(); *name != nullptr; ++name)
            names.push_back(core::string(*name));
    }
};

PlatformSystemFontSource s_SystemFontSource;
TextRendering::SystemFontSource* s_PreviousSystemFontSource = nullptr;
} // namespace

void InstallPlayerRuntimeSeams()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.createObjectTypeOrderTable = &CreateObjectTypeOrderTable;
    startup.destroyObjectTypeOrderTable = &DestroyObjectTypeOrderTable;
    SetMeshPlayModeQuery(&IsPlaying);
    SetMaterialPlayModeQuery(&IsPlaying);
    TrailRenderer::SetPlayModeQuery(&IsPlaying);
    PlayerSettingsHooksGLES settings;
    settings.activeColorSpace = &GetActiveColorSpace;
    settings.loadedSurfaceSettings = &LoadedSurfaceSettings;
    SetPlayerSettingsHooksGLES(settings);
    GetGfxDeviceHooks().getActiveColorSpace = &GetActiveColorSpace;
    // The threading and graphics-jobs settings of device creation and of the device client.
    GetGfxDeviceHooks().getPlayerSettings = &LoadedGfxPlayerSettings;
    GetGfxDeviceHooks().sendDeviceEventToPlugins = &SendGraphicsDeviceEventToPlugins;
    // Textures and property sheets store gamma-authored colours linear in a linear-space player.
    GetTextureHooks().activeColorSpace = &GetActiveColorSpace;
    // Light cookies decode by their stored colour space in a linear-space player.
    GetLightDataHooks().activeColorSpace = &GetActiveColorSpace;
    GetTextureHooks().streamingDataFolder = &BundleDataFolder;
    GetTextureHooks().isObjectOnDisk = &IsObjectOnDisk;
    GetTextureHooks().reloadObjectFromDisk = &ReloadObjectFromDisk;
    // The lightmap settings follow the scenes; renderers join their hooks when they exist.
    LightmapSettingsHooks lightmaps = GetLightmapSettingsHooks();
    lightmaps.getSceneLevelManager = &SceneLevelManager;
    lightmaps.getTextureID = &LightmapTextureID;
    lightmaps.getLightmapDecodeValues = &LightmapDecodeValues;
    lightmaps.isLinearColorSpace = &IsLinearColorSpace;
    s_PreviousLightmapHooks = SetLightmapSettingsHooks(lightmaps);
    SetSceneLightingLoadedHook(&LightmapSettings::OnSceneLoaded);
    s_PreviousSystemFontSource = TextRendering::SetSystemFontSource(&s_SystemFontSource);
    RegisterLightAnimationBinding();
    // Lighting cannot reach the textures: its class initialisation creates the built-in ones through this.
    GetLightingStartupHooks().initializeBuiltinTextures = &InitializeBuiltinTextures;
    // The quality level after load comes from the player preference "OrvixGraphicsQuality".
    QualitySettingsHooks& quality = GetQualitySettingsHooks();
    quality.readStartupLevel = &PlayerPrefs::ReadGraphicsQuality;
    quality.isPlaying = &IsPlaying;
}

void UninstallPlayerRuntimeSeams()
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.createObjectTypeOrderTable = nullptr;
    startup.destroyObjectTypeOrderTable = nullptr;
    SetMeshPlayModeQuery(nullptr);
    SetMaterialPlayModeQuery(nullptr);
    TrailRenderer::SetPlayModeQuery(nullptr);
    ResetPlayerSettingsHooksGLES();
    GetGfxDeviceHooks().getActiveColorSpace = nullptr;
    GetGfxDeviceHooks().getPlayerSettings = nullptr;
    s_GfxPlayerSettingsSource = nullptr;
    GetGfxDeviceHooks().sendDeviceEventToPlugins = nullptr;
    GetTextureHooks().activeColorSpace = nullptr;
    GetLightDataHooks().activeColorSpace = nullptr;
    GetTextureHooks().streamingDataFolder = nullptr;
    GetTextureHooks().isObjectOnDisk = nullptr;
    GetTextureHooks().reloadObjectFromDisk = nullptr;
    SetLightmapSettingsHooks(s_PreviousLightmapHooks);
    SetSceneLightingLoadedHook(nullptr);
    TextRendering::SetSystemFontSource(s_PreviousSystemFontSource);
    UnregisterLightAnimationBinding();
    GetLightingStartupHooks().initializeBuiltinTextures = nullptr;
    // Only what was installed here: the LOD selection manager keeps its own entries.
    QualitySettingsHooks& quality = GetQualitySettingsHooks();
    quality.readStartupLevel = nullptr;
    quality.isPlaying = nullptr;
    s_PreviousSystemFontSource = nullptr;
}
