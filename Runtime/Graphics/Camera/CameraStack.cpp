// Camera stacks: their grouping by target description, the target kind of a stack, its
// intermediate texture and temporary built-in textures, the one-camera stack of a standalone
// render, and the render manager's stack hooks.
#include "Runtime/Graphics/Camera/CameraStack.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// The intermediate texture's creation flags: generated mips, sRGB and a projection flip allowed.
const uint32_t kIntermediateFlags = 134;

// A null answer does not drop the ID from its stack: BuildCameraStacks still counts it into a
// group but lets it choose neither target nor flags.
Camera* ResolveStackCamera(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}

bool IsStackCameraEnabled(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    return camera.GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

// The clamp keeps an out-of-range tier inside the array: with three tiers, -1 would read entry 0
// and 5 would read entry 2. The pointer leads into the settings object, so it is fetched anew for
// each use rather than kept.
const TierGraphicsSettings* ActiveTierSettings()
{
    const GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const int tier = std::clamp(int(GetGraphicsCaps().activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
    return &settings->m_TierSettings[tier];
}

// Missing graphics settings count as a tier without HDR.
bool TierAllowsHDR()
{
    const TierGraphicsSettings* tier = ActiveTierSettings();
    return tier != nullptr && tier->useHDR;
}

} // namespace

// ComputeKind uses this to decide whether an HDR stack can draw straight into its target texture.
// The list contains 2 and 22, the formats GetCameraColorFormat picks for HDR; a format added there
// belongs here as well.
bool IsHDRRenderTextureFormat(int format)
{
    switch (format)
    {
    case 2:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 22:
        return true;
    default:
        return false;
    }
}

namespace
{
bool HasImageFilters(Camera& camera)
{
    const ImageFilterLists& lists = camera.GetImageFilterLists();
    return !lists.m_OpaqueFilters.empty() || !lists.m_FinalFilters.empty();
}

bool IsDeferredPath(int32_t path)
{
    return path == Camera::kRenderPathLegacyDeferredLighting || path == Camera::kRenderPathDeferredShading;
}

// Flags are only ever switched on here, so one camera is enough to turn a feature on for its whole
// stack: a camera without HDR followed by one with it gives an HDR stack. FinishStack later takes
// back what cannot be used.
void MergeCameraFlags(Camera& camera, CameraStack& stack)
{
    const bool filters = HasImageFilters(camera);
    stack.needsIntermediate |= filters || camera.GetForceIntoRT();
    stack.hdr |= camera.GetHDR();
    stack.deferred |= IsDeferredPath(camera.GetRenderingPath());
    stack.msaa |= camera.GetAllowMSAA();
}

// Has to wait until every camera of the stack is merged, because the last one may be the one that
// makes it deferred. If the first camera allows MSAA and the second is deferred, msaa ends up
// false for both.
void FinishStack(CameraStack& stack)
{
    if (stack.deferred || GetCameraMSAASampleCount() <= 1)
        stack.msaa = false;
    if (!TierAllowsHDR())
        stack.hdr = false;
}

// Width and height are written only when the answer is true. Being current is enough here, whereas
// CurrentCameraViewport also wants the camera to be rendering.
bool CurrentCameraPixelSize(int& width, int& height)
{
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const RectInt rect = camera->GetRoundedPixelRect();
    width = rect.width;
    height = rect.height;
    return true;
}

bool CurrentCameraViewport(RectInt& viewport)
{
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr || !camera->IsCurrentlyRendering())
        return false;
    viewport = camera->GetRoundedPixelRect();
    return true;
}

// Hands back only the ranges, as indices into cameraIDs, and appends them to what the array
// already holds. Targets and flags are dropped with the temporary stacks; BeginStackHook works
// them out again.
void BuildStacksHook(const int32_t* cameraIDs, size_t count, dynamic_array<CameraStackRange>& ranges)
{
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(cameraIDs, count, stacks);
    for (const CameraStack& stack : stacks)
        ranges.push_back(CameraStackRange{stack.first, stack.count});
}

// The returned state belongs to the caller until it is passed to EndStackHook. An empty camera
// list gives null, which EndStackHook accepts.
void* BeginStackHook(const int32_t* cameraIDs, size_t count, bool first)
{
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(cameraIDs, count, stacks);
    if (stacks.empty())
        return nullptr;
    // The manager hands over one stack's cameras, which group as one.
    CameraStack stack = stacks[0];
    // If the cameras regroup into several stacks after all, the first one's target description
    // stands for the whole list, and the flags of the others are merged into it.
    stack.count = count;
    for (size_t i = 1; i < stacks.size(); ++i)
    {
        stack.needsIntermediate |= stacks[i].needsIntermediate;
        stack.hdr |= stacks[i].hdr;
        stack.deferred |= stacks[i].deferred;
        stack.msaa |= stacks[i].msaa;
    }
    Camera* firstCamera = nullptr;
    Camera* lastCamera = nullptr;
    // Cameras that are gone or disabled are passed over, so the last camera is one that counts.
    // With an enabled camera followed by a disabled one, the enabled camera is both first and
    // last. If none counts, both stay null.
    for (size_t i = 0; i < count; ++i)
        if (Camera* camera = ResolveStackCamera(cameraIDs[i]); camera != nullptr && IsStackCameraEnabled(*camera))
        {
            if (firstCamera == nullptr)
                firstCamera = camera;
            lastCamera = camera;
        }
    // From the engine's allocator: a stack is begun every frame, and the system heap is never
    // asked in a steady frame.
    CameraStackRenderingState* state = EngineNew<CameraStackRenderingState>(kMemRenderer);
    state->SetupFromStack(stack, firstCamera, lastCamera, first);
    return state;
}

// Cameras targeting the texture lose it, and so does the stack rendering now.
void CheckReleasedTargetTextureAndStack(RenderTexture& texture)
{
    Camera::CheckReleasedTargetTexture(texture);
    // The stack holds its own copy of the target pointer in its description, which clearing the
    // cameras' targets does not reach. Left alone, GetTargetTexture would go on handing out the
    // released texture.
    if (CameraStackRenderingState* stack = GetCurrentCameraStack())
        if (stack->GetDescTargetTexture() == &texture)
            stack->SetTargetTexture(nullptr);
}

// Frees what BeginStackHook created, with the same memory label. The destructor releases the
// temporaries once more, which is harmless because the first pass has emptied the slots.
void EndStackHook(void* stackState)
{
    CameraStackRenderingState* state = static_cast<CameraStackRenderingState*>(stackState);
    if (state == nullptr)
        return;
    state->ReleaseTemporaries();
    EngineDelete(state, kMemRenderer);
}
} // namespace

// A target texture takes precedence: the camera's separate buffers are looked at only without one.
// Two cameras share a stack when the descriptions built here are equal.
CameraTargetDesc CameraTargetDesc::FromCamera(const Camera& camera)
{
    CameraTargetDesc desc;
    const Rectf& rect = camera.GetNormalizedViewportRect();
    desc.viewport[0] = rect.x;
    desc.viewport[1] = rect.y;
    desc.viewport[2] = rect.width;
    desc.viewport[3] = rect.height;
    desc.targetTexture = camera.GetTargetTexture();
    if (desc.targetTexture == nullptr)
    {
        // Back buffer surfaces are left out, but the others keep their index. With the back buffer
        // at 0 and an off-screen surface at 1, slot 0 stays unset, slot 1 is filled and the count
        // is 1.
        for (int i = 0; i < camera.GetTargetBufferCount() && i < kMaxColorSurfaces; ++i)
        {
            RenderSurfaceHandle surface = camera.GetTargetColorBuffer(i);
            if (surface == nullptr || surface->backBuffer != 0)
                continue;
            desc.colorSurfaces[i] = surface;
            ++desc.offscreenColorCount;
        }
        RenderSurfaceHandle depth = camera.GetTargetDepthBuffer();
        desc.depthSurface = depth != nullptr && depth->backBuffer == 0 ? depth : nullptr;
    }
    desc.targetDisplay = camera.GetTargetDisplay();
    desc.stereoEnabled = false;
    desc.stereoEyeMode = 0;
    return desc;
}

// Viewports are compared exactly, so widths of 0.5 and 0.5001 split a stack. The off-screen colour
// count is not compared because it follows from the surfaces.
bool CameraTargetDesc::operator==(const CameraTargetDesc& other) const
{
    return targetDisplay == other.targetDisplay && stereoEnabled == other.stereoEnabled &&
           stereoEyeMode == other.stereoEyeMode && std::equal(viewport, viewport + 4, other.viewport) &&
           targetTexture == other.targetTexture &&
           std::equal(colorSurfaces, colorSurfaces + kMaxColorSurfaces, other.colorSurfaces) &&
           depthSurface == other.depthSurface;
}

// Groups neighbouring cameras without reordering them; each ID lands in exactly one group. For
// targets A, A, a disabled camera, B, A the groups are (first 0, count 3), (3, 1) and (4, 1): the
// last A does not rejoin the first group, since B has to be drawn in between.
void BuildCameraStacks(const int32_t* cameraIDs, size_t count, dynamic_array<CameraStack>& stacks)
{
    stacks.clear();
    // Whether the last group has a camera that counts yet; until it has, the next one sets its target.
    bool groupHasCamera = false;
    for (size_t i = 0; i < count; ++i)
    {
        Camera* camera = ResolveStackCamera(cameraIDs[i]);
        const bool counts = camera != nullptr && IsStackCameraEnabled(*camera);
        if (!counts)
        {
            // A list that starts with a camera that does not count still needs a group to hold it.
            // That group has no real target yet, so the next counting camera joins it: a disabled
            // camera followed by one with target A gives a single group of two.
            if (stacks.empty())
            {
                CameraStack stack;
                stack.first = i;
                stacks.push_back(stack);
            }
            ++stacks.back().count;
            continue;
        }
        const CameraTargetDesc desc = CameraTargetDesc::FromCamera(*camera);
        // The description is compared only once the group has a counting camera; before that it
        // holds default values, and a mismatch would split off a group with nothing to draw.
        if (stacks.empty() || (groupHasCamera && stacks.back().desc != desc))
        {
            CameraStack stack;
            stack.first = i;
            stacks.push_back(stack);
        }
        // Changes something only for a new group or one opened by cameras that do not count;
        // otherwise the two descriptions are already equal.
        stacks.back().desc = desc;
        groupHasCamera = true;
        ++stacks.back().count;
        MergeCameraFlags(*camera, stacks.back());
    }
    for (CameraStack& stack : stacks)
        FinishStack(stack);
}

// Gives 1, meaning no MSAA, when the device lacks multisampled render textures or there are no
// quality settings. The clamp turns a setting of 0 into 1 and one of 16 into 8, so callers can
// simply test for more than 1.
int GetCameraMSAASampleCount()
{
    if (!GetTextureDeviceCaps().hasMultisampledRenderTextures)
        return 1;
    const QualitySettings* quality = TryGetQualitySettings();
    if (quality == nullptr || quality->m_QualitySettings.empty())
        return 1;
    return std::clamp(int(quality->GetCurrent().antiAliasing), 1, 8);
}

// Falls back step by step: 22 if the tier's HDR mode is 2 and the device supports it, then 2 if
// supported, then the default format. A tier with mode 2 on a device that supports only 2
// therefore gets 2. The deferred flag and the last argument do not affect the result.
int GetCameraColorFormat(bool hdr, bool deferred, uint32_t)
{
    (void)deferred;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (hdr && TierAllowsHDR())
    {
        const TierGraphicsSettings* tier = ActiveTierSettings();
        if (tier != nullptr && tier->hdrMode == 2 && caps.supportsRenderTextureFormat[22] != 0)
            return 22;
        if (caps.supportsRenderTextureFormat[2] != 0)
            return 2;
    }
    return kRTFormatDefault;
}

CameraStackRenderingState::~CameraStackRenderingState()
{
    ReleaseTemporaries();
}

// The flags have already been through FinishStack, so they are copied as they are. ComputeKind
// comes last because it reads the flags and the description set above it.
void CameraStackRenderingState::SetupFromStack(const CameraStack& stack, Camera* firstCamera, Camera* lastCamera,
                                               bool firstStack)
{
    m_NeedsIntermediate = stack.needsIntermediate;
    m_HDR = stack.hdr;
    m_Deferred = stack.deferred;
    m_MSAA = stack.msaa;
    m_Desc = stack.desc;
    m_FirstStack = firstStack;
    m_FirstCamera = firstCamera;
    m_LastCamera = lastCamera;
    m_CurrentCamera = firstCamera;
    ComputeKind();
}

// The one-camera counterpart of MergeCameraFlags and FinishStack: a rule changed there has to
// change here too, or a standalone render would pick another target than the same camera in the
// frame loop.
void CameraStackRenderingState::SetupFromCamera(Camera& camera)
{
    m_FirstStack = true;
    m_NeedsIntermediate = HasImageFilters(camera) || camera.GetForceIntoRT();
    m_HDR = camera.GetHDR() && TierAllowsHDR();
    m_Deferred = IsDeferredPath(camera.GetRenderingPath());
    m_MSAA = !m_Deferred && camera.GetAllowMSAA() && GetCameraMSAASampleCount() > 1;
    m_Desc = CameraTargetDesc::FromCamera(camera);
    m_CurrentCamera = m_FirstCamera = m_LastCamera = &camera;
    ComputeKind();
    // Needs the kind computed just above, and may allocate the intermediate texture right here.
    camera.SetCurrentTargetTexture(GetTargetTexture());
}

// With a target texture the stack draws straight into it, unless it is HDR and the format cannot
// hold that, or it is deferred and the texture is multisampled. Depth and shadow map formats are
// exempt from the HDR test. Image filters and forced intermediates are not considered in this
// branch.
void CameraStackRenderingState::ComputeKind()
{
    if (RenderTexture* target = m_Desc.targetTexture)
    {
        const int format = target->GetDesc().colorFormat;
        if (m_HDR && !IsHDRRenderTextureFormat(format) && format != kRTFormatDepth && format != kRTFormatShadowMap)
            m_Kind = kCameraTargetIntermediate;
        else if (m_Deferred && target->GetDesc().antiAliasing > 1)
            m_Kind = kCameraTargetIntermediate;
        else
            m_Kind = kCameraTargetTexture;
        return;
    }
    // The order decides mixed cases: a deferred stack gets an intermediate even when its cameras
    // draw into off-screen buffers, while HDR or image filters do not move such a stack away from
    // its buffers.
    if (m_Deferred)
        m_Kind = kCameraTargetIntermediate;
    else if (m_Desc.offscreenColorCount > 0)
        m_Kind = kCameraTargetTexture;
    else if (m_NeedsIntermediate || m_HDR)
        m_Kind = kCameraTargetIntermediate;
    else
        m_Kind = kCameraTargetBackBuffer;
}

// The intermediate is created on the first call that needs it and shared by all later calls until
// ReleaseTemporaries. Null means the back buffer, or a stack that draws into separate buffers and
// so has no target texture.
RenderTexture* CameraStackRenderingState::GetTargetTexture()
{
    switch (m_Kind)
    {
    case kCameraTargetTexture:
        return m_Desc.targetTexture;
    case kCameraTargetBackBuffer:
        return nullptr;
    default:
        break;
    }
    if (!m_Intermediate.IsAllocated())
    {
        RenderTextureDesc desc;
        desc.width = -1;
        desc.height = -1;
        desc.antiAliasing = m_MSAA ? GetCameraMSAASampleCount() : 1;
        desc.colorFormat = GetCameraColorFormat(m_HDR, m_Deferred, 1);
        desc.depthFormat = 2;
        desc.volumeDepth = 1;
        desc.dimension = kRTDimension2D;
        desc.flags = kIntermediateFlags;
        m_Intermediate.Allocate(desc);
    }
    return m_Intermediate.GetEye(0);
}

// Chooses the target for the current camera. In an intermediate stack of two cameras,
// GetTarget(false) gives the first the intermediate and the second its own target texture, null if
// it has none, so the finished image leaves the intermediate. With working set, the last camera
// gets the intermediate as well.
RenderTexture* CameraStackRenderingState::GetTarget(bool working)
{
    switch (m_Kind)
    {
    case kCameraTargetBackBuffer:
        return nullptr;
    case kCameraTargetTexture:
        // Cameras drawing into buffers hand the next one the texture behind their first buffer.
        if (m_Desc.targetTexture != nullptr)
            return m_Desc.targetTexture;
        return m_CurrentCamera != nullptr && !IsLastCamera() ? m_CurrentCamera->GetTargetColorTexture(0) : nullptr;
    default:
        break;
    }
    if (!working && IsLastCamera())
        return m_CurrentCamera->GetTargetTexture();
    return GetTargetTexture();
}

// Where the image ends up once the stack is done, whatever it is drawn into meanwhile. Null stands
// for a camera without a target texture.
RenderTexture* CameraStackRenderingState::GetFinalTargetTexture() const
{
    if (m_Kind == kCameraTargetBackBuffer || m_CurrentCamera == nullptr)
        return nullptr;
    return m_CurrentCamera->GetTargetTexture();
}

// Each type has one slot, and the first request fills it. Later requests get the same texture even
// if they ask for another size or format, until ReleaseTemporaries empties the slot. Type 1 is
// looked up afresh on each call and never stored.
RenderTexture* CameraStackRenderingState::GetTemporaryBuiltin(int type, int width, int height, int depthFormat,
                                                              int colorFormat, uint32_t requestFlags, int antiAliasing,
                                                              uint32_t memoryless)
{
    if (type == 1)
        return GetRenderTextureFromSurface(0);
    if (type < 0 || type >= kBuiltinTextureCount)
        return nullptr;
    if (m_Builtins[type] != nullptr)
        return m_Builtins[type];
    RenderTexture* texture = GetTemporaryRenderTexturePool().GetTemporary(width, height, depthFormat, colorFormat,
                                                                          requestFlags, 1, 0, antiAliasing, memoryless);
    // A failed request leaves the slot null, so the caller gets null and the next request tries
    // the pool again.
    if (texture == nullptr)
    {
        char text[200];
        snprintf(text, sizeof(text),
                 "Failed to create temporary builtin render texture (type %i size %ix%i color format %i depth "
                 "format %i)",
                 type, width, height, colorFormat, depthFormat);
        WarningString(text);
    }
    m_Builtins[type] = texture;
    return texture;
}

// Types 2 to 4 come from the camera itself, while the default case asks the stack that is current
// in the render manager, which need not be this camera's. Without a current stack the answer is
// null.
RenderTexture* Camera::GetBuiltinRenderTexture(int type) const
{
    switch (type)
    {
    case 1:
        return GetRenderTextureFromSurface(0);
    case 2:
        return m_CurrentTargetTexture;
    case 3:
        return m_DepthTexture;
    case 4:
        return m_DepthNormalsTexture;
    default:
    {
        const CameraStackRenderingState* stack = GetCurrentCameraStack();
        return stack != nullptr ? stack->GetBuiltin(type) : nullptr;
    }
    }
}

// Loops by reference so that each slot is really nulled, which makes a second call harmless and
// lets the next request fetch a new texture. Without this call the pool would not get its textures
// back.
void CameraStackRenderingState::ReleaseTemporaries()
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    for (RenderTexture*& texture : m_Builtins)
    {
        if (texture != nullptr)
            pool.Release(texture);
        texture = nullptr;
    }
    if (m_Intermediate.IsAllocated())
        m_Intermediate.Release();
}

// The manager stores the state untyped, so the cast holds only as long as whatever is registered
// as current stack state is a CameraStackRenderingState, as BeginStackHook and CameraTargetScope
// provide.
CameraStackRenderingState* GetCurrentCameraStack()
{
    RenderManager* manager = GetRenderManager();
    return manager != nullptr ? static_cast<CameraStackRenderingState*>(manager->GetCurrentStackState()) : nullptr;
}

// The state becomes current before it is set up, because setup may allocate the intermediate; by
// then CurrentCameraPixelSize and GetCurrentCameraStack already answer for this camera.
CameraTargetScope::CameraTargetScope(Camera& camera)
{
    RenderManager* manager = GetRenderManager();
    if (manager != nullptr)
    {
        m_SavedCamera = manager->GetCurrentCameraID();
        m_SavedStack = manager->GetCurrentStackState();
        manager->SetCurrentCamera(camera.GetInstanceID(), &m_State);
    }
    m_State.SetupFromCamera(camera);
}

// Puts back the camera and stack saved by the constructor, so a standalone render inside another
// one returns to the outer stack. The temporaries go first, while this state is still the current
// one.
CameraTargetScope::~CameraTargetScope()
{
    m_State.ReleaseTemporaries();
    if (RenderManager* manager = GetRenderManager())
        manager->SetCurrentCamera(m_SavedCamera, m_SavedStack);
}

void InstallCameraStackHooks()
{
    TextureHooks& texture = GetTextureHooks();
    texture.currentCameraPixelSize = &CurrentCameraPixelSize;
    texture.currentCameraViewport = &CurrentCameraViewport;
    texture.checkReleasedRenderBuffer = &Camera::CheckReleasedRenderBuffer;
    texture.checkReleasedTargetTexture = &CheckReleasedTargetTextureAndStack;
    if (RenderManager* manager = GetRenderManager())
    {
        // Works on a copy of the installed table and changes three entries, so the camera answers
        // already there survive. Without a render manager only the texture hooks are set.
        RenderManagerCameraHooks hooks = manager->GetCameraHooks();
        hooks.m_BuildStacks = &BuildStacksHook;
        hooks.m_BeginStack = &BeginStackHook;
        hooks.m_EndStack = &EndStackHook;
        manager->SetCameraHooks(hooks);
    }
}
