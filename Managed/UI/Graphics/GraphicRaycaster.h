#pragma once
// GraphicRaycaster: the raycaster of one canvas's graphics. Candidates come from the canvas's entry
// in CanvasGraphicRegistry; each is tested against its rectangle and its filters, the hits are
// ordered by drawing depth (highest first), graphics facing away are dropped, and 2D or 3D physics
// objects in front of the canvas may block the hits.
#include <cstdint>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/EventSystems/RaycasterBase.h"
#include "Managed/UI/Graphics/Graphic.h"

namespace OrvixEngine::UI
{
enum class BlockingKind : int32_t
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    All = 3,
};

struct GraphicRaycaster : EventSystems::RaycasterBase
{
    bool m_IgnoreReversedGraphics;
    BlockingKind m_BlockingObjects;
    int32_t m_BlockingMask;
    Canvas* m_Canvas;
    ManagedList<Graphic>* m_HitGraphics;

    static KestromClass* ManagedClass();
    void Construct();
    static void ResetStatics();

    void Raycast(EventSystems::PointerEventInfo* eventData, ManagedValueList<EventSystems::RaycastResult>* results);
    Camera* get_eventCamera();
    int32_t get_sortOrderPriority();
    int32_t get_renderOrderPriority();
    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingKind get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingKind value) { m_BlockingObjects = value; }
    Canvas* get_canvas();
    // The canvas's graphics under the pointer, highest depth first, appended to results.
    static void CollectHits(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition, GraphicSet* graphics,
                            ManagedList<Graphic>* results);
    // The distance up to which UI hits stand: the first 2D hit's when there is one, else the first
    // 3D hit's, else the largest float.
    float BlockingLimit(Camera* camera, Ray ray);
};
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::BlockingKind>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.BlockingKind"; }
};
