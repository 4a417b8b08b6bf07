// Fills the player's frame, start-up, texture and pipeline services that belong to render textures
// and the settings they read.
#include "Classes/Orvix/RenderTextureServices.h"

#include <algorithm>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

namespace
{
// Free temporaries not asked for during this many frames are destroyed.
const int kTemporaryMaximumAge = 15;

// The current level's streamed-upload values, taken once a frame by the loop's settings step so
// that every upload of the frame sees the same ones.
int s_UploadTimeSlice = 2;
int s_UploadBufferSize = 4;

void ApplyAsyncUploadSettings()
{
    const QualitySettings* quality = TryGetQualitySettings();
    if (quality == nullptr || quality->m_QualitySettings.empty())
        return;
    s_UploadTimeSlice = quality->GetCurrent().asyncUploadTimeSlice;
    s_UploadBufferSize = quality->GetCurrent().asyncUploadBufferSize;
}

int32_t ReleaseUnusedTemporaries()
{
    if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
        pool->ReleaseUnused(kTemporaryMaximumAge);
    return 0;
}

// A scene load ends with every free temporary gone.
void ReleaseFreeTemporariesAfterLoad()
{
    if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
        pool->ReleaseUnused(0);
}

void DestroyTemporaryPool()
{
    if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
        pool->DestroyAll();
    TemporaryRenderTexturePool::Destroy();
}

void ReleaseAllTemporaries()
{
    if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
        pool->DestroyAll();
}

// The tier settings in use are the ones of the device's shader tier; a tier outside the three the
// settings keep is brought to the nearest, so that every reader indexes a stored record.
void ApplyGraphicsTierSettings()
{
    if (TryGetGraphicsSettings() == nullptr)
        return;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.activeTier = std::clamp(caps.activeTier, int32_t(0), int32_t(GraphicsSettings::kTierCount - 1));
}

float CurrentShadowDistance()
{
    const QualitySettings* quality = TryGetQualitySettings();
    return quality != nullptr && !quality->m_QualitySettings.empty() ? quality->GetCurrentShadowDistance() : 0.0f;
}

void ReleasePipelineTemporary(void* texture)
{
    if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
        pool->Release(static_cast<RenderTexture*>(texture));
}
} // namespace

void InstallRenderTextureServices(ModuleRegistrar& registrar)
{
    PlayerFrameServices& frame = GetPlayerFrameServices();
    registrar.Set(frame.releaseUnusedTemporaries, &ReleaseUnusedTemporaries);
    registrar.Set(frame.applyAsyncUploadSettings, &ApplyAsyncUploadSettings);

    PlayerStartupServices& startup = GetPlayerStartupServices();
    registrar.Set(startup.createTemporaryRenderTexturePool, [] { TemporaryRenderTexturePool::Create(); });
    registrar.Set(startup.destroyTemporaryRenderTexturePool, &DestroyTemporaryPool);
    registrar.Set(startup.releaseAllTemporaryRenderTextures, &ReleaseAllTemporaries);
    registrar.Set(startup.applyGraphicsTierSettings, &ApplyGraphicsTierSettings);

    TextureHooks& texture = GetTextureHooks();
    registrar.Set(texture.asyncUploadTimeSlice, [] { return s_UploadTimeSlice; });
    registrar.Set(texture.asyncUploadBufferSize, [] { return s_UploadBufferSize; });

    RenderPipelineBridge& bridge = GetRenderPipelineBridge();
    registrar.Set(bridge.currentShadowDistance, &CurrentShadowDistance);
    registrar.Set(bridge.releaseTemporaryTexture, &ReleasePipelineTemporary);

    GetGlobalCallbackRegistry().levelLoaded.Register(&ReleaseFreeTemporariesAfterLoad);
    registrar.AtRemoval(
        []
        {
            GetGlobalCallbackRegistry().levelLoaded.Unregister(&ReleaseFreeTemporariesAfterLoad);
            s_UploadTimeSlice = 2;
            s_UploadBufferSize = 4;
        });
}
