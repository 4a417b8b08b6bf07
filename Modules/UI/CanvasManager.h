#pragma once
// The canvas manager: the sorted list of canvases that draw on their own, the canvas renderers
// waiting to write their records, and the frame's canvas work (placement, rebuilds, overlay
// drawing and hand-over to cameras).
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Modules/ModuleInterfaces.h"

class Camera;

class IUISystem
{
public:
    virtual ~IUISystem() = default;
};

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager : public IUISystem
{
public:
    ~CanvasManager() override = default;

    // Overlays go before the first listed canvas whose sorting root has a greater order; the
    // others are appended. Nothing when listed.
    void AddRootCanvas(Canvas& canvas);
    void RemoveRootCanvas(Canvas& canvas);
    void SortRootCanvases();
    // Its index in the list, or the list's length when absent.
    int32_t GetRenderOrder(const Canvas& canvas) const;
    const std::vector<Canvas*>& GetRootCanvases() const { return m_Roots; }
    void MarkAllCanvasesOrderDirty();

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    void DropDirtyRenderers(Canvas& canvas) { m_Dirty.erase(&canvas); }
    size_t GetDirtyRendererCount(Canvas* canvas) const;
    // Each renderer of the canvas's set writes its records; the set is emptied.
    void SyncDirtyRenderers(Canvas* canvas);
    // The will-render step: the managed will-render callback (when installed), then every listed
    // canvas's rebuild.
    void WillRenderCanvases();
    // Draws the overlay canvases of a display.
    void RenderOverlays(int32_t display);
    // Hands the listed camera-space and world-space canvases to the cameras of a render-manager
    // list (2 off-screen, 1 on-screen), for one display or all (-1).
    void SubmitToCameraLists(int32_t selector, int32_t display);
    // The pre-cull entry: the canvases for this camera, whatever its state.
    void SubmitForCamera(Camera& camera);

    void UpdateScreenSpaceCanvases();
    void AlignCameraCanvases();

    // The canvases a camera of that list (2 off-screen, 1 on-screen) gets, for display -1 (any)
    // or one display: world-space canvases go to every camera, camera-space ones to their own.
    std::vector<Canvas*> CanvasesForCameraList(const Camera& camera, int32_t display) const;

private:
    // Calls `visit` for each root canvas on a copy of the list, which a visit may re-sort.
    template <class Visit> void VisitRootsCopy(Visit visit);

    std::vector<Canvas*> m_Roots;
    // The copy VisitRootsCopy walks, kept with its capacity between frames.
    std::vector<Canvas*> m_RootsCopy;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_Dirty;
};

// The managed "SendWillRenderCanvases" call; installed by the module when scripting runs.
void SetCanvasWillRenderFunction(void (*function)());

// The strict weak order of the root list: the smaller effective mode first; in mode 1 the larger
// plane distance first, in mode 0 the smaller sorting order; then the smaller instance ID.
bool CanvasRootLess(const Canvas& a, const Canvas& b);

// The layering word of a canvas's camera batches: low 32 bits ((layer + 32768) x 65536) |
// (order + 32768), bits 32 to 43 zero, the top 20 bits set.
uint64_t GetCanvasLayeringValue(int16_t sortingLayerValue, int16_t sortingOrder);

// The process's manager; null outside the module's life.
CanvasManager* GetCanvasManager();
void CreateCanvasManager();
void DestroyCanvasManager();
} // namespace UI
