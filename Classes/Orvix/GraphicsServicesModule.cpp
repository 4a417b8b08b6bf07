// The services over the graphics device that the frame's steps and the splash use, the player's
// device presence query, the global shader state with the device's capability check, the shader
// system (static vertex formats, the error shader, queued shader changes, the warm-up of the
// preloaded variants) and the custom render textures' frame step, as a player module. They are
// installed before the device exists: nothing calls them until the device is made, and the
// presence query answers false without one.
#include <cstdio>

#include "Classes/Orvix/CameraFrameServices.h"
#include "Classes/Orvix/CameraServices.h"
#include "Classes/Orvix/MaterialServices.h"
#include "Classes/Orvix/RenderTextureServices.h"
#include "Classes/Orvix/SplashDrawing.h"
#include "Classes/Orvix/SpriteServices.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/CameraGrabServices.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderTimeValues.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderWarmup.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/ShaderBlob.h"
#include "Runtime/Graphics/Texture/CustomRenderTextureManager.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
bool DeviceValid()
{
    return IsGfxDevicePresent() && GetGfxDevice().IsValidState();
}

bool InsideFrame()
{
    return GetGfxDevice().IsInsideFrame();
}

void BeginFrame()
{
    GetGfxDevice().BeginFrame();
}

void EndFrame()
{
    GetGfxDevice().EndFrame();
}

float TimeSinceLevelLoad()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
}

// The built-in time vectors at the current level time. The clocks keep no smoothed delta, so the
// frame's delta serves for both.
void SetShaderTimeValues()
{
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetActiveChannel().deltaTime : 0.0f;
    UpdateShaderTimeValues(GetGfxDevice(), -1.0f, delta, delta);
}

void UpdateCustomRenderTextures()
{
    const TimeManager* time = GetTimeManager();
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManager())
        manager->Update(false, time != nullptr ? time->GetActiveChannel().deltaTime : 0.0f);
}

void FinalizeGraphicsCaps()
{
    GetGraphicsCaps().FinishInitialization(GetPhysicalMemoryMB(), GetGfxDevice().GetRenderer());
}

// The player prints the text and stops its graphics start when it is not empty. The text is kept
// in a plain buffer: a string held by a static would outlive the memory manager.
const char* GetGpuUnsupportedReason()
{
    static char s_Reason[512];
    const int renderer = IsGfxDevicePresent() ? GetGfxDevice().GetRenderer() : int(kGfxRendererNone);
    const core::string reason = GetGraphicsCaps().CheckGPUSupported(renderer, GetActiveColorSpace());
    snprintf(s_Reason, sizeof(s_Reason), "%s", reason.c_str());
    return s_Reason;
}

// Built-in shaders come from the built-in resources, which report a missing one themselves.
Shader* LoadBuiltinShaderResource(const char* name)
{
    BuiltinResources* resources = GetBuiltinResources();
    if (resources == nullptr)
        return nullptr;
    return static_cast<Shader*>(resources->GetResource(Shader::GetClassTypeRecord(), name));
}

void InitializeShaderSystem()
{
    InitializeStaticVertexFormats();
    // Loaded now, so that a shader failing its build later has the error form to fall back on.
    GetErrorShader();
}

// Before the first scene, so that its first frame finds the running platform's defines chosen and
// the listed variants' programs made.
void PreloadGraphicsSettingsShaders()
{
    GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr || !IsGfxDevicePresent())
        return;
    settings->SelectPlatformDefines(GetShaderCompilerPlatform(GetGfxDevice().GetRenderer()));
    WarmUpPreloadedShaderVariants(*settings, GetGfxDevice());
}

void ReleaseShaderSystem()
{
    ClearPendingShaderChanges();
    CleanupShaderDefaults();
}

uint32_t GraphicsFormatFallback(uint32_t format)
{
    return GetGraphicsFormatDesc(format).fallbackFormat;
}
} // namespace

void RegisterGraphicsServicesModule(ModuleRegistrar& registrar)
{
    SetGfxDevicePresenceQuery(&IsGfxDevicePresent);
    registrar.AtRemoval([] { SetGfxDevicePresenceQuery(nullptr); });

    PlayerFrameServices& frame = GetPlayerFrameServices();
    registrar.Set(frame.isDeviceValid, &DeviceValid);
    registrar.Set(frame.isInsideFrame, &InsideFrame);
    registrar.Set(frame.beginFrame, &BeginFrame);
    registrar.Set(frame.endFrame, &EndFrame);
    // Both backends of this system present from the loop; the null device follows them.
    registrar.Set(frame.presentsFromLoop, [] { return true; });
    registrar.Set(frame.resetFrameStats, [] { GetGfxDevice().ResetFrameStats(); });
    registrar.Set(frame.doesEndOfFrameDuringRender, [] { return true; });
    registrar.Set(frame.endOfFrameWork, &EndFrameDeviceJobs);
    registrar.Set(frame.releaseShaderPrograms, &ProcessPendingShaderChanges);
    // The frame starts and ends drawing into the back buffer, whatever a camera or script left set.
    registrar.Set(frame.setBackBufferTarget, [] { RenderTexture::ActivateAsTarget(nullptr); });
    // The custom render textures' manager lives as long as the module.
    CreateCustomRenderTextureManager();
    registrar.Set(frame.updateTextureState, &UpdateCustomRenderTextures);
    registrar.AtRemoval([] { DestroyCustomRenderTextureManager(); });
    InstallRenderTextureServices(registrar);

    SplashServices& splash = GetSplashServices();
    registrar.Set(splash.isDeviceValid, &DeviceValid);
    registrar.Set(splash.isInsideFrame, &InsideFrame);
    registrar.Set(splash.beginFrame, &BeginFrame);
    registrar.Set(splash.endFrame, &EndFrame);
    InstallSpriteServices(registrar);
    InstallSplashDrawing(registrar);
    InstallCameraServices(registrar);

    GfxDeviceHooks& device = GetGfxDeviceHooks();
    registrar.Set(device.finalizeGraphicsCaps, &FinalizeGraphicsCaps);
    registrar.Set(device.getGlobalShaderProperties, &GetGlobalShaderPropertiesForDevice);
    registrar.Set(GetTextureHooks().clearGlobalTextureID, [](TextureID texture) { ClearGlobalTextureID(texture); });
    SetGraphicsFormatFallbackQuery(&GraphicsFormatFallback);
    registrar.AtRemoval([] { SetGraphicsFormatFallbackQuery(nullptr); });

    PlayerStartupServices& startup = GetPlayerStartupServices();
    registrar.Set(startup.getGpuUnsupportedReason, &GetGpuUnsupportedReason);
    registrar.Set(startup.initializeGlobalShaderState, &InitializeGlobalPassState);
    registrar.Set(startup.freeGlobalShaderState, &CleanupGlobalPassState);
    registrar.Set(startup.clearGlobalShaderKeywords, &ClearGlobalShaderKeywords);
    SetBuiltinShaderLoader(&LoadBuiltinShaderResource);
    InstallGrabPassApplication();
    // Grab passes copy the current camera's target into the temporary pool's textures.
    GrabPass::SetServices(&GetCameraGrabServices());
    registrar.AtRemoval(
        []
        {
            GrabPass::Reset();
            GrabPass::SetServices(nullptr);
        });
    InstallShaderObjectStageHooks();
    registrar.AtRemoval([] { SetStageProgramHooks(StageProgramHooks()); });
    // Materials drawing with a shader that dies or changes its form take up the error shader or rebuild.
    InstallMaterialShaderHooks();
    registrar.AtRemoval(
        []
        {
            ShaderObjectHooks hooks = GetShaderObjectHooks();
            hooks.resetMaterialsUsingShader = nullptr;
            SetShaderObjectHooks(hooks);
        });
    registrar.AtRemoval([] { SetGrabPassFunction(nullptr); });
    registrar.AtRemoval([] { SetBuiltinShaderLoader(nullptr); });
    registrar.Set(startup.initializeShaderSystem, &InitializeShaderSystem);
    registrar.Set(startup.releaseShaderSystem, &ReleaseShaderSystem);
    registrar.Set(startup.preloadGraphicsSettingsShaders, &PreloadGraphicsSettingsShaders);
    registrar.Set(startup.setShaderTimeValues, &SetShaderTimeValues);
    InstallMaterialServices(registrar);
    InstallCameraFrameServices(registrar);
    SetShaderLevelTimeSource(&TimeSinceLevelLoad);
    registrar.AtRemoval([] { SetShaderLevelTimeSource(nullptr); });
}
