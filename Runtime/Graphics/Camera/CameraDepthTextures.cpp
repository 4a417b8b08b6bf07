// A camera's depth and depth-normals textures: which of them one render needs, each drawn into a
// pool temporary by its pass between its camera events and published to shaders, and their
// release when the render ends; the soft-particles keyword follows the same decision.
#include "Runtime/Graphics/Camera/CameraDepthTextures.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DepthReplacementPass.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

namespace
{
// Decides per render whether a camera needs its depth or depth-normals texture, and fills them.
// UpdateDepthTextures combines the camera's own mode, the rendering path and the installed hooks
// in a local mask, then calls RenderDepthTexture and RenderDepthNormalsTexture. Those leave their
// results in m_DepthTexture and m_DepthNormalsTexture, where null means not drawn. Both draw from
// the data built from the culling results, so culling has to come first. ReleaseDepthTextures
// gives both back to the pool at the end. The hooks are one process-wide set.
CameraDepthTextureHooks s_Hooks;

enum
{
    // Built-in shader settings by the renderers' numbering.
    kScreenSpaceShadowsSetting = 3,
    kDepthNormalsSetting = 4,
    // The OpenGL ES devices, which lose the camera's target while drawing into the textures.
    kRendererGLES20 = 8,
    kRendererGLES3x = 11,
    kRendererGLES31 = 17,
};

// An unset hook counts as no, so the callers need no null test of their own.
bool Ask(bool (*hook)())
{
    return hook != nullptr && hook();
}

// Null means that no settings are loaded or that this one is absent. The callers read that
// differently: BuiltinShader takes it as off, the screen-space shadows test takes it as on.
const BuiltinShaderSettings* BuiltinSetting(int kind)
{
    GraphicsSettings* settings = TryGetGraphicsSettings();
    return settings != nullptr ? settings->GetBuiltinShaderSettings(kind) : nullptr;
}

// The setting's shader when the setting is on and the shader exists.
Shader* BuiltinShader(int kind)
{
    const BuiltinShaderSettings* setting = BuiltinSetting(kind);
    if (setting == nullptr || setting->m_Mode == 0)
        return nullptr;
    return setting->m_Shader;
}

bool SoftParticlesOn(const Camera& camera)
{
    // An orthographic camera gets no soft particles, whatever the quality level says.
    if (camera.GetOrthographic())
        return false;
    const QualitySettings* quality = TryGetQualitySettings();
    // The list of levels is tested before GetCurrent, which needs a level to return.
    return quality != nullptr && !quality->m_QualitySettings.empty() && quality->GetCurrent().softParticles;
}

// A replacement shader whose active sub-shader casts no shadows needs no depth for them.
bool ReplacementAllowsScreenSpaceShadows(const CullResults& results)
{
    // No replacement shader means an ordinary render, which may have the shadows.
    if (results.m_ReplacementShader == nullptr)
        return true;
    const RuntimeShader* runtime = results.m_ReplacementShader->GetRuntimeShader();
    const RuntimeSubShader* active = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // A replacement shader without a runtime shader or an active sub-shader answers no, so it adds
    // no depth pass.
    return active != nullptr && active->CastsShadows();
}

void PublishTexture(PassContext& passContext, const char* name, const char* lastName, RenderTexture* texture)
{
    // Both names get the same texture, so a shader can read either.
    for (const char* property : {name, lastName})
    {
        FastTexturePropertyName names(GetPropertyNameID(property));
        passContext.GetProperties().SetTexture(names, texture);
    }
}

void FireEvent(Camera& camera, int event, RenderNodeQueue& queue)
{
    if (GetSceneRenderLoopSteps().fireCameraEvent != nullptr)
        GetSceneRenderLoopSteps().fireCameraEvent(camera, event, queue);
}

// A pool temporary of the camera's size in the format, named, point-filtered and made the target.
RenderTexture* TakeDepthTarget(int colorFormat, const char* name)
{
    // Null when the pool has nothing to give; callers must then leave before clearing or drawing,
    // since the previous target is still bound.
    RenderTexture* texture = GetTemporaryRenderTexturePool().GetTemporary(-1, -1, 2, colorFormat, 0, 0, 1, 0u);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    // From here on draws land in this texture. The camera's own target is not put back here:
    // Camera::Render does that by applying its state again with the viewport flag.
    RenderTexture::ActivateAsTarget(texture);
    return texture;
}

// Takes the pointer by reference and nulls it, so a second release of the same member does nothing
// and no texture goes back to the pool twice.
void ReleaseToPool(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    GetTemporaryRenderTexturePool().Release(texture);
    texture = nullptr;
}

// The render's own data: the render loop context's when the render made one (the same the
// results built), else the results'.
CullResultsSharedData* SharedDataOf(Camera& camera, CullResults& results)
{
    const RenderLoopContext* context = camera.GetImageFilterLists().m_Context;
    if (context != nullptr && context->m_SharedData != nullptr)
        return context->m_SharedData;
    // The queue is built as the last resort, when neither the context nor the results hold shared
    // data yet.
    return results.GetSharedData() != nullptr ? results.GetSharedData() : results.BuildRenderNodeQueue();
}
} // namespace

const CameraDepthTextureHooks& GetCameraDepthTextureHooks()
{
    return s_Hooks;
}

CameraDepthTextureHooks SetCameraDepthTextureHooks(const CameraDepthTextureHooks& hooks)
{
    const CameraDepthTextureHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

bool DeferredPathSuppliesDepthTexture()
{
    return Ask(s_Hooks.deferredSuppliesDepthTexture);
}

void Camera::UpdateDepthTextures(CullResults& results, PassContext& passContext, uint32_t renderFlags)
{
    // Turned off before any decision, so that a keyword left on by an earlier render does not
    // survive the early return below.
    passContext.keywords.Disable(kSoftParticlesKeyword);
    const bool softParticles = SoftParticlesOn(*this);
    // Works on a copy: the bits added for shadows or deferred paths hold for this render and do
    // not stick to the camera.
    int32_t mode = m_DepthTextureMode;
    const int32_t path = GetRenderingPath();
    const bool deferred = path == kRenderPathLegacyDeferredLighting || path == kRenderPathDeferredShading;
    const bool deferredSupplies = DeferredPathSuppliesDepthTexture();

    if (deferred)
    {
        // On a deferred path soft particles can be turned on at once, because depth comes either
        // from the path itself or from the bit added next.
        if (softParticles)
            passContext.keywords.Enable(kSoftParticlesKeyword);
        if (!deferredSupplies)
            mode |= kDepthTextureDepth;
    }
    else if (ReplacementAllowsScreenSpaceShadows(results))
    {
        // A missing setting counts as on; a present one with mode 0 turns the shadows off.
        const BuiltinShaderSettings* screenSpace = BuiltinSetting(kScreenSpaceShadowsSetting);
        const bool settingOn = screenSpace == nullptr || screenSpace->m_Mode != 0;
        // The light hook takes the results and so cannot go through Ask; its null test must stay
        // ahead of the call.
        if (Ask(s_Hooks.tierWantsScreenSpaceShadows) && settingOn && s_Hooks.hasVisibleShadowedLight != nullptr &&
            s_Hooks.hasVisibleShadowedLight(results) && Ask(s_Hooks.areShadowsAllowed))
            mode |= kDepthTextureDepth;
    }
    // The path's own depth buffer replaces the pass. With a deferred path that supplies depth and
    // a mode of just kDepthTextureDepth, the mask drops to 0 here and the function returns below
    // with the soft-particles keyword already set.
    if ((mode & kDepthTextureDepth) != 0 && deferred && deferredSupplies)
        mode &= ~kDepthTextureDepth;
    if (deferred)
        mode &= ~kDepthTextureDepthNormals;

    // Other mode bits are dropped so that a mode holding nothing but those becomes 0 and draws
    // nothing.
    mode &= kDepthTextureDepth | kDepthTextureDepthNormals;
    // The depth format is required even when just the depth-normals texture is wanted.
    if (mode == 0 || GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] == 0 || !IsValidToRender())
        return;
    // On the other paths the keyword depends on the depth bit: soft particles alone do not cause a
    // depth pass.
    if ((mode & kDepthTextureDepth) != 0 && softParticles)
        passContext.keywords.Enable(kSoftParticlesKeyword);

    if ((mode & kDepthTextureDepth) != 0)
        RenderDepthTexture(results, passContext, renderFlags);
    if ((mode & kDepthTextureDepthNormals) != 0)
        RenderDepthNormalsTexture(results, passContext, renderFlags);

    // On these devices the camera's target is bound again at once, before the caller goes on.
    if (IsGfxDevicePresent())
    {
        const int renderer = GetGfxDevice().GetRenderer();
        if (renderer == kRendererGLES20 || renderer == kRendererGLES3x || renderer == kRendererGLES31)
            RenderTexture::ActivateAsTarget(m_CurrentTargetTexture, 0, -1, 0);
    }
}

void Camera::RenderDepthTexture(CullResults& results, PassContext& passContext, uint32_t renderFlags)
{
    (void)renderFlags; // the stereo targets it would set up need a stereo camera
    // Releasing first returns a texture left from an earlier call and leaves the member null on
    // each early return below.
    ReleaseToPool(m_DepthTexture);
    if (!IsGfxDevicePresent())
        return;
    m_DepthTexture = TakeDepthTarget(kRTFormatDepth, "Camera DepthTexture");
    if (m_DepthTexture == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // TakeDepthTarget does not clear, so the whole target is cleared before anything is drawn into
    // it.
    device.Clear(kClearTargetColor | kClearTargetDepth | kClearTargetStencil, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f,
                 0);
    // The flags are 0 on purpose: kRenderFlagSetViewport would run SetViewportForRender, which
    // binds the camera's own target and takes the depth texture away.
    ApplyRenderState(passContext, GetRenderState(), 0);
    RenderNodeQueue scratch(kMemTempAlloc);
    FireEvent(*this, kCameraEventBeforeDepthTexture, scratch);
    // The shader and tag are those of the cull; in an ordinary render the shader is null.
    ReplacementShaderInfo replacement;
    replacement.shader = results.m_ReplacementShader;
    replacement.tagID = results.m_ReplacementTagID;
    // Without shared data nothing is drawn, but the cleared texture is still published.
    if (CullResultsSharedData* shared = SharedDataOf(*this, results))
        RenderSceneDepthPass(*shared, replacement, 0, passContext);
    device.SetUserInvertWinding(false);
    // Published before the after event, so that whatever runs at that event can already sample it.
    PublishTexture(passContext, "_CameraDepthTexture", "_LastCameraDepthTexture", m_DepthTexture);
    FireEvent(*this, kCameraEventAfterDepthTexture, scratch);
}

void Camera::RenderDepthNormalsTexture(CullResults& results, PassContext& passContext, uint32_t renderFlags)
{
    (void)renderFlags;
    // Comes before the shader lookup, so that a missing or disabled shader leaves the member null
    // rather than holding an old texture.
    ReleaseToPool(m_DepthNormalsTexture);
    Shader* shader = BuiltinShader(kDepthNormalsSetting);
    if (shader == nullptr || !IsGfxDevicePresent())
        return;
    m_DepthNormalsTexture = TakeDepthTarget(0, "Camera DepthNormalsTexture");
    if (m_DepthNormalsTexture == nullptr)
        return;
    ClearRenderTarget(kClearTargetColor | kClearTargetDepth | kClearTargetStencil, ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f), 0,
                      passContext, 1.0f);
    ApplyRenderState(passContext, GetRenderState(), 0);
    RenderNodeQueue scratch(kMemTempAlloc);
    FireEvent(*this, kCameraEventBeforeDepthNormalsTexture, scratch);
    // Draws with the built-in shader, matched by the "RenderType" tag; unlike the depth pass, it
    // does not look at the replacement shader in the results.
    if (CullResultsSharedData* shared = SharedDataOf(*this, results))
        RenderSceneShaderReplacement(*shared, shader, "RenderType", passContext);
    GetGfxDevice().SetUserInvertWinding(false);
    PublishTexture(passContext, "_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture", m_DepthNormalsTexture);
    FireEvent(*this, kCameraEventAfterDepthNormalsTexture, scratch);
}

void Camera::ReleaseDepthTextures()
{
    // Either member may be null here, as when no pass ran; ReleaseToPool skips it.
    ReleaseToPool(m_DepthTexture);
    ReleaseToPool(m_DepthNormalsTexture);
}
