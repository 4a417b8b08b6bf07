// The cameras of the running scenes in two depth-ordered lists (on-screen and target-texture), the
// per-frame camera loop over them, the current camera and the render-object listeners. Cameras
// live in a higher layer: the manager reaches them through the hook table they fill.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/ListNode.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

class Camera;
class Projector;

// Called by the camera code during a render; may be null.
struct CameraRenderHook
{
    void (*m_Function)(Camera& camera, void* userData) = nullptr;
    void* m_UserData = nullptr;
};

// A run of consecutive cameras of a list that render as one stack.
struct CameraStackRange
{
    size_t m_First;
    size_t m_Count;
};

// Filled by the camera code. A null hook is skipped (a null predicate answers false, a null
// depth 0); with no stack builder every camera is a stack of its own.
struct RenderManagerCameraHooks
{
    // The live camera of an instance ID, null when it no longer resolves.
    Camera* (*m_Resolve)(int32_t instanceID) = nullptr;
    float (*m_Depth)(const Camera& camera) = nullptr;
    // Whether the camera's target texture resolves (it belongs to the target-texture list).
    bool (*m_HasTargetTexture)(const Camera& camera) = nullptr;
    int32_t (*m_TargetDisplay)(const Camera& camera) = nullptr;
    bool (*m_IsDisplayActive)(int32_t display) = nullptr;
    // Active and enabled.
    bool (*m_IsEnabled)(const Camera& camera) = nullptr;

    // A culling result for one camera render; the manager destroys it after the render.
    void* (*m_CreateCullResults)(Camera& camera) = nullptr;
    void (*m_DestroyCullResults)(void* cullResults) = nullptr;
    void (*m_Cull)(Camera& camera, void* cullResults) = nullptr;
    // Updates the position-dependent state and renders with the render loop and the hook.
    void (*m_Render)(Camera& camera, void* cullResults, const CameraRenderHook& hook) = nullptr;

    void (*m_BuildStacks)(const int32_t* cameraIDs, size_t count, dynamic_array<CameraStackRange>& stacks) = nullptr;
    // Returns the stack render state the manager keeps current while the stack renders.
    void* (*m_BeginStack)(const int32_t* cameraIDs, size_t count, bool first) = nullptr;
    // The final resolve and the release of the stack's temporary textures.
    void (*m_EndStack)(void* stackState) = nullptr;

    // On-screen cameras in stereo mode with a stereo device render one eye function instead.
    bool (*m_UsesStereoEyes)(const Camera& camera) = nullptr;
    void (*m_RenderEyes)(Camera& camera, const CameraRenderHook& hook) = nullptr;

    // Whether the graphics settings name a custom render pipeline that resolves; when one does,
    // it renders the on-screen cameras instead of the built-in loop.
    bool (*m_HasCustomPipeline)() = nullptr;
    void (*m_RenderWithCustomPipeline)(Camera* const* cameras, size_t count) = nullptr;
    void (*m_StorePreviousMatrices)(Camera& camera) = nullptr;
    bool (*m_WantsMotionVectors)(const Camera& camera) = nullptr;
    void (*m_UpdateDeferredTarget)(Camera& camera) = nullptr;
    // The per-frame work that follows the target-texture cameras (the reflection probes').
    void (*m_AfterTargetTextureCameras)() = nullptr;

    // What the skybox draws with: the camera's world position, clip planes and projection kind, its
    // projection made with another near plane, and per eye of a stereo render that projection and
    // the eye's view. Null hooks answer the origin, planes 0.3 and 1000, perspective, identity.
    Vector3f (*m_Position)(const Camera& camera) = nullptr;
    float (*m_NearClip)(const Camera& camera) = nullptr;
    float (*m_FarClip)(const Camera& camera) = nullptr;
    bool (*m_IsOrthographic)(const Camera& camera) = nullptr;
    Matrix4x4f (*m_ProjectionWithNear)(const Camera& camera, float nearClip) = nullptr;
    Matrix4x4f (*m_StereoProjectionWithNear)(const Camera& camera, int eye, float nearClip) = nullptr;
    Matrix4x4f (*m_StereoView)(const Camera& camera, int eye) = nullptr;
};

// A script object called after rendering; it may unlink itself or other listeners in the call.
class RenderObjectListener
{
public:
    RenderObjectListener() : m_RenderObjectNode(this) {}
    virtual ~RenderObjectListener() = default;
    virtual void OnRenderObject() = 0;

    ListNode<RenderObjectListener>& GetRenderObjectNode() { return m_RenderObjectNode; }

private:
    ListNode<RenderObjectListener> m_RenderObjectNode;
};

class RenderManager
{
public:
    typedef std::list<int32_t, stl_allocator<int32_t, kMemRenderer>> CameraList;
    typedef std::map<int32_t, Projector*, std::less<int32_t>,
                     stl_allocator<std::pair<const int32_t, Projector*>, kMemRenderer>>
        ProjectorMap;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void SetCameraHooks(const RenderManagerCameraHooks& hooks) { m_Hooks = hooks; }
    const RenderManagerCameraHooks& GetCameraHooks() const { return m_Hooks; }

    Camera* GetCurrentCamera() const;
    int32_t GetCurrentCameraID() const { return m_CurrentCamera; }
    void* GetCurrentStackState() const { return m_CurrentStackState; }
    void SetCurrentCamera(int32_t cameraInstanceID, void* stackState);

    void AddCamera(int32_t cameraInstanceID);
    void RemoveCamera(int32_t cameraInstanceID);

    void RenderTargetTextureCameras();
    void RenderCameras(int32_t display, const CameraRenderHook& hook);
    bool RenderWithCustomPipeline(int32_t display);

    void StorePreviousMatrices();
    bool AnyCameraWantsMotionVectors() const;
    void ForEachOnScreenCamera();
    void CallRenderObjectListeners();
    void EndFrameCameraData();

    void AddRenderObjectListener(RenderObjectListener& listener);

    const CameraList& GetOnScreenCameras() const { return m_OnScreenCameras; }
    const CameraList& GetTargetTextureCameras() const { return m_TargetTextureCameras; }
    bool IsRendering() const { return m_Rendering; }
    ProjectorMap& GetProjectors() { return m_Projectors; }
    const ProjectorMap& GetProjectors() const { return m_Projectors; }

private:
    Camera* Resolve(int32_t cameraInstanceID) const;
    bool IsEnabled(const Camera& camera) const;
    // display: null for every camera of the list, else only the cameras of that (active) display.
    void RenderCameraList(const CameraList& cameras, bool onScreen, const int32_t* display,
                          const CameraRenderHook& hook);
    void RenderOneCamera(int32_t cameraInstanceID, Camera& camera, bool onScreen, void* stackState,
                         const CameraRenderHook& hook);
    void ApplyPendingCameraChanges();
    void InsertByDepth(int32_t cameraInstanceID);

    RenderManagerCameraHooks m_Hooks;
    int32_t m_CurrentCamera;
    void* m_CurrentStackState;
    CameraList m_OnScreenCameras;
    CameraList m_TargetTextureCameras;
    CameraList m_PendingAdditions;
    CameraList m_PendingRemovals;
    bool m_Rendering;
    ProjectorMap m_Projectors;
    ListNode<RenderObjectListener> m_RenderObjectListeners;
};

// Null outside runtime initialisation and cleanup.
RenderManager* GetRenderManager();
// The runtime-initialise hooks call these; creating twice keeps the first manager.
void CreateRenderManager();
void DestroyRenderManager();

// What the frame does once the cameras' intermediate renderers and per-frame data may go: the
// renderer registry's intermediate renderers and every camera's data record are emptied.
void ClearRendererFrameData();
