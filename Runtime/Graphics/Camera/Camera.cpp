// The camera component's life: construction and defaults, the stored form with its repairs, the
// render manager registration, the derived matrices and the pixel rectangles.
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Renderer/LODSelectionManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Camera/CameraCommandBuffers.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Shadows/ShadowMapCache.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/RenamedFieldRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"

// Keeps a camera's settings and turns them into matrices, pixel rectangles and bound render
// targets on request. Projection setters store a value and raise dirty flags, and the matrix
// getters do the work when read, unless an explicitly set matrix has switched off the matching
// implicit flag. SetTargetTexture funnels into SetTargetBuffers, which also re-files a registered
// camera with the render manager. A list of cameras, shared by the whole file, lets a released
// texture or surface be dropped from the cameras that use it.
ObjectTypeInfo Camera::s_TypeRecord;

namespace
{
const ColorRGBA kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);

// Created and destroyed with the runtime statics; cameras made outside that window are not listed.
dynamic_array<Camera*>* s_AllCameras = nullptr;

void CreateAllCameras(void*)
{
    // An existing list is kept, so a repeated call loses no cameras.
    if (s_AllCameras == nullptr)
        s_AllCameras = new dynamic_array<Camera*>(kMemRenderer);
}

void DestroyAllCameras(void*)
{
    delete s_AllCameras;
    // Null marks the window as closed: the constructor and the release checks test for it before
    // touching the list.
    s_AllCameras = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_AllCamerasStatics(&CreateAllCameras, &DestroyAllCameras, 0);

// Fills the gap with the last entry instead of shifting the rest, so the list has no stable order:
// removing A from A, B, C leaves C, B. A camera that is not found changes nothing.
void RemoveFromAllCameras(Camera* camera)
{
    if (s_AllCameras == nullptr)
        return;
    dynamic_array<Camera*>& cameras = *s_AllCameras;
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        if (cameras[i] != camera)
            continue;
        cameras[i] = cameras.back();
        cameras.pop_back();
        return;
    }
}

void InitializeCameraClass()
{
    // Data stored under the older field name is matched to the name that Transfer reads, so the
    // flag survives loading.
    RegisterRenamedFieldForClassAndDerived("Camera", "is ortho graphic", "orthographic");
}
} // namespace

dynamic_array<Camera*>& GetAllCameras()
{
    static dynamic_array<Camera*> s_Empty(kMemRenderer);
    if (s_AllCameras == nullptr)
    {
        // Callers get a mutable reference and may have added to the fallback list, so it is
        // emptied again on each such call.
        s_Empty.clear();
        return s_Empty;
    }
    return *s_AllCameras;
}

// The projection starts both dirty and implicit, so the first read computes it from the settings.
// The viewport rectangle starts with zero size; SetDefaultValues, loading or a setter has to give
// it a real one.
Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ClearFlags(kClearSkybox), m_BackGroundColor(kDefaultBackgroundColor),
      m_NormalizedViewPortRect(0.0f, 0.0f, 0.0f, 0.0f), m_NearClip(0.3f), m_FarClip(1000.0f), m_FieldOfView(60.0f),
      m_Orthographic(false), m_OrthographicSize(5.0f), m_Depth(0.0f), m_CullingMask(~0u),
      m_RenderingPath(kRenderPathUseSettings), m_TargetDisplay(0), m_TargetEye(3), m_HDR(true), m_AllowMSAA(true),
      m_ForceIntoRT(false), m_OcclusionCulling(true), m_StereoConvergence(10.0f), m_StereoSeparation(0.022f),
      m_RememberedFieldOfView(0.0f), m_ReplacementTag(label), m_EventMask(~0u), m_Velocity(Vector3f::zero),
      m_LastPosition(Vector3f::zero), m_Aspect(1.0f), m_OpaqueSortMode(0), m_TransparencySortMode(0),
      m_TransparencySortAxis(0.0f, 0.0f, 1.0f), m_UseGraphicsSettingsSort(1), m_DepthTextureMode(0),
      m_DirtyProjection(1), m_DirtyNonObliqueProjection(1), m_ImplicitWorldToCamera(1), m_ImplicitProjection(1),
      m_ImplicitNonObliqueProjection(1), m_ImplicitCullingMatrix(1), m_ImplicitAspect(1), m_LayerCullSpherical(false),
      m_TargetIsHDR(false), m_CameraType(1), m_IsRendering(false), m_KeepTarget(false), m_IsStandaloneRendering(false),
      m_IsCulling(false), m_NonJitteredProjectionSet(0), m_TransparentUsesProjection(1),
      m_CurrentTargetTexture(nullptr), m_RenderEventCallbacks(label),
      m_ImageFilters(EngineNew<ImageFilterLists>(label, this, label)), m_ShadowMapCache(CreateShadowMapCache())
{
    m_WorldToCamera.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldToClip.SetIdentity();
    m_NonObliqueProjection.SetIdentity();
    m_CullingMatrix.SetIdentity();
    m_CurrentViewProjection.SetIdentity();
    m_PreviousViewProjection.SetIdentity();
    for (int eye = 0; eye < 2; ++eye)
    {
        m_StereoView[eye].SetIdentity();
        m_StereoProjection[eye].SetIdentity();
        m_StereoWorldToClip[eye].SetIdentity();
        m_StereoCurrentViewProjection[eye].SetIdentity();
        m_StereoPreviousViewProjection[eye].SetIdentity();
    }
    std::fill(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, 0.0f);
    GetCameraHooks().GetTransparencySort(m_TransparencySortMode, m_TransparencySortAxis);
    if (s_AllCameras != nullptr)
    {
        // The flag records that this camera really is in the list, so that the clean-up and the
        // destructor search for it only when there is something to remove.
        s_AllCameras->push_back(this);
        m_InAllCameras = true;
    }
}

Camera::~Camera()
{
    // A camera destroyed without the clean-up step (never loaded into a scene) still leaves the list;
    // that happens on the thread that made it. Every other camera left the list in its clean-up.
    if (m_InAllCameras)
        RemoveFromAllCameras(this);
    // The filter lists and the shadow map cache are created in the constructor's initializer list
    // and owned by the camera.
    EngineDelete(m_ImageFilters, GetMemoryLabel());
    DestroyShadowMapCache(m_ShadowMapCache);
}

// Resets the fields named here and leaves others, such as the culling mask, the occlusion culling
// flag and the stereo distances, as they are.
void Camera::SetDefaultValues()
{
    m_BackGroundColor = kDefaultBackgroundColor;
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUseSettings;
    m_Aspect = 1.0f;
    m_OpaqueSortMode = 0;
    m_Orthographic = false;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    GetCameraHooks().GetTransparencySort(m_TransparencySortMode, m_TransparencySortAxis);
    m_UseGraphicsSettingsSort = 1;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_RememberedFieldOfView = 0.0f;
    m_ClearFlags = kClearSkybox;
    MarkProjectionDirty();
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp<int32_t>(m_RenderingPath, kRenderPathUseSettings, kRenderPathDeferredShading);
    // A perspective projection divides by the near distance, so it must stay above zero. An
    // orthographic camera may keep a zero or negative near plane.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Runs after the near plane is repaired because it builds on that result: a perspective camera
    // stored with near 0 and far 0 ends up with 0.01 and 0.02. The gap keeps the depth range from
    // being empty.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // A changed depth or target moves the camera to another place or list of the manager.
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManager())
        {
            manager->RemoveCamera(GetInstanceID());
            manager->AddCamera(GetInstanceID());
        }
    }
    // Loading writes the fields directly and bypasses the setters, so the flags are raised here.
    // This is needed even with a fixed aspect ratio, where ResetAspect is not called.
    MarkProjectionDirty();
    if (m_ImplicitAspect)
        ResetAspect();
}

// Removes what other systems hold under this camera's instance ID: command buffers, camera data
// and LOD state. The base class clean-up comes last, after the camera's own entries are gone.
void Camera::CleanupBeforeDestroy()
{
    ReleaseFrameResources(nullptr);
    RemoveCameraCommandBuffers(GetInstanceID());
    if (m_InAllCameras)
        RemoveFromAllCameras(this);
    // Stops the destructor from searching the list a second time.
    m_InAllCameras = false;
    if (CameraDataMap* map = GetCameraDataMap())
        map->Remove(GetInstanceID());
    dynamic_array<LODSelectionManager*> managers(kMemTempAlloc);
    CollectLODSelectionManagers(managers, 0);
    for (LODSelectionManager* manager : managers)
        if (manager != nullptr)
            manager->RemoveCameraState(GetInstanceID());
    Behaviour::CleanupBeforeDestroy();
}

void Camera::RegisterWithManager()
{
    if (RenderManager* manager = GetRenderManager())
        manager->AddCamera(GetInstanceID());
    // The viewport or target size may have changed while the camera was not registered, so a ratio
    // that follows them is worked out again.
    if (m_ImplicitAspect)
        ResetAspect();
    // Position, velocity and matrix history restart together, so a move made while the camera was
    // unregistered does not count as motion in its first frame.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f::zero;
    ResetViewProjectionHistory();
}

void Camera::UnregisterFromManager()
{
    // The entry is resized to 0 here; removing it from the map is left to CleanupBeforeDestroy.
    if (CameraDataMap* map = GetCameraDataMap())
        map->Resize(GetInstanceID(), 0);
    if (RenderManager* manager = GetRenderManager())
        manager->RemoveCamera(GetInstanceID());
}

// The names and the order of these calls define the stored form, so a renamed field needs a
// registration like the one in InitializeCameraClass. The aspect ratio and the matrices are not
// stored; they are derived again after loading.
template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    transfer.Transfer(m_Orthographic, "orthographic");
    // Pads after the single bool so that the following float starts on an aligned position. The
    // second call does the same after a run of four bools.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
    transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::SetDepthTextureMode(int32_t mode)
{
    // Motion vectors are worked out from depth, so asking for them alone stores both flags and
    // logs a warning. A mode that already has the depth flag is stored silently.
    if ((mode & kDepthTextureMotionVectors) != 0 && (mode & kDepthTextureDepth) == 0)
    {
        // The message's spelling is the one scripts have always matched against.
        WarningStringObject("Motion vectors require depth texture. Adding this flag to depthTexureMode",
                            GetInstanceID());
        mode |= kDepthTextureDepth;
    }
    m_DepthTextureMode = mode;
}

// Does no matrix work itself, so several setters in a row cost one rebuild at the next read. Both
// projections depend on the same settings and are therefore marked together.
void Camera::MarkProjectionDirty()
{
    m_DirtyProjection = 1;
    m_DirtyNonObliqueProjection = 1;
}

void Camera::SetFieldOfView(float fieldOfView)
{
    m_FieldOfView = fieldOfView;
    MarkProjectionDirty();
}

void Camera::SetNear(float nearPlane)
{
    // Stored as given; the 0.01 limits on the clip planes belong to CheckConsistency.
    m_NearClip = nearPlane;
    MarkProjectionDirty();
}

void Camera::SetFar(float farPlane)
{
    m_FarClip = farPlane;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    // From here on, changes of the target or viewport leave the ratio alone until ResetAspect is
    // called.
    m_ImplicitAspect = 0;
}

void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect();
    // An empty rectangle gives 1 instead of a division by zero. The left half of a 1920 by 1080
    // target is 960 by 1080 pixels and gives about 0.89.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionDirty();
    m_ImplicitAspect = 1;
}

void Camera::UpdateImplicitAspect()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // The manager's lists are kept in depth order.
    if (IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManager())
        {
            // Removing before adding places the camera by its new depth and keeps it from being
            // listed twice, so m_Depth must already be set at this point.
            manager->RemoveCamera(GetInstanceID());
            manager->AddCamera(GetInstanceID());
        }
    }
}

void Camera::GetLayerCullDistances(float distances[kCameraLayerCount]) const
{
    std::copy(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, distances);
}

void Camera::SetLayerCullDistances(const float distances[kCameraLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    if (texture != nullptr)
    {
        // The texture has to be created before its surface handles are asked for.
        texture->Create();
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (GfxDevice* device = GetGfxDevicePointer())
    {
        // With no texture the camera gets the back buffer's surfaces. If there is no device
        // either, the handles stay null, which SameTargetSurface also counts as the screen.
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    SetTargetBuffers(texture, 1, &color, depth, &texture);
}

namespace
{
// A camera that never had buffers set holds nulls where one reset to the screen holds the back
// buffer's surfaces: both draw to the screen.
bool SameTargetSurface(RenderSurfaceHandle a, RenderSurfaceHandle b)
{
    // Null against a back buffer surface is a match; null against a texture's own surface is not.
    const bool aScreen = a == nullptr || a->backBuffer != 0;
    const bool bScreen = b == nullptr || b->backBuffer != 0;
    return a == b || (aScreen && bScreen);
}
} // namespace

void Camera::SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                              RenderSurfaceHandle depth, RenderTexture* const* colorTextures)
{
    // Keeps the loops inside the fixed arrays. A count of 0 is treated as 1, so colors must point
    // to at least one handle.
    count = std::clamp(count, 1, int(kMaxTargetBuffers));
    const int32_t newID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (newID == m_TargetTexture.GetInstanceID())
    {
        // Without a texture the ID is 0 both for the screen and for buffers set by hand, so the ID
        // alone proves nothing and the surfaces have to be compared as well.
        bool unchanged = count == m_TargetBufferCount && SameTargetSurface(depth, m_TargetDepthBuffer);
        for (int i = 0; unchanged && i < count; ++i)
            unchanged = SameTargetSurface(colors[i], m_TargetColorBuffers[i]);
        // For the same texture the ID match is enough, and the handles are not looked at.
        if (texture != nullptr || unchanged)
            return;
    }
    RenderManager* manager = IsAddedToManager() ? GetRenderManager() : nullptr;
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == this;
    // Reads the old target, so it must stay above the assignments that overwrite it.
    const bool renderedToScreen = GetTargetTexture() == nullptr && m_TargetColorTextures[0] == nullptr;
    m_TargetTexture = texture;
    m_CurrentTargetTexture = texture;
    for (int i = 0; i < kMaxTargetBuffers; ++i)
    {
        // Slots past the count are cleared, so no handle from an earlier, longer set stays behind.
        m_TargetColorBuffers[i] = i < count ? colors[i] : nullptr;
        m_TargetColorTextures[i] = i < count && colorTextures != nullptr ? colorTextures[i] : nullptr;
    }
    m_TargetBufferCount = count;
    m_TargetDepthBuffer = depth;
    // GetPixelRect measures the target through m_TargetTexture, so the new one has to be in place
    // first.
    if (m_ImplicitAspect)
        ResetAspect();
    // A camera outside the manager is in none of its lists; RegisterWithManager adds it later with
    // the target set here.
    if (manager == nullptr)
        return;
    // A script moving the camera's output mid-render only changes where its stack draws; otherwise
    // the camera moves between the manager's screen and off-screen lists.
    CameraStackRenderingState* stack = GetCurrentCameraStack();
    const bool drawsIntoTexture = texture != nullptr || m_TargetColorTextures[0] != nullptr;
    // The shortcut applies only to the current camera, in the middle of rendering, going from one
    // off-screen target to another. A switch to or from the screen changes the list the camera
    // belongs in and takes the path below.
    if (wasCurrent && m_IsRendering && !renderedToScreen && drawsIntoTexture && stack != nullptr)
    {
        stack->SetTargetTexture(texture);
        return;
    }
    manager->RemoveCamera(GetInstanceID());
    manager->AddCamera(GetInstanceID());
}

// Binds the camera's surfaces on the device and returns true when the colour output is the screen,
// with a missing colour surface counted as the screen.
bool Camera::ActivateTargetBuffers()
{
    GfxDevice* device = GetGfxDevicePointer();
    RenderSurfaceHandle colors[kMaxTargetBuffers] = {};
    RenderTexture* textures[kMaxTargetBuffers] = {};
    RenderSurfaceHandle depth = nullptr;
    int count = 1;
    const bool hadTarget = m_CurrentTargetTexture != nullptr;
    if (hadTarget)
    {
        colors[0] = m_CurrentTargetTexture->GetColorSurfaceHandle();
        textures[0] = m_CurrentTargetTexture;
        depth = m_CurrentTargetTexture->GetDepthSurfaceHandle();
    }
    else
    {
        count = m_TargetBufferCount;
        std::copy(m_TargetColorBuffers, m_TargetColorBuffers + count, colors);
        std::copy(m_TargetColorTextures, m_TargetColorTextures + count, textures);
        // Null handles mean that no buffers were set, so the back buffer's surfaces take their
        // place when there is a device.
        if (colors[0] == nullptr && device != nullptr)
            colors[0] = device->GetBackBufferColorSurface();
        depth = m_TargetDepthBuffer;
        if (depth == nullptr && device != nullptr)
            depth = device->GetBackBufferDepthSurface();
        m_CurrentTargetTexture = m_TargetColorTextures[0];
    }
    // No camera renders both eyes into one texture here, so the depth layer is always 0.
    RenderTexture::ActivateSurfaces(count, colors, depth, textures, 0, -1, 0, 0);
    return colors[0] == nullptr || colors[0]->backBuffer != 0;
}

void Camera::CheckReleasedTargetTexture(RenderTexture& texture)
{
    if (s_AllCameras == nullptr)
        return;
    const int32_t id = texture.GetInstanceID();
    // A copy: resetting a target re-sorts the manager, never this list, but stay safe.
    dynamic_array<Camera*> cameras(*s_AllCameras);
    for (Camera* camera : cameras)
    {
        // This pointer is checked apart from m_TargetTexture because the two can differ, and a
        // camera may hold the texture in just one of them.
        if (camera->m_CurrentTargetTexture == &texture)
            camera->m_CurrentTargetTexture = nullptr;
        if (camera->m_TargetTexture.GetInstanceID() != id)
            continue;
        // Goes through the full setter, so the aspect ratio and the manager's lists follow the
        // move back to the screen.
        camera->SetTargetTexture(nullptr);
        if (camera->GetEnabled())
            ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", camera->GetInstanceID());
    }
}

// Puts back the state of a camera that has no buffers set: one null colour slot and null depth,
// which draws to the screen. The target texture and the manager's lists are not touched.
void Camera::ClearTargetBuffers()
{
    std::fill(m_TargetColorBuffers, m_TargetColorBuffers + kMaxTargetBuffers, nullptr);
    std::fill(m_TargetColorTextures, m_TargetColorTextures + kMaxTargetBuffers, nullptr);
    m_TargetBufferCount = 1;
    m_TargetDepthBuffer = nullptr;
}

void Camera::ResetCamerasTargetingSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // With both surfaces null there is nothing to look for.
    if (s_AllCameras == nullptr || (color == nullptr && depth == nullptr))
        return;
    GfxDevice* device = GetGfxDevicePointer();
    // On the OpenGL ES renderers the device finishes its rendering before the cameras let go of
    // the surfaces.
    if (device != nullptr &&
        (device->GetRenderer() == kGfxRendererOpenGLES20 || device->GetRenderer() == kGfxRendererOpenGLES3x))
        device->FinishRendering();
    // The null test matters because the caller may pass only one surface. Without it, a camera
    // with null handles would match the missing one and be cleared for no reason.
    const auto isGoing = [color, depth](RenderSurfaceHandle surface)
    { return surface != nullptr && (surface == color || surface == depth); };
    for (Camera* camera : *s_AllCameras)
    {
        bool targets = isGoing(camera->m_TargetDepthBuffer);
        for (int i = 0; !targets && i < camera->m_TargetBufferCount; ++i)
            targets = isGoing(camera->m_TargetColorBuffers[i]);
        if (targets)
            camera->ClearTargetBuffers();
    }
}

void Camera::CheckReleasedRenderBuffer(RenderSurfaceHandle surface, RenderTexture* texture)
{
    if (s_AllCameras == nullptr || surface == nullptr)
        return;
    // The list can be walked directly because clearing buffers neither adds nor removes cameras.
    for (Camera* camera : *s_AllCameras)
    {
        // Worked out before anything is cleared, since the error message below still needs the
        // answer.
        bool ownBuffer = surface == camera->m_TargetDepthBuffer;
        for (int i = 0; !ownBuffer && i < camera->m_TargetBufferCount; ++i)
            ownBuffer = surface == camera->m_TargetColorBuffers[i];
        const bool targetTexture = texture != nullptr && camera->GetTargetTexture() == texture;
        if (ownBuffer || targetTexture)
            camera->ClearTargetBuffers();
        if (texture != nullptr && camera->m_CurrentTargetTexture == texture)
            camera->m_CurrentTargetTexture = nullptr;
        // Reported only for an enabled camera whose buffers were set without a target texture; a
        // released target texture has its own message in CheckReleasedTargetTexture.
        if (ownBuffer && camera->GetTargetTexture() == nullptr && camera->GetEnabled())
            ErrorStringObject("Releasing render texture whose render buffer is set as Camera's target buffer with "
                              "Camera.SetTargetBuffers!",
                              camera->GetInstanceID());
    }
}

Shader* Camera::GetReplacementShader() const
{
    return m_ReplacementShader;
}

void Camera::SetReplacementShader(Shader* shader, const core::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

// Gives null for a camera without a game object; position and rotation then fall back to zero and
// identity.
Transform* Camera::GetTransformPtr() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

Quaternionf Camera::GetRotation() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
}

// --- Rectangles ---

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

Rectf Camera::GetViewportRectForTarget(RenderTexture*, bool) const
{
    // Only a stereo device would give another rectangle; there is none.
    return m_NormalizedViewPortRect;
}

Vector2f Camera::GetRenderTargetSize() const
{
    // The target texture takes precedence over the display. A display index of 0, or a display
    // whose size cannot be had, falls through to the screen size.
    if (const RenderTexture* texture = GetTargetTexture())
        return Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    const CameraHooks& hooks = GetCameraHooks();
    Vector2f size(0.0f, 0.0f);
    if (m_TargetDisplay >= 1 && hooks.GetDisplaySize(m_TargetDisplay, size))
        return size;
    return hooks.GetScreenSize();
}

Rectf Camera::GetPixelRect() const
{
    const Vector2f size = GetRenderTargetSize();
    const Rectf& n = m_NormalizedViewPortRect;
    const float x = n.x * size.x, y = n.y * size.y;
    const float width = n.width * size.x, height = n.height * size.y;
    // Clipped to the target: the far edges stay where they were.
    const float clippedX = std::max(x, 0.0f), clippedY = std::max(y, 0.0f);
    // On a target 800 pixels wide, a viewport with x -0.25 and width 1 runs from -200 to 600; it
    // is clipped to x 0 and width 600. A viewport wholly outside the target gets size 0, not a
    // negative one.
    return Rectf(clippedX, clippedY, std::max(std::min(x + width, size.x) - clippedX, 0.0f),
                 std::max(std::min(y + height, size.y) - clippedY, 0.0f));
}

RectInt Camera::GetRoundedPixelRect() const
{
    // A stored viewport of NaN or huge values must not reach the integer conversion: such edges
    // are kept inside a range every pixel count fits.
    const float kLimit = 1e9f;
    // NaN fails the first comparison and becomes the lower limit. Testing in another order could
    // let it through, as comparisons with NaN are false.
    auto limit = [kLimit](float value) { return value > -kLimit ? (value < kLimit ? value : kLimit) : -kLimit; };
    const Rectf r = GetPixelRect();
    const float x = limit(r.x), y = limit(r.y);
    // Limits the far edges and not the sizes, then subtracts, so that both ends of the rectangle
    // stay in range.
    return RectRoundToInt(Rectf(x, y, limit(r.x + r.width) - x, limit(r.y + r.height) - y));
}

void Camera::GetPixelRect(float rect[4]) const
{
    const Rectf r = GetPixelRect();
    rect[0] = r.x;
    rect[1] = r.y;
    rect[2] = r.width;
    rect[3] = r.height;
}

// --- Matrices ---

void Camera::UpdateWorldToCameraFromTransform() const
{
    Matrix4x4f flipZ;
    // View space looks along negative z while the transform's forward is positive z: a point at
    // local z 5 gets view z -5.
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Transform* transform = GetTransformPtr();
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    m_WorldToCamera = flipZ * worldToLocal;
}

Matrix4x4f Camera::GetWorldToCameraMatrix() const
{
    // Rebuilt on each read because no flag here tells when the transform has moved. A matrix set
    // by hand is returned unchanged.
    if (m_ImplicitWorldToCamera)
        UpdateWorldToCameraFromTransform();
    return m_WorldToCamera;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    GetWorldToCameraMatrix().Invert(inverse);
    return inverse;
}

Matrix4x4f Camera::MakeProjectionMatrix(float nearPlane, float farPlane, float fieldOfView, float aspect) const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The size is half the view's height: size 5 with aspect 2 spans -10 to 10 across and -5
        // to 5 upwards.
        const float s = m_OrthographicSize;
        projection.SetOrtho(-s * m_Aspect, s * m_Aspect, -s, s, nearPlane, farPlane);
    }
    else
    {
        projection.SetPerspective(fieldOfView, aspect, nearPlane, farPlane);
    }
    return projection;
}

Matrix4x4f Camera::CalculateImplicitProjection(float nearPlane, float farPlane) const
{
    return MakeProjectionMatrix(nearPlane, farPlane, GetFov(), m_Aspect);
}

void Camera::RefreshProjection() const
{
    // Each matrix needs both its flags, dirty and implicit. An explicit matrix is therefore not
    // overwritten, however often a setter marks the projection dirty. The two are handled apart
    // because an oblique matrix can replace the first and leave the second implicit.
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        m_Projection = CalculateImplicitProjection(m_NearClip, m_FarClip);
        m_DirtyProjection = 0;
    }
    if (m_DirtyNonObliqueProjection && m_ImplicitNonObliqueProjection)
    {
        m_NonObliqueProjection = CalculateImplicitProjection(m_NearClip, m_FarClip);
        m_DirtyNonObliqueProjection = 0;
    }
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    RefreshProjection();
    // The reference is to the cached member, so a later read may change what it shows; copy it to
    // keep the value.
    return m_Projection;
}

const Matrix4x4f& Camera::GetNonObliqueProjectionMatrix() const
{
    RefreshProjection();
    return m_NonObliqueProjection;
}

Matrix4x4f Camera::GetWorldToClipMatrix() const
{
    // The view matrix is applied first and the projection second, so the order of the factors
    // matters.
    m_WorldToClip = GetProjectionMatrix() * GetWorldToCameraMatrix();
    return m_WorldToClip;
}

Matrix4x4f Camera::GetCullingMatrix() const
{
    // Follows the camera's own matrices until SetCullingMatrix fixes it, after which moving the
    // camera no longer changes it.
    if (m_ImplicitCullingMatrix)
        m_CullingMatrix = GetWorldToClipMatrix();
    return m_CullingMatrix;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_CullingMatrix = matrix;
    m_ImplicitCullingMatrix = 0;
}

void Camera::ResetCullingMatrix()
{
    m_ImplicitCullingMatrix = 1;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    // The camera's transform stops driving the view until ResetWorldToCameraMatrix is called.
    m_ImplicitWorldToCamera = 0;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = 1;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = 0;
    // Without off-centre or oblique terms it is also what culling projects with.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        // When the test fails, the non-oblique matrix keeps its earlier source, which may be the
        // settings or a matrix set before.
        m_NonObliqueProjection = matrix;
        m_ImplicitNonObliqueProjection = 0;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = 1;
    m_ImplicitNonObliqueProjection = 1;
    // Turning the implicit flags on is not enough: the dirty flags may be clear, and the explicit
    // matrix would then stay in use.
    MarkProjectionDirty();
}

// Compares exactly with zero and looks at the upper 3 by 3 part alone, so translation and the
// bottom row do not count.
bool Matrix3x3HasOffDiagonal(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
    return false;
}

float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || Matrix3x3HasOffDiagonal(m))
        return m_NearClip;
    // The near plane is the sum of the matrix's last two rows, and dividing by the length of its
    // normal gives a distance. A perspective matrix for near 1 and far 3 has z terms -2 and -3 and
    // a bottom row z of -1: the normal's length is 3 and the result is 3 / 3 = 1.
    const Vector3f normal(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || Matrix3x3HasOffDiagonal(m))
        return m_FarClip;
    // The far plane is the difference of the same rows. With the near 1 and far 3 matrix, the
    // normal's z is -1 + 2 = 1 and the result is 3 / 1 = 3.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

Matrix4x4f Camera::GetStereoViewMatrix(int eye) const
{
    // The mask keeps the index inside the two-element array; an eye of 2 reads eye 0.
    return m_StereoView[eye & 1];
}

Matrix4x4f Camera::GetEyeProjectionMatrix(int eye) const
{
    return m_StereoProjection[eye & 1];
}

Matrix4x4f Camera::GetStereoWorldToClipMatrix(int eye) const
{
    m_StereoWorldToClip[eye & 1] = m_StereoProjection[eye & 1] * m_StereoView[eye & 1];
    return m_StereoWorldToClip[eye & 1];
}

void Camera::ResetViewProjectionHistory()
{
    // The projection as the device applies it; on this device family it is the camera's own.
    m_CurrentViewProjection = GetProjectionMatrix() * GetWorldToCameraMatrix();
    // Equal matrices mean no camera motion, so the next frame does not compare against a view from
    // before the reset.
    m_PreviousViewProjection = m_CurrentViewProjection;
    m_NonJitteredProjectionSet = 0;
}

void Camera::StorePreviousViewProjection()
{
    // Must run before the current matrix is replaced for the new frame, or the old view is lost
    // and the two become equal.
    m_PreviousViewProjection = m_CurrentViewProjection;
    if (IsStereoEnabled())
        for (int eye = 0; eye < 2; ++eye)
            m_StereoPreviousViewProjection[eye] = m_StereoCurrentViewProjection[eye];
}

void Camera::SetStereoCurrentViewProjection(int eye, const Matrix4x4f& matrix)
{
    m_StereoCurrentViewProjection[eye & 1] = matrix;
}

void RegisterCameraClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Camera::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Camera", "", Camera::kClassID,
                                  sizeof(Camera), &ProduceObjectOfClass<Camera>, false);
    // The callback has to be in the description before it is handed to the registry; it registers
    // the renamed field.
    desc.initCallback = &InitializeCameraClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_CameraRegistrar(&RegisterCameraClass);

void Camera::RenderWithDefaultFunction(CullResults& results, PassContext& passContext, uint32_t renderFlags,
                                       AfterFlaresCallback afterFlares, void* afterFlaresData)
{
    Render(results, passContext, renderFlags, DefaultPerformRenderFunction::Instance(), afterFlares, afterFlaresData);
}

void Camera::AddRenderEventCallback(const CameraRenderEventCallback& entry)
{
    // Duplicates are accepted: an entry added twice is called twice and needs two removals.
    m_RenderEventCallbacks.push_back(entry);
}

void Camera::RemoveRenderEventCallback(const CameraRenderEventCallback& entry)
{
    for (size_t i = 0; i < m_RenderEventCallbacks.size(); ++i)
    {
        const CameraRenderEventCallback& e = m_RenderEventCallbacks[i];
        // The function, its user data and the kind must all match, so one function can be
        // registered for several kinds or owners.
        if (e.callback == entry.callback && e.userData == entry.userData && e.kind == entry.kind)
        {
            m_RenderEventCallbacks.erase(m_RenderEventCallbacks.begin() + i);
            // Leaves at once, because the erase shifts the later entries and the reference no
            // longer names the same one. Their calling order is kept.
            return;
        }
    }
}

void Camera::InvokeRenderEventCallbacks(int32_t kind)
{
    // Runs the matching entries in the order they were added. A callback must not add or remove
    // entries on this camera, since that changes the array being walked.
    for (const CameraRenderEventCallback& entry : m_RenderEventCallbacks)
        if (entry.kind == kind)
            entry.callback(entry.userData, kind);
}
