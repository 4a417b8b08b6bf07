// Camera rendering: one culled camera through its messages, the render set-up, the render loop of a
// perform function and what follows it, the camera's built-in shader values, clears and the sky,
// standalone renders and velocity; the GUI layer draws through its hook. Depth textures come from
// their own file; stacks, image filters, flares and command buffers have no code yet here.
#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraCommandBuffers.h"
#include "Runtime/Graphics/Camera/CameraGuard.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/Camera/CameraRenderState.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/FlareLayer.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Lighting/Shadows/ShadowMapCache.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"

namespace
{
// Set while scripts run inside the render: the hide-flag bit that keeps the camera out of their way.
const uint32_t kHideFlagWhileRendering = 0x40;

// The message carries no argument, so empty data is enough.
void SendCameraMessage(Camera& camera, const MessageDescriptor& message)
{
    MessageData data;
    camera.SendMessage(message, data);
}

// The pre-render message with the registry locked for scripts; the camera is hidden from them
// meanwhile unless it already was.
void SendPreRender(Camera& camera)
{
    // The registry may not exist; the unlock at the end tests the same pointer, so lock and unlock
    // stay paired.
    RendererRegistry* registry = GetRendererRegistry();
    if (registry != nullptr)
        registry->Lock(true);
    // The flags from before are kept to tell whether the bit was already set. Flags 0x01 become
    // 0x41 for the scripts and 0x01 again afterwards; flags 0x41 stay as they are.
    const uint32_t hideFlags = camera.GetHideFlags();
    camera.SetHideFlags(hideFlags | kHideFlagWhileRendering);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    SendCameraMessage(camera, kPreRenderMessage);
    // A script may have given the camera another target, so target and viewport are bound afresh
    // before the managed callback runs.
    if (camera.GetCurrentTargetTexture() != target)
        camera.SetViewportForRender();
    InvokeCameraManagedCallback(camera, kCameraManagedPreRender);
    // The flags are read again, so that other bits a script changed meanwhile survive and just
    // this one is removed.
    if ((hideFlags & kHideFlagWhileRendering) == 0)
        camera.SetHideFlags(camera.GetHideFlags() & ~kHideFlagWhileRendering);
    if (registry != nullptr)
        registry->Lock(false);
}

// What follows the loop for an explicit render or an enabled camera: the flare layer's lens flares,
// the caller's callback, then every render-object listener.
void RenderFlaresAndObjects(Camera& camera, Camera::AfterFlaresCallback afterFlares, void* afterFlaresData)
{
    RenderCameraFlareLayer(camera, camera.GetWorldToCameraMatrix());
    if (afterFlares != nullptr)
        afterFlares(camera, afterFlaresData);
    if (RenderManager* manager = GetRenderManager())
        manager->CallRenderObjectListeners();
}

void SendPostRender(Camera& camera, uint32_t renderFlags)
{
    // A replacement render sends no post-render message, just as Render sends no pre-render one
    // for it. The winding reset below applies to both kinds.
    if ((renderFlags & Camera::kRenderFlagReplacementShader) == 0)
    {
        SendCameraMessage(camera, kPostRenderMessage);
        InvokeCameraManagedCallback(camera, kCameraManagedPostRender);
    }
    if (IsGfxDevicePresent())
        GetGfxDevice().SetUserInvertWinding(false);
}

// The six planes of a world-to-clip matrix, in the order left, right, bottom, top, near, far.
void WriteClipPlanes(GfxDevice& device, const Matrix4x4f& worldToClip)
{
    static const char* const kNames[6] = {"orvix_CameraWorldClipPlanes0", "orvix_CameraWorldClipPlanes1",
                                          "orvix_CameraWorldClipPlanes2", "orvix_CameraWorldClipPlanes3",
                                          "orvix_CameraWorldClipPlanes4", "orvix_CameraWorldClipPlanes5"};
    Plane planes[6];
    // Each plane goes out as its normal in x, y, z and its distance in w.
    ExtractProjectionPlanes(worldToClip, planes);
    for (int i = 0; i < 6; ++i)
        WriteBuiltinVector(
            device, kNames[i],
            Vector4f(planes[i].m_Normal.x, planes[i].m_Normal.y, planes[i].m_Normal.z, planes[i].m_Distance));
}
} // namespace

// Built on the first call and returned by mutable reference, so callers can set hooks in place.
CameraRenderHooks& GetCameraRenderHooks()
{
    static CameraRenderHooks s_Hooks;
    return s_Hooks;
}

void InvokeCameraManagedCallback(Camera& camera, int32_t kind)
{
    if (GetCameraRenderHooks().invokeManagedCallback != nullptr)
        GetCameraRenderHooks().invokeManagedCallback(camera, kind);
}

ColorRGBA GetCameraClearColor(const ColorRGBA& background, bool linearColorSpace)
{
    // In linear space the red, green and blue values are decoded from gamma; alpha is coverage,
    // not a colour, and passes unchanged.
    if (!linearColorSpace)
        return background;
    return ColorRGBA(GammaToLinearSpaceForDecode(background.r), GammaToLinearSpaceForDecode(background.g),
                     GammaToLinearSpaceForDecode(background.b), background.a);
}

void Camera::DefaultPerformRenderFunction::operator()(Camera* camera, int32_t renderingPath, CullResults* results) const
{
    if (camera == nullptr || results == nullptr)
        return;
    // The filter lists also hold the render loop context that BeforeRenderLoop made, so this must
    // run inside Camera::Render.
    RenderSceneLoop(camera->GetImageFilterLists(), renderingPath, *results, camera->GetShadowMapCache(), 0);
}

const Camera::DefaultPerformRenderFunction& Camera::DefaultPerformRenderFunction::Instance()
{
    // The functor has no state of its own, so one instance can serve every default render.
    static const DefaultPerformRenderFunction s_Instance;
    return s_Instance;
}

// Draws one camera from culling results made beforehand. The order is: scripts, target, node
// queue, camera state, render loop context, depth textures, loop, post-render message, then
// flares, image effects and GUI, and last the release of what the frame used. Each step relies on
// the ones before it, so moving one needs care.
void Camera::Render(CullResults& results, PassContext& passContext, uint32_t renderFlags,
                    const PerformRenderFunction& perform, AfterFlaresCallback afterFlares, void* afterFlaresData)
{
    if (!IsValidToRender() || !results.m_IsValid)
        return;
    // Tested before the guard is made: a nested call that made one would clear the outer render's
    // flag when it returned.
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the "
                            "camera (Camera.CopyFrom) if you wish to do this.",
                            GetInstanceID());
        return;
    }
    // StandaloneRender begins its frame before it calls this, so the test leaves that frame alone.
    if (IsGfxDevicePresent() && !GetGfxDevice().IsInsideFrame())
        GetGfxDevice().BeginFrame();
    // Lives to the end of the function, so the early return after the pre-render scripts clears
    // the flag too.
    CameraRenderingGuard guard(*this);
    GetGlobalCallbackRegistry().beforeCameraRender.Invoke(*this);

    if ((renderFlags & kRenderFlagReplacementShader) == 0)
        SendPreRender(*this);
    // The scripts just run can have changed the camera, so the test made on entry no longer holds.
    if (!IsValidToRender())
    {
        WarningStringObject("After executing OnPreRender callback Camera is no longer valid to render.",
                            GetInstanceID());
        return;
    }

    // Those scripts can also have changed renderers, so their state is brought up to date before
    // the queue is built.
    RefreshRendererStateForFrame();
    // Inside a stack the stack decides where the camera draws.
    if (CameraStackRenderingState* stack = GetCurrentCameraStack())
    {
        stack->SetCurrentCamera(this);
        m_CurrentTargetTexture = stack->GetTargetTexture();
    }
    else
        m_CurrentTargetTexture = GetTargetTexture();
    // Built before the context and the depth passes, which both take their shared data from it.
    results.BuildRenderNodeQueue();
    // Comes after the target is chosen, because a viewport set through the flags depends on
    // m_CurrentTargetTexture.
    ApplyRenderState(passContext, GetRenderState(), renderFlags);

    // The render loop ends with the post-render message; the render-object listeners hear of the
    // render after it, and the final image effects run last.
    BeforeRenderLoop(results);
    GetCameraRenderHooks().beforeRenderLoops.Invoke(*this, results);
    UpdateDepthTextures(results, passContext, renderFlags);
    // The depth passes leave their own texture bound. Adding kRenderFlagSetViewport makes
    // SetViewportForRender bind the camera's target again before the loop draws.
    if (m_DepthTexture != nullptr || m_DepthNormalsTexture != nullptr)
        ApplyRenderState(passContext, GetRenderState(), renderFlags | kRenderFlagSetViewport);
    perform(this, results.m_RenderingPath, &results);
    GetCameraRenderHooks().afterRenderLoops.Invoke(*this, results);
    SendPostRender(*this, renderFlags);
    // A disabled camera still gets the steps below when rendered explicitly, which is how
    // StandaloneRender calls this.
    const bool drawsAfterLoop = (renderFlags & kRenderFlagExplicit) != 0 || GetEnabled();
    if (drawsAfterLoop)
    {
        // With a replacement shader neither the flares nor the caller's callback nor the
        // render-object listeners run.
        if (results.m_ReplacementShader == nullptr)
            RenderFlaresAndObjects(*this, afterFlares, afterFlaresData);
        RenderImageEffectsForLoop(*m_ImageFilters, false);
        if ((renderFlags & kRenderFlagReplacementShader) == 0 && GetCameraRenderHooks().renderGUILayer != nullptr)
            GetCameraRenderHooks().renderGUILayer(*this);
    }

    // Drops a stack's or another temporary target, unless the camera was told to keep it.
    if (!m_KeepTarget)
        m_CurrentTargetTexture = GetTargetTexture();
    results.Cleanup();
    // The depth textures go back to the pool only now, since image effects and the GUI may still
    // sample them.
    ReleaseFrameResources(&results);
}

// Gathers the matrices by value, so that later changes to the camera do not alter a state already
// taken.
CameraRenderState Camera::GetRenderState() const
{
    CameraRenderState state;
    state.worldToCamera = GetWorldToCameraMatrix();
    state.projection = GetProjectionMatrix();
    state.position = GetCameraToWorldMatrix().GetPosition();
    return state;
}

void Camera::SetupRenderState(PassContext& passContext, uint32_t renderFlags)
{
    ApplyRenderState(passContext, GetRenderState(), renderFlags);
}

void Camera::ApplyRenderState(PassContext&, const CameraRenderState& state, uint32_t renderFlags)
{
    // No render texture reports a floating-point format to the camera yet.
    m_TargetIsHDR = false;
    // Without a device just the HDR flag above is updated.
    if (!IsGfxDevicePresent())
        return;
    // Optional because this also binds the camera's target; passes that draw into a texture of
    // their own leave the flag out.
    if ((renderFlags & kRenderFlagSetViewport) != 0)
        SetViewportForRender();
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(state.projection);
    device.SetViewMatrix(state.worldToCamera);

    // The camera's built-in values.
    WriteBuiltinVector(device, "_WorldSpaceCameraPos",
                       Vector4f(state.position.x, state.position.y, state.position.z, 0));
    // The shader-facing camera space looks along positive z. A point at (1, 2, -5) in the camera's
    // view space becomes (1, 2, 5) here.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f view = flipZ * state.worldToCamera;
    Matrix4x4f viewInverse;
    view.InvertAffine(viewInverse);
    WriteBuiltinMatrix(device, "orvix_WorldToCamera", view);
    WriteBuiltinMatrix(device, "orvix_CameraToWorld", viewInverse);
    // The planes use the matrix without the z flip, the one that matches the projection.
    WriteClipPlanes(device, state.projection * state.worldToCamera);

    const float n = GetProjectionNear(), f = GetProjectionFar();
    // A far distance of 0 gives 1 instead of a division by zero.
    const float invFar = f != 0.0f ? 1.0f / f : 1.0f;
    const bool invert = device.GetBuiltinState().invertProjection != 0;
    // With near 0.3, far 1000 and no inverted projection this is (1, 0.3, 1000, 0.001); x turns to
    // -1 when the device flips the projection.
    WriteBuiltinVector(device, "_ProjectionParams", Vector4f(invert ? -1.0f : 1.0f, n, f, invFar));
    const Rectf pixels = GetPixelRect();
    // The last two values are one plus the size of a pixel: 1920 x 1080 gives about 1.00052 and
    // 1.00093.
    WriteBuiltinVector(device, "_ScreenParams",
                       Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));
    // The ratio of far to near; for near 0.5 and far 100 it is 200. A near of 0 counts as 1.
    const float r = f * (n != 0.0f ? 1.0f / n : 1.0f);
    // Chosen so that 1 / (x * depth + y) is the distance as a fraction of far. With a ratio of 200
    // and far 100, plain depth gives (-199, 200, -1.99, 2), where depth 1 yields 1 and depth 0
    // yields 1/200. Reversed depth gives (199, 1, 1.99, 0.01), where depth 0 yields 1 and depth 1
    // yields 1/200.
    const Vector4f zBuffer = GetGraphicsCaps().usesReverseZ ? Vector4f(r - 1.0f, r + (1.0f - r), -(1.0f - r) * invFar,
                                                                       r * invFar + (1.0f - r) * invFar)
                                                            : Vector4f(1.0f - r, r, (1.0f - r) * invFar, r * invFar);
    WriteBuiltinVector(device, "_ZBufferParams", zBuffer);
    const Matrix4x4f& p = state.projection;
    // A bottom row of (0, 0, 0, 1) means no perspective divide. The matrix is tested rather than
    // the camera's setting, so a custom projection is classed by what it does.
    const bool orthographicProjection = p[3] == 0.0f && p[7] == 0.0f && p[11] == 0.0f && p[15] == 1.0f;
    // Half width and half height of the orthographic view: size 5 and aspect 1.6 give 8 and 5.
    WriteBuiltinVector(
        device, "orvix_OrthoParams",
        Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographicProjection ? 1.0f : 0.0f));
    Matrix4x4f inverseProjection;
    p.Invert(inverseProjection);
    WriteBuiltinMatrix(device, "orvix_CameraProjection", p);
    WriteBuiltinMatrix(device, "orvix_CameraInvProjection", inverseProjection);
    // Set once all values are written, to mark the built-in state as changed.
    device.GetBuiltinState().builtinsDirty = 1;
}

void Camera::SetViewportForRender()
{
    // A target that cannot be created is dropped, and the camera then draws without a render
    // texture, using its pixel rectangle.
    if (m_CurrentTargetTexture != nullptr && !m_CurrentTargetTexture->EnsureCreated())
        m_CurrentTargetTexture = nullptr;
    // The target is bound before the viewport, because the rectangle set next is meant for this
    // target.
    ActivateTargetBuffers();
    if (IsGfxDevicePresent())
        GetGfxDevice().SetViewport(
            RectRoundToInt(m_CurrentTargetTexture == nullptr ? GetPixelRect() : GetRenderRectInTarget()));
}

Rectf Camera::GetRenderRectInTarget() const
{
    RenderTexture* target = m_CurrentTargetTexture;
    // A target other than the camera's own is filled whole, unless it is created and the camera
    // keeps its target. The camera's own target uses the pixel rectangle, so a camera covering
    // half of it stays in that half.
    if (target != nullptr && target != GetTargetTexture() && (!target->IsCreated() || !m_KeepTarget))
        return Rectf(0.0f, 0.0f, float(target->GetDataWidth()), float(target->GetDataHeight()));
    return GetPixelRect();
}

Material* Camera::GetSkyboxMaterial() const
{
    return GetCameraSkyboxMaterial(GetGameObjectPtr());
}

void Camera::Clear(bool colorOnly)
{
    // With a sky to draw, the sky gives the colour: only depth and stencil are cleared, unless the
    // device asks for the colour as well (to transparent black).
    Material* sky = m_ClearFlags == kClearSkybox ? GetSkyboxMaterial() : nullptr;
    uint32_t flags;
    switch (m_ClearFlags)
    {
    case kClearSkybox:
        // Without a sky material this clears the colour as well, as a solid colour clear does.
        flags = sky != nullptr && !GetGraphicsCaps().clearColorUnderSkybox
                    ? kClearTargetDepth | kClearTargetStencil
                    : kClearTargetColor | kClearTargetDepth | kClearTargetStencil;
        break;
    case kClearSolidColor:
        flags = kClearTargetColor | kClearTargetDepth | kClearTargetStencil;
        break;
    case kClearDepthOnly:
        flags = kClearTargetDepth | kClearTargetStencil;
        break;
    // Any other clear mode leaves the target as it is.
    default:
        return;
    }
    // With depth-only clearing this leaves 0, so a colour-only request then clears nothing.
    if (colorOnly)
        flags &= kClearTargetColor;
    if (flags == 0 || !IsGfxDevicePresent())
        return;
    const ColorRGBA background = sky != nullptr ? ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f) : m_BackGroundColor;
    // Colour space 1 is treated as linear, so the background is decoded to match what shaders
    // write.
    const ColorRGBA color = GetCameraClearColor(background, TextureHookActiveColorSpace() == 1);
    PassContext* passContext = GetGlobalPassContext();
    GfxDevice& device = GetGfxDevice();
    // The scissor confines the clear to the camera's part of the target; without it, cameras
    // sharing a target would wipe each other's areas.
    device.SetScissorRect(RectRoundToInt(GetRenderRectInTarget()));
    if (passContext != nullptr)
        ClearRenderTarget(flags, color, 0, *passContext, 1.0f);
    // The scissor is left off, whatever it was before the clear.
    device.DisableScissor();
}

void Camera::RenderSkybox()
{
    // The command buffers around the sky have no code yet.
    if (m_ClearFlags != kClearSkybox)
        return;
    // With no sky material nothing is drawn, and the background colour from Clear remains. The
    // leading :: calls the free function instead of this method.
    if (Material* sky = GetSkyboxMaterial())
        ::RenderSkybox(sky, *this);
}

void Camera::UpdateVelocity()
{
    const Vector3f position = GetPosition();
    const float delta =
        GetCameraRenderHooks().frameDeltaTime != nullptr ? GetCameraRenderHooks().frameDeltaTime() : 0.0f;
    // Moving 0.5 units in 0.02 seconds gives a speed of 25 units a second. With no elapsed time,
    // or no hook to tell it, the old velocity stays and a division by zero is avoided.
    if (delta > 0.0f)
        m_Velocity = (position - m_LastPosition) * (1.0f / delta);
    // Updated even when the velocity is not, so the next difference starts from here.
    m_LastPosition = position;
}

// Has to run before UpdateDepthTextures and the loop: both look for the shared data in the context
// made here.
void Camera::BeforeRenderLoop(CullResults& results)
{
    // No camera stack draws into an intermediate target here, so there is no content to bring in.
    CreateRenderLoopContext(*this, results.BuildRenderNodeQueue(), *m_ImageFilters);
}

void Camera::ReleaseFrameResources(CullResults*)
{
    ReleaseCameraCommandBufferFrameResources(GetInstanceID());
    ReleaseDepthTextures();
    ReleaseRenderLoopContext(*m_ImageFilters);
    // With stereo enabled the shadow maps are kept beyond this render.
    if (!IsStereoEnabled() && m_ShadowMapCache != nullptr)
        m_ShadowMapCache->Clear();
}

bool Camera::StandaloneRender(uint32_t renderFlags, Shader* replacementShader, const core::string& replacementTag,
                              const PerformRenderFunction& perform)
{
    // A nested call on the same camera returns false at once. The flag covers culling as well as
    // drawing and is cleared by hand at the end, so a new early return in between must clear it
    // too.
    if (m_IsStandaloneRendering)
        return false;
    m_IsStandaloneRendering = true;
    RefreshRendererStateForFrame();
    if (m_CameraType != 4)
        GetGlobalCallbackRegistry().beforeStandaloneRender.Invoke(*this);
    CameraRenderOldState saved;
    PassContext* passContext = GetGlobalPassContext();
    // Restoring needs the pass context, so without one nothing is saved either.
    const bool restore = (renderFlags & kRenderFlagStandaloneNoRestore) == 0 && passContext != nullptr;
    if (restore)
        SaveRenderState(saved, *passContext);
    // An aspect not set explicitly is worked out again before culling, since the projection
    // depends on it.
    if (m_ImplicitAspect)
        ResetAspect();
    bool rendered = false;
    const bool device = IsGfxDevicePresent();
    // Remembered so that EndFrame closes just a frame begun here and leaves a caller's frame open.
    const bool beganFrame = device && !GetGfxDevice().IsInsideFrame();
    if (beganFrame)
        GetGfxDevice().BeginFrame();
    if (device && GetGfxDevice().IsValidState() && passContext != nullptr)
    {
        UpdateVelocity();
        // Owned by this function: made for this one render and destroyed after it.
        CullResults* results = CreateCameraCullResults();
        // Must come before Render, which returns at once for results that are not valid.
        CullForStandaloneRender(replacementShader, replacementTag, *results);
        uint32_t flags = renderFlags | kRenderFlagExplicit;
        // The flag keeps the pre-render and post-render messages and the GUI layer out of a
        // replacement render.
        if (replacementShader != nullptr)
            flags |= kRenderFlagReplacementShader;
        Render(*results, *passContext, flags, perform);
        if (CameraDataMap* cameraData = GetCameraDataMap())
            cameraData->Resize(GetInstanceID(), 0);
        DestroyCameraCullResults(results);
        // Means that Render was called; it is true even if Render itself turned the camera away.
        rendered = true;
    }
    // Restored while the frame is still open, because this sets device state.
    if (restore)
        RestoreRenderState(saved, *passContext);
    if (beganFrame)
        GetGfxDevice().EndFrame();
    m_IsStandaloneRendering = false;
    return rendered;
}

bool Camera::StandaloneRenderDefault(uint32_t renderFlags, Shader* replacementShader,
                                     const core::string& replacementTag)
{
    return StandaloneRender(renderFlags, replacementShader, replacementTag, DefaultPerformRenderFunction::Instance());
}

void Camera::SaveRenderState(CameraRenderOldState& state, PassContext&) const
{
    // The current camera is recorded by ID and brought back through the manager, not held as a
    // pointer across the render.
    if (RenderManager* manager = GetRenderManager())
    {
        state.currentCamera = manager->GetCurrentCameraID();
        state.currentStack = manager->GetCurrentStackState();
    }
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    state.viewport = device.GetViewport();
    state.scissorEnabled = device.IsScissorEnabled();
    state.scissor = device.GetScissorRect();
    state.world = device.GetWorldMatrix();
    state.view = device.GetViewMatrix();
    state.projection = device.GetProjectionMatrix();
}

void Camera::RestoreRenderState(const CameraRenderOldState& state, PassContext& passContext)
{
    if (RenderManager* manager = GetRenderManager())
    {
        manager->SetCurrentCamera(state.currentCamera, state.currentStack);
        // Gives the earlier camera its built-in shader values back, which this render has
        // overwritten. It also sets the device's view and projection, so the saved matrices must
        // be written after it.
        if (Camera* current = manager->GetCurrentCamera())
            current->ApplyRenderState(passContext, current->GetRenderState(), 0);
    }
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(state.viewport);
    // The saved rectangle matters just when the scissor was on; otherwise switching it off is
    // enough.
    if (state.scissorEnabled)
        device.SetScissorRect(state.scissor);
    else
        device.DisableScissor();
    // Written last so that the exact saved matrices win over those the earlier camera's state has
    // just set.
    device.SetProjectionMatrix(state.projection);
    device.SetViewMatrix(state.view);
    device.SetWorldMatrix(state.world);
}

bool Camera::AreShadowsEnabled() const
{
    // No light casts shadows yet.
    return false;
}
