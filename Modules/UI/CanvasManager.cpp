// The canvas manager's lists and ordering.
#include "Modules/UI/CanvasManager.h"

#include <algorithm>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace UI
{
namespace
{
// Owns the list of root canvases and, per canvas, the set of renderers waiting to be synced. The
// list order matters throughout: it gives the render order and the sequence in which canvases are
// submitted to cameras. WillRenderCanvases runs the registered function and then updates batches,
// while overlays and camera canvases are submitted through separate calls. Canvases are held as
// plain pointers, so each has to be removed from the list before it is destroyed.
CanvasManager* s_Manager = nullptr;

void MarkOrderDirtyRecursive(Canvas& canvas)
{
    canvas.MarkOrderDirty();
    for (Canvas* nested : canvas.GetNestedCanvases())
        MarkOrderDirtyRecursive(*nested);
}
} // namespace

CanvasManager* GetCanvasManager()
{
    return s_Manager;
}

void CreateCanvasManager()
{
    // A repeated call keeps the existing manager and its lists.
    if (s_Manager == nullptr)
    {
        s_Manager = EngineNew<CanvasManager>(kMemRenderer);
        SetIUISystem(s_Manager);
    }
}

void DestroyCanvasManager()
{
    if (s_Manager == nullptr)
        return;
    // Withdrawn before the deletion, so the UI system pointer never refers to a deleted manager.
    SetIUISystem(nullptr);
    EngineDelete(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

// Orders by render mode first. Camera canvases then go from far to near, so plane distance 100
// comes before 10, and overlays go by rising sorting order. The instance id settles the remaining
// ties, which keeps the order the same from one sort to the next.
bool CanvasRootLess(const Canvas& a, const Canvas& b)
{
    const int32_t modeA = a.GetRenderMode(), modeB = b.GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == kCanvasScreenSpaceCamera && a.m_PlaneDistance != b.m_PlaneDistance)
        return a.m_PlaneDistance > b.m_PlaneDistance;
    if (modeA == kCanvasScreenSpaceOverlay && a.GetSortingOrder() != b.GetSortingOrder())
        return a.GetSortingOrder() < b.GetSortingOrder();
    return a.GetInstanceID() < b.GetInstanceID();
}

uint64_t GetCanvasLayeringValue(int16_t sortingLayerValue, int16_t sortingOrder)
{
    // Adding 32768 maps the signed range to 0..65535, so negative values sort below positive ones.
    // The layer fills the upper 16 bits and outweighs any order: layer 0 with order 0 gives
    // 0x80008000, order -1 gives 0x80007FFF, and layer 1 starts at 0x80010000.
    const uint32_t low =
        (uint32_t(int32_t(sortingLayerValue) + 32768) * 65536u) | uint32_t(int32_t(sortingOrder) + 32768);
    return (uint64_t(0xFFFFFu) << 44) | uint64_t(low);
}

void CanvasManager::AddRootCanvas(Canvas& canvas)
{
    if (std::find(m_Roots.begin(), m_Roots.end(), &canvas) != m_Roots.end())
        return;
    if (canvas.GetRenderMode() == kCanvasScreenSpaceOverlay)
    {
        const int16_t order = canvas.GetSortingOrder();
        // Inserts before the first greater order, so equals keep their order of arrival: adding 2
        // to 0, 2, 5 puts it just before the 5.
        const auto at = std::find_if(m_Roots.begin(), m_Roots.end(),
                                     [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
        m_Roots.insert(at, &canvas);
        return;
    }
    m_Roots.push_back(&canvas);
}

void CanvasManager::RemoveRootCanvas(Canvas& canvas)
{
    const auto found = std::find(m_Roots.begin(), m_Roots.end(), &canvas);
    if (found == m_Roots.end())
        return;
    m_Roots.erase(found);
    // The waiting renderers go too, so that no entry stays behind under the pointer of a removed
    // canvas.
    m_Dirty.erase(&canvas);
}

void CanvasManager::SortRootCanvases()
{
    std::stable_sort(m_Roots.begin(), m_Roots.end(),
                     [](const Canvas* a, const Canvas* b) { return CanvasRootLess(*a, *b); });
}

int32_t CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    const auto found = std::find(m_Roots.begin(), m_Roots.end(), &canvas);
    // A canvas that is not listed gets the list size: with three roots, 3, one past the last valid
    // position.
    return int32_t(found - m_Roots.begin());
}

void CanvasManager::MarkAllCanvasesOrderDirty()
{
    for (Canvas* canvas : m_Roots)
        MarkOrderDirtyRecursive(*canvas);
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    // Renderers of a missing or inactive canvas are not queued. For the others the set keeps one
    // entry, however often a renderer is marked.
    if (canvas == nullptr || canvas->GetGameObjectPtr() == nullptr || !canvas->GetGameObjectPtr()->IsActive())
        return;
    m_Dirty[canvas].insert(&renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas != nullptr)
        m_Dirty[canvas].erase(&renderer);
}

size_t CanvasManager::GetDirtyRendererCount(Canvas* canvas) const
{
    // Uses find because indexing would add an entry for an unknown canvas.
    const auto found = m_Dirty.find(canvas);
    return found != m_Dirty.end() ? found->second.size() : 0;
}

// Visits a snapshot, so a visit may add, remove or re-sort roots without breaking the loop. The
// snapshot holds plain pointers, so a canvas still to be visited must stay alive until its turn.
template <class Visit> void CanvasManager::VisitRootsCopy(Visit visit)
{
    // Taken out while in use: a visit that comes back here gets a copy of its own.
    std::vector<Canvas*> roots;
    roots.swap(m_RootsCopy);
    roots.assign(m_Roots.begin(), m_Roots.end());
    for (Canvas* canvas : roots)
        visit(canvas);
    // A nested visit may have left its own buffer here; the larger one is kept, which saves
    // allocations on later calls.
    if (roots.capacity() > m_RootsCopy.capacity())
        m_RootsCopy.swap(roots);
}

void CanvasManager::UpdateScreenSpaceCanvases()
{
    // On a copy: placement may re-sort the list.
    VisitRootsCopy([](Canvas* canvas) { canvas->UpdateCanvasRectTransform(false); });
}

void CanvasManager::AlignCameraCanvases()
{
    // Runs on the live list, so AlignWithCamera must not add, remove or re-sort roots.
    for (Canvas* canvas : m_Roots)
        if (canvas->GetRenderMode() == kCanvasScreenSpaceCamera)
            canvas->AlignWithCamera();
}

std::vector<Canvas*> CanvasManager::CanvasesForCameraList(const Camera& camera, int32_t display) const
{
    std::vector<Canvas*> result;
    // A display of -1 accepts any camera. Otherwise asking for display 1 with a camera that
    // targets 0 gives an empty list.
    if (display != -1 && display != camera.GetTargetDisplay())
        return result;
    for (Canvas* canvas : m_Roots)
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode == kCanvasWorldSpace || (mode == kCanvasScreenSpaceCamera && canvas->GetCamera() == &camera))
            result.push_back(canvas);
    }
    return result;
}
} // namespace UI

namespace UI
{
namespace
{
void (*s_WillRenderFunction)() = nullptr;

void SetGUIZTestMode(float value)
{
    if (PassContext* context = GetGlobalPassContext())
        context->GetProperties().SetFloat(GetPropertyNameID("orvix_GUIZTestMode"), 0, value);
}
} // namespace

void SetCanvasWillRenderFunction(void (*function)())
{
    // There is a single slot: a new function replaces the previous one, and null turns the call
    // off.
    s_WillRenderFunction = function;
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    const auto found = m_Dirty.find(canvas);
    if (found == m_Dirty.end())
        return;
    // Taken out first: a sync may mark the renderer again.
    std::set<CanvasRenderer*> renderers;
    // The swap leaves an empty set in the map, so a renderer marked during the loop is kept for
    // the next sync and does not disturb this iteration.
    renderers.swap(found->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncToRecords();
}

void CanvasManager::WillRenderCanvases()
{
    // Runs before the batches are updated, so that changes made by the function are included in
    // them.
    if (s_WillRenderFunction != nullptr)
        s_WillRenderFunction();
    VisitRootsCopy([](Canvas* canvas) { canvas->UpdateBatches(); });
}

void CanvasManager::RenderOverlays(int32_t display)
{
    RenderCanvasOverlays(m_Roots, display);
}

void CanvasManager::SubmitToCameraLists(int32_t selector, int32_t display)
{
    RenderManager* renderManager = GetRenderManager();
    if (renderManager == nullptr)
        return;
    SetGUIZTestMode(4.0f);
    // Declared outside both loops, so one counter serves all canvases and cameras of this call.
    int16_t counter = 0;
    const RenderManager::CameraList& cameras =
        selector == 2 ? renderManager->GetTargetTextureCameras() : renderManager->GetOnScreenCameras();
    for (Canvas* canvas : m_Roots)
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode != kCanvasScreenSpaceCamera && mode != kCanvasWorldSpace)
            continue;
        for (int32_t id : cameras)
        {
            // The list holds ids, so each is resolved here, and an id that no longer yields a
            // camera is skipped.
            Camera* camera = dynamic_object_cast<Camera>(Object::IDToPointer(id));
            if (camera == nullptr || (display != -1 && display != camera->GetTargetDisplay()))
                continue;
            if (mode == kCanvasWorldSpace || canvas->GetCamera() == camera)
                SubmitCanvasToCamera(*canvas, *camera, counter, true);
        }
    }
}

void CanvasManager::SubmitForCamera(Camera& camera)
{
    SetGUIZTestMode(4.0f);
    int16_t counter = 0;
    for (Canvas* canvas : m_Roots)
    {
        const int32_t mode = canvas->GetRenderMode();
        // A world-space canvas goes to whichever camera is given, a camera canvas only to its own.
        // Overlays match neither case and are left to RenderOverlays.
        if (mode == kCanvasWorldSpace || (mode == kCanvasScreenSpaceCamera && canvas->GetCamera() == &camera))
            SubmitCanvasToCamera(*canvas, camera, counter, false);
    }
}
} // namespace UI
