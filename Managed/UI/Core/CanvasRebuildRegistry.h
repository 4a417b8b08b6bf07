#pragma once
// CanvasRebuildRegistry: the one place where UI elements ask to be rebuilt before the canvases are
// drawn. Once per canvas update (the API's Canvas.willRenderCanvases) it runs the layout queue
// through the layout stages (parents before children), then every clipper, then the graphic queue
// through the render stages; both queues are empty after every pass.
#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"

namespace OrvixEngine::UI
{
enum class CanvasUpdateStage : int32_t
{
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
    StageCount = 5,
};

} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::CanvasUpdateStage>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.CanvasUpdateStage"; }
};

namespace OrvixEngine::UI
{
// A queued element. The member functions only declare the interface: calls reach the implementing
// class through the runtime's interface map.
struct ICanvasRebuildable : KestromObject
{
    static KestromClass* ManagedClass();
    void RebuildForStage(CanvasUpdateStage) {}
    Transform* ElementTransform() { return nullptr; }
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    bool IsDestroyed() { return false; }
};

struct CanvasRebuildRegistry : KestromObject
{
    IndexedCollection<ICanvasRebuildable*>* m_LayoutQueue;
    IndexedCollection<ICanvasRebuildable*>* m_GraphicQueue;
    bool m_RebuildingLayout;
    bool m_RebuildingGraphics;
    Canvas::WillRenderCanvases* m_OnWillRender;

    static KestromClass* ManagedClass();
    // Made on first use; it subscribes the pass to the canvases' will-render event.
    static CanvasRebuildRegistry* Instance();
    void Construct();
    // Unsubscribes the pass and forgets the instance (the next use makes a new one): for a runtime
    // that starts again, as tests do.
    static void ResetStatics();

    // An element added while the layout stages run is reached by them in the same pass.
    static void RegisterForLayoutRebuild(KestromObject* element) { TryRegisterForLayoutRebuild(element); }
    static bool TryRegisterForLayoutRebuild(KestromObject* element);
    // Refused, with an error logged, while the render stages run.
    static void RegisterForGraphicRebuild(KestromObject* element) { TryRegisterForGraphicRebuild(element); }
    static bool TryRegisterForGraphicRebuild(KestromObject* element);
    // Each side is refused with an error while its own stages run; the completion call is made
    // whether the element was queued or not.
    static void UnregisterFromRebuild(KestromObject* element);
    static bool IsRebuildingLayout() { return Instance()->m_RebuildingLayout; }
    static bool IsRebuildingGraphics() { return Instance()->m_RebuildingGraphics; }

    void PerformRebuild();
    static bool IsValidForRebuild(KestromObject* element);
    void RemoveInvalidElements();
    static int32_t CountAncestors(Transform* transform);
    static int32_t CompareByDepth(KestromObject* a, KestromObject* b);

private:
    void RunStages(IndexedCollection<ICanvasRebuildable*>* queue, CanvasUpdateStage first, CanvasUpdateStage last);
};
} // namespace OrvixEngine::UI
