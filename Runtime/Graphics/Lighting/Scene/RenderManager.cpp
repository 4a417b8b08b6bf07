// The render manager: camera lists, the camera loop and its deferred list changes, the listeners.
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"

#include <algorithm>

// Keeps camera instance IDs in two lists ordered by depth and renders them through the hook table,
// resolving each ID when its camera is needed. RenderCameraList copies the wanted IDs, splits them
// into stacks and hands each enabled camera to RenderOneCamera. While it runs, m_Rendering makes
// AddCamera and RemoveCamera queue their changes, which ApplyPendingCameraChanges carries out
// afterwards. A custom pipeline, when present, replaces that loop for the on-screen cameras. The
// manager also calls the render-object listeners and empties the per-camera data.
static void RemoveCameraFromList(RenderManager::CameraList& list, int32_t cameraInstanceID)
{
    list.remove(cameraInstanceID);
}

RenderManager::RenderManager() : m_CurrentCamera(0), m_CurrentStackState(nullptr), m_Rendering(false)
{
    m_RenderObjectListeners.MakeEmptyHead();
}

RenderManager::~RenderManager()
{
    m_RenderObjectListeners.DetachAll();
}

// An ID of 0 means no current camera. The ID is resolved on each call, so a camera that no longer
// resolves gives null.
Camera* RenderManager::GetCurrentCamera() const
{
    if (m_CurrentCamera == 0 || m_Hooks.m_Resolve == nullptr)
        return nullptr;
    return m_Hooks.m_Resolve(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(int32_t cameraInstanceID, void* stackState)
{
    m_CurrentCamera = cameraInstanceID;
    m_CurrentStackState = stackState;
}

Camera* RenderManager::Resolve(int32_t cameraInstanceID) const
{
    return m_Hooks.m_Resolve != nullptr ? m_Hooks.m_Resolve(cameraInstanceID) : nullptr;
}

// Without the hook no camera counts as enabled, so the built-in loop renders none.
bool RenderManager::IsEnabled(const Camera& camera) const
{
    return m_Hooks.m_IsEnabled != nullptr && m_Hooks.m_IsEnabled(camera);
}

// Puts a camera into the list its target texture calls for. Adding depth 1 to depths 0, 1, 2
// places it just before the 2; without a depth hook each camera counts as 0 and goes to the end.
// Depths are compared only on insertion, so a camera whose depth or target changes must go through
// AddCamera again to move.
void RenderManager::InsertByDepth(int32_t cameraInstanceID)
{
    const Camera* camera = Resolve(cameraInstanceID);
    // AddCamera has already taken the ID out of both lists, so a camera that does not resolve ends
    // up in neither.
    if (camera == nullptr)
        return;
    const bool toTarget = m_Hooks.m_HasTargetTexture != nullptr && m_Hooks.m_HasTargetTexture(*camera);
    CameraList& list = toTarget ? m_TargetTextureCameras : m_OnScreenCameras;
    const float depth = m_Hooks.m_Depth != nullptr ? m_Hooks.m_Depth(*camera) : 0.0f;
    // Before the first deeper camera: cameras of equal depth keep the order they were added in.
    CameraList::iterator position = list.begin();
    for (; position != list.end(); ++position)
    {
        const Camera* other = Resolve(*position);
        if (other != nullptr && m_Hooks.m_Depth != nullptr && m_Hooks.m_Depth(*other) > depth)
            break;
    }
    list.insert(position, cameraInstanceID);
}

void RenderManager::AddCamera(int32_t cameraInstanceID)
{
    if (m_Rendering)
    {
        // The latest request wins: an add cancels a queued removal. The camera may still be
        // listed, and the deferred AddCamera then moves it to its new place.
        RemoveCameraFromList(m_PendingRemovals, cameraInstanceID);
        m_PendingAdditions.push_back(cameraInstanceID);
        return;
    }
    RemoveCameraFromList(m_PendingAdditions, cameraInstanceID);
    RemoveCameraFromList(m_PendingRemovals, cameraInstanceID);
    // Both lists are cleared of the ID, since the camera may have gained or lost its target
    // texture since it was added. This also keeps a repeated add from listing it twice.
    RemoveCameraFromList(m_OnScreenCameras, cameraInstanceID);
    RemoveCameraFromList(m_TargetTextureCameras, cameraInstanceID);
    InsertByDepth(cameraInstanceID);
}

void RenderManager::RemoveCamera(int32_t cameraInstanceID)
{
    RemoveCameraFromList(m_PendingAdditions, cameraInstanceID);
    RemoveCameraFromList(m_PendingRemovals, cameraInstanceID);
    if (m_Rendering)
    {
        // The ID stays listed until the loop ends. The loop resolves each camera again before
        // rendering it, so one that is gone by then is skipped.
        m_PendingRemovals.push_back(cameraInstanceID);
        return;
    }
    RemoveCameraFromList(m_OnScreenCameras, cameraInstanceID);
    RemoveCameraFromList(m_TargetTextureCameras, cameraInstanceID);
    // The current camera falls back to the first on-screen one, which is the lowest in depth
    // order, or to 0 when that list is empty.
    if (cameraInstanceID == m_CurrentCamera)
        m_CurrentCamera = m_OnScreenCameras.empty() ? 0 : m_OnScreenCameras.front();
}

// Must run with m_Rendering false, or the calls below would only queue the same changes again. An
// ID is never in both queues, because queuing it in one takes it out of the other.
void RenderManager::ApplyPendingCameraChanges()
{
    CameraList removals;
    // RemoveCamera and AddCamera edit the pending lists themselves, so each queue is swapped into
    // a local list before it is walked.
    removals.swap(m_PendingRemovals);
    for (int32_t cameraInstanceID : removals)
        RemoveCamera(cameraInstanceID);
    CameraList additions;
    additions.swap(m_PendingAdditions);
    for (int32_t cameraInstanceID : additions)
        AddCamera(cameraInstanceID);
}

// Renders one camera between the registry's PrepareForCulling and FlushPending. Stereo on-screen
// cameras go to the eye hook, which gets no cull results from here; others are culled and rendered
// with results that live only for this call. The camera stays current afterwards, as nothing here
// restores the previous one.
void RenderManager::RenderOneCamera(int32_t cameraInstanceID, Camera& camera, bool onScreen, void* stackState,
                                    const CameraRenderHook& hook)
{
    RendererRegistry* registry = GetRendererRegistry();
    if (registry != nullptr)
        registry->PrepareForCulling();
    SetCurrentCamera(cameraInstanceID, stackState);

    if (onScreen && m_Hooks.m_UsesStereoEyes != nullptr && m_Hooks.m_UsesStereoEyes(camera))
    {
        if (m_Hooks.m_RenderEyes != nullptr)
            m_Hooks.m_RenderEyes(camera, hook);
    }
    else
    {
        void* cullResults = m_Hooks.m_CreateCullResults != nullptr ? m_Hooks.m_CreateCullResults(camera) : nullptr;
        // Scripts run during culling and may disable the camera.
        if (IsEnabled(camera) && m_Hooks.m_Cull != nullptr)
            m_Hooks.m_Cull(camera, cullResults);
        if (IsEnabled(camera) && m_Hooks.m_Render != nullptr)
            m_Hooks.m_Render(camera, cullResults, hook);
        // Runs even when the camera was disabled during culling and was not rendered, so created
        // results are still released.
        if (m_Hooks.m_DestroyCullResults != nullptr)
            m_Hooks.m_DestroyCullResults(cullResults);
    }

    // The camera's per-frame objects are deleted only now, after rendering, which may still use
    // them. The record itself stays in the map.
    if (CameraDataMap* cameraData = GetCameraDataMap())
        cameraData->Resize(cameraInstanceID, 0);
    if (registry != nullptr)
        registry->FlushPending();
}

void RenderManager::RenderCameraList(const CameraList& cameras, bool onScreen, const int32_t* display,
                                     const CameraRenderHook& hook)
{
    // Set before any hook runs, so that a hook which adds or removes cameras cannot change the
    // list while it is being walked.
    m_Rendering = true;

    // Changes to the lists wait until the loop is over, so the copy is what this loop renders.
    dynamic_array<int32_t> cameraIDs(kMemTempAlloc);
    for (int32_t cameraInstanceID : cameras)
    {
        // With a display given, a camera needs both display hooks to pass; if either is null, none
        // is rendered.
        if (display != nullptr)
        {
            const Camera* camera = Resolve(cameraInstanceID);
            if (camera == nullptr || m_Hooks.m_TargetDisplay == nullptr ||
                m_Hooks.m_TargetDisplay(*camera) != *display || m_Hooks.m_IsDisplayActive == nullptr ||
                !m_Hooks.m_IsDisplayActive(*display))
                continue;
        }
        cameraIDs.push_back(cameraInstanceID);
    }

    dynamic_array<CameraStackRange> stacks(kMemTempAlloc);
    if (m_Hooks.m_BuildStacks != nullptr)
        m_Hooks.m_BuildStacks(cameraIDs.data(), cameraIDs.size(), stacks);
    else
    {
        for (size_t i = 0; i < cameraIDs.size(); ++i)
            stacks.push_back(CameraStackRange{i, 1});
    }

    for (size_t s = 0; s < stacks.size(); ++s)
    {
        const CameraStackRange& stack = stacks[s];
        // Ranges index into cameraIDs, so one that runs past its end is skipped whole: first 2 and
        // count 2 with three IDs gives 4 > 3.
        if (stack.m_First + stack.m_Count > cameraIDs.size())
            continue;
        const int32_t* stackIDs = cameraIDs.data() + stack.m_First;
        void* stackState =
            m_Hooks.m_BeginStack != nullptr ? m_Hooks.m_BeginStack(stackIDs, stack.m_Count, s == 0) : nullptr;
        m_CurrentStackState = stackState;
        for (size_t i = 0; i < stack.m_Count; ++i)
        {
            // Resolved and checked again for each camera, because rendering an earlier one may
            // have destroyed or disabled it.
            Camera* camera = Resolve(stackIDs[i]);
            if (camera == nullptr || !IsEnabled(*camera))
                continue;
            RenderOneCamera(stackIDs[i], *camera, onScreen, stackState, hook);
        }
        // Ends the stack even when none of its cameras rendered, so each begin has its matching
        // end.
        if (m_Hooks.m_EndStack != nullptr)
            m_Hooks.m_EndStack(stackState);
        m_CurrentStackState = nullptr;
    }

    // The flag must be cleared first; otherwise the pending changes would be queued again instead
    // of applied.
    m_Rendering = false;
    ApplyPendingCameraChanges();
}

// These cameras render whatever their display, with an empty render hook and never through the
// stereo path.
void RenderManager::RenderTargetTextureCameras()
{
    RenderCameraList(m_TargetTextureCameras, false, nullptr, CameraRenderHook());
    if (m_Hooks.m_AfterTargetTextureCameras != nullptr)
        m_Hooks.m_AfterTargetTextureCameras();
    ApplyPendingCameraChanges();
}

// The caller's hook reaches only the built-in loop; a custom pipeline is not given it.
void RenderManager::RenderCameras(int32_t display, const CameraRenderHook& hook)
{
    if (RenderWithCustomPipeline(display))
        return;
    RenderCameraList(m_OnScreenCameras, true, &display, hook);
}

// Returns true whenever a custom pipeline exists, even if the display is inactive or no camera
// matches, so the built-in loop does not run as well. m_Rendering stays clear here, so list
// changes made during the pipeline act at once; the cameras are therefore gathered into an array
// first.
bool RenderManager::RenderWithCustomPipeline(int32_t display)
{
    if (m_Hooks.m_HasCustomPipeline == nullptr || !m_Hooks.m_HasCustomPipeline())
        return false;

    dynamic_array<Camera*> cameras(kMemTempAlloc);
    if (m_Hooks.m_IsDisplayActive != nullptr && m_Hooks.m_IsDisplayActive(display))
    {
        for (int32_t cameraInstanceID : m_OnScreenCameras)
        {
            Camera* camera = Resolve(cameraInstanceID);
            if (camera != nullptr && IsEnabled(*camera) && m_Hooks.m_TargetDisplay != nullptr &&
                m_Hooks.m_TargetDisplay(*camera) == display)
                cameras.push_back(camera);
        }
    }
    RendererRegistry* registry = GetRendererRegistry();
    if (registry != nullptr)
        registry->PrepareForCulling();
    if (m_Hooks.m_RenderWithCustomPipeline != nullptr)
        m_Hooks.m_RenderWithCustomPipeline(cameras.data(), cameras.size());
    if (registry != nullptr)
        registry->FlushPending();
    return true;
}

// Covers disabled cameras too, unlike the motion-vector query below.
void RenderManager::StorePreviousMatrices()
{
    if (m_Hooks.m_StorePreviousMatrices == nullptr)
        return;
    for (const CameraList* list : {&m_OnScreenCameras, &m_TargetTextureCameras})
    {
        for (int32_t cameraInstanceID : *list)
        {
            if (Camera* camera = Resolve(cameraInstanceID))
                m_Hooks.m_StorePreviousMatrices(*camera);
        }
    }
}

bool RenderManager::AnyCameraWantsMotionVectors() const
{
    if (m_Hooks.m_WantsMotionVectors == nullptr)
        return false;
    for (const CameraList* list : {&m_OnScreenCameras, &m_TargetTextureCameras})
    {
        for (int32_t cameraInstanceID : *list)
        {
            const Camera* camera = Resolve(cameraInstanceID);
            if (camera != nullptr && IsEnabled(*camera) && m_Hooks.m_WantsMotionVectors(*camera))
                return true;
        }
    }
    return false;
}

void RenderManager::ForEachOnScreenCamera()
{
    if (m_Hooks.m_UpdateDeferredTarget == nullptr)
        return;
    for (int32_t cameraInstanceID : m_OnScreenCameras)
    {
        if (Camera* camera = Resolve(cameraInstanceID))
            m_Hooks.m_UpdateDeferredTarget(*camera);
    }
}

void RenderManager::AddRenderObjectListener(RenderObjectListener& listener)
{
    ListNode<RenderObjectListener>& node = listener.GetRenderObjectNode();
    // Unlinking first means that adding a listener twice moves it and does not make it called
    // twice.
    node.RemoveFromList();
    node.InsertBefore(&m_RenderObjectListeners);
}

void RenderManager::CallRenderObjectListeners()
{
    // Each listener goes back to the manager's list before its call, so whatever it unlinks (itself
    // or listeners not yet called) leaves both lists whole.
    ListNode<RenderObjectListener> pending;
    pending.MakeEmptyHead();
    pending.SpliceAllFrom(m_RenderObjectListeners);
    // Each pass takes one node out of pending, so the loop ends. A listener added during a call
    // joins the manager's list and waits for the next round, even if it was still pending in this
    // one.
    while (!pending.IsEmptyHead())
    {
        ListNode<RenderObjectListener>* node = pending.GetNext();
        node->RemoveFromList();
        node->InsertBefore(&m_RenderObjectListeners);
        // The call comes last and the node is not touched after it, because the listener may
        // unlink itself there.
        node->GetOwner()->OnRenderObject();
    }
    pending.DetachAll();
}

// Catches objects left by cameras that did not go through RenderOneCamera, such as those drawn by
// a custom pipeline.
void RenderManager::EndFrameCameraData()
{
    if (CameraDataMap* cameraData = GetCameraDataMap())
        cameraData->ResizeAll();
}

static RenderManager* s_RenderManager = nullptr;

RenderManager* GetRenderManager()
{
    return s_RenderManager;
}

void CreateRenderManager()
{
    if (s_RenderManager == nullptr)
        s_RenderManager = EngineNew<RenderManager>(kMemRenderer);
}

void DestroyRenderManager()
{
    EngineDelete(s_RenderManager, kMemRenderer);
    s_RenderManager = nullptr;
}

// Works without a render manager, since the registry and the camera data map are separate globals
// and each is skipped when null.
void ClearRendererFrameData()
{
    if (RendererRegistry* registry = GetRendererRegistry())
        registry->ClearIntermediateRenderers();
    if (CameraDataMap* cameraData = GetCameraDataMap())
        cameraData->ResizeAll();
}

namespace
{
void CreateRenderManagerHook(void*)
{
    CreateRenderManager();
}
void DestroyRenderManagerHook(void*)
{
    DestroyRenderManager();
}

RegisterRuntimeInitializeAndCleanup s_RenderManagerHooks(&CreateRenderManagerHook, &DestroyRenderManagerHook, 0);
} // namespace
