/*
 * Finds which graphics of one canvas lie under a pointer and appends them to a result list, front
 * to back. Raycast drives the work: it settles the camera, display and pointer position, lets
 * BlockingLimit ask physics how far hits may reach, has CollectHits gather and sort the
 * candidates, then drops those that face away or lie too far. Two lists are reused between calls,
 * a static one inside CollectHits and one per raycaster, so a pass must finish before the next
 * begins. ManagedClass describes the class to the managed runtime and must run before the static
 * list is touched.
 */
#include "Managed/UI/Graphics/GraphicRaycaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/EventSystems/PhysicsQueryCache.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/EngineServices.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kPrivate = 0x1;
KestromField* s_HitGraphics = nullptr;

using EventSystems::PointerEventInfo;
using EventSystems::RaycastResult;

ManagedList<Graphic>* SharedHits()
{
    // Building the class is what sets s_HitGraphics, so this call has to come before the field is
    // read.
    GraphicRaycaster::ManagedClass();
    // A reference to the static slot itself, so the assignment below stores the new list for later
    // calls.
    ManagedList<Graphic>*& hits = ManagedStatic<ManagedList<Graphic>*>(s_HitGraphics);
    if (hits == nullptr)
        hits = ManagedList<Graphic>::New();
    return hits;
}

// The engine's approximate equality with 0.
bool ApproximatelyZero(float value)
{
    // The relative term is always smaller than a nonzero magnitude, so in practice the tiny
    // absolute term decides: 0 passes, while 1e-30 already counts as nonzero.
    const float magnitude = std::abs(value);
    return magnitude < std::max(1e-6f * magnitude, 8.0f * std::numeric_limits<float>::denorm_min());
}

// Uses the engine's own object test instead of a pointer comparison, so a camera that was
// destroyed counts as absent even while the pointer is not null.
bool Live(Camera* camera)
{
    return Object::op_Implicit(camera);
}
} // namespace

KestromClass* GraphicRaycaster::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // The lambda runs once, on the first call; later calls return the stored class. CollectHits
    // and BlockingLimit are not in the table, so they are native helpers only.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<GraphicRaycaster> definition(UIImage(), "OrvixEngine.UI", "GraphicRaycaster",
                                                            ManagedClassOf<EventSystems::RaycasterBase>());
        definition.Field<&GraphicRaycaster::m_IgnoreReversedGraphics>("m_IgnoreReversedGraphics")
            .Field<&GraphicRaycaster::m_BlockingObjects>("m_BlockingObjects")
            .Field<&GraphicRaycaster::m_BlockingMask>("m_BlockingMask")
            .Field<&GraphicRaycaster::m_Canvas>("m_Canvas", kPrivate)
            .Field<&GraphicRaycaster::m_HitGraphics>("m_HitGraphics", kPrivate)
            .Method<&GraphicRaycaster::Construct>(".ctor")
            .Method<&GraphicRaycaster::Raycast>("Raycast", kVirtual)
            .Overriding()
            .Method<&GraphicRaycaster::get_eventCamera>("get_eventCamera", kVirtual)
            .Overriding()
            .Method<&GraphicRaycaster::get_sortOrderPriority>("get_sortOrderPriority", kVirtual)
            .Overriding()
            .Method<&GraphicRaycaster::get_renderOrderPriority>("get_renderOrderPriority", kVirtual)
            .Overriding()
            .Method<&GraphicRaycaster::get_ignoreReversedGraphics>("get_ignoreReversedGraphics")
            .Method<&GraphicRaycaster::set_ignoreReversedGraphics>("set_ignoreReversedGraphics")
            .Method<&GraphicRaycaster::get_blockingObjects>("get_blockingObjects")
            .Method<&GraphicRaycaster::set_blockingObjects>("set_blockingObjects")
            .Method<&GraphicRaycaster::get_canvas>("get_canvas");
        // The static field is added while the definition is still open, before Done completes the
        // class.
        s_HitGraphics = AddManagedStaticField<ManagedList<Graphic>*>(definition.Class(), "s_HitGraphics");
        return definition.Done();
    }();
    return s_Class;
}

// Drops the shared list; SharedHits makes a new one on its next use. The class definition itself
// is kept.
void GraphicRaycaster::ResetStatics()
{
    ManagedClass();
    ManagedStatic<ManagedList<Graphic>*>(s_HitGraphics) = nullptr;
}

void GraphicRaycaster::Construct()
{
    m_IgnoreReversedGraphics = true;
    // -1 has all 32 bits set, so no layer is excluded until the mask is changed.
    m_BlockingMask = -1;
    // Raycast clears this list without a null test, so it must exist from construction on.
    m_HitGraphics = ManagedList<Graphic>::New();
}

// Looks the canvas up on the same object and caches it, searching again once the cached one is no
// longer alive. Raycast accepts a null result, while the priority getters and get_eventCamera use
// it directly and so need a canvas on the object.
Canvas* GraphicRaycaster::get_canvas()
{
    if (!Object::op_Implicit(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    if (get_canvas()->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return get_canvas()->get_sortingOrder();
    // Outside overlay mode the smallest integer is returned, which ranks below any real sorting
    // order.
    return std::numeric_limits<int32_t>::min();
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    if (get_canvas()->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return get_canvas()->get_rootCanvas()->get_renderOrder();
    return std::numeric_limits<int32_t>::min();
}

// Null means that screen coordinates are used as they are. That holds for an overlay canvas and
// for a camera-space canvas whose camera is missing; a world-space canvas without a camera falls
// back to the main one.
Camera* GraphicRaycaster::get_eventCamera()
{
    Canvas* canvas = get_canvas();
    const RenderMode mode = canvas->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    Camera* world = canvas->get_worldCamera();
    if (mode == RenderMode::ScreenSpaceCamera && !Live(world))
        return nullptr;
    return Live(world) ? world : Camera::get_main();
}

// Appends to results without clearing it, so the caller empties it first. The shared list is
// scratch space: it is filled, sorted, copied out and cleared within one call.
void GraphicRaycaster::CollectHits(Canvas*, Camera* eventCamera, Vector2 pointerPosition, GraphicSet* graphics,
                                   ManagedList<Graphic>* results)
{
    ManagedList<Graphic>* hits = SharedHits();
    for (int32_t i = 0; i < graphics->get_Count(); ++i)
    {
        // Depth -1 marks a graphic that the canvas does not draw, which therefore cannot be hit.
        Graphic* graphic = graphics->Get(i);
        // The cheap tests first; the filter walk up the hierarchy last.
        if (graphic->get_depth() == -1 || !graphic->get_receivesRaycasts() || graphic->get_canvasRenderer()->get_cull())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition,
                                                                eventCamera))
            continue;
        // Called through the managed virtual slot, so a subclass that overrides the filter test is
        // respected.
        if (ManagedVirtualOf<&Graphic::PassesRaycastFilters>(graphic, pointerPosition, eventCamera))
            hits->Add(graphic);
    }
    // The comparison is reversed to put the highest depth first: depths 2, 7, 5 become 7, 5, 2.
    hits->Sort([](Graphic* a, Graphic* b)
               { return b->get_depth() < a->get_depth() ? -1 : (b->get_depth() > a->get_depth() ? 1 : 0); });
    for (int32_t i = 0; i < hits->Count(); ++i)
        results->Add((*hits)[i]);
    // Leaves the shared list empty for the next raycaster and stops it from holding on to these
    // graphics.
    hits->Clear();
}

float GraphicRaycaster::BlockingLimit(Camera* camera, Ray ray)
{
    // Without a physics hit the limit stays at the largest float, so nothing is blocked.
    float limit = std::numeric_limits<float>::max();
    float length = 100.0f;
    if (Live(camera))
    {
        const float dz = ray.m_Direction.z;
        // Stretches the clip range by the slant of the ray: planes at 1 and 101 with dz 0.5 give a
        // length of 200. A ray with no z part would divide by zero, so its length is infinite
        // instead.
        length = ApproximatelyZero(dz) ? std::numeric_limits<float>::infinity()
                                       : std::abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
    }
    EventSystems::PhysicsQueryCache* queries = EventSystems::PhysicsQueryCache::GetInstance();
    // A null query function simply means that this kind of physics does not block. Only the first
    // hit of the returned array is used.
    if ((m_BlockingObjects == BlockingKind::ThreeD || m_BlockingObjects == BlockingKind::All) &&
        queries->m_RaycastAll3D != nullptr)
    {
        ManagedArray<RaycastHit>* hits = queries->m_RaycastAll3D(ray, length, m_BlockingMask);
        if (hits != nullptr && hits->Length() > 0)
            limit = hits->Elements()[0].m_Distance;
    }
    // A 2D hit replaces a 3D one, whichever is nearer.
    if ((m_BlockingObjects == BlockingKind::TwoD || m_BlockingObjects == BlockingKind::All) &&
        queries->m_RayIntersectionAll2D != nullptr)
    {
        ManagedArray<RaycastHit2D>* hits = queries->m_RayIntersectionAll2D(ray, length, m_BlockingMask);
        if (hits != nullptr && hits->Length() > 0)
            limit = hits->Elements()[0].m_Distance;
    }
    return limit;
}

void GraphicRaycaster::Raycast(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results)
{
    Canvas* canvas = get_canvas();
    if (canvas == nullptr)
        return;
    GraphicSet* graphics = CanvasGraphicRegistry::GetGraphics(canvas);
    if (graphics == nullptr || graphics->get_Count() == 0)
        return;
    Camera* camera = EventCameraVirtual();
    const bool overlay = canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay;
    // The live camera decides the display, except for an overlay canvas or a missing camera, where
    // the canvas's own setting counts.
    const int32_t targetDisplay = !overlay && Live(camera) ? camera->get_targetDisplay() : canvas->get_targetDisplay();
    const Vector2 pointer = eventData->m_Position;
    Vector3 eventPosition = Display::RelativeMouseAt(Vector3{pointer.x, pointer.y, 0.0f});
    // The z component carries the index of the display under the pointer, and a pointer on another
    // display ends the pass. An all-zero answer is taken as no information: the raw pointer
    // position is used and the display is not checked.
    if (eventPosition.x != 0.0f || eventPosition.y != 0.0f || eventPosition.z != 0.0f)
    {
        if (int32_t(eventPosition.z) != targetDisplay)
            return;
    }
    else
        eventPosition = Vector3{pointer.x, pointer.y, 0.0f};

    Vector2 viewport{0.0f, 0.0f};
    if (!Live(camera))
    {
        float width = float(Screen::get_width()), height = float(Screen::get_height());
        ManagedArray<Display*>* displays = Display::Displays();
        // Display 0 and an index outside the array keep the screen size. For display 1 of two,
        // that display's own size is used, so x 960 on a width of 1920 gives 0.5.
        if (targetDisplay > 0 && displays != nullptr && uint64_t(targetDisplay) < displays->Length())
        {
            width = float(displays->Elements()[targetDisplay]->GetSystemWidth());
            height = float(displays->Elements()[targetDisplay]->GetSystemHeight());
        }
        viewport = Vector2{eventPosition.x / width, eventPosition.y / height};
    }
    else
    {
        const Vector3 view = camera->ScreenToViewportPoint(eventPosition);
        viewport = Vector2{view.x, view.y};
    }
    // The edges 0 and 1 still count as inside.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return;

    const Ray ray = Live(camera) ? camera->ScreenPointToRay(eventPosition) : Ray{};
    // Physics is queried only when blocking is switched on and the canvas is not an overlay.
    const float limit = !overlay && m_BlockingObjects != BlockingKind::None ? BlockingLimit(camera, ray)
                                                                            : std::numeric_limits<float>::max();
    // CollectHits appends, so hits left from the previous pass must go first.
    m_HitGraphics->Clear();
    CollectHits(canvas, camera, Vector2{eventPosition.x, eventPosition.y}, graphics, m_HitGraphics);
    const Vector3 forward{0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < m_HitGraphics->Count(); ++i)
    {
        Graphic* graphic = (*m_HitGraphics)[i];
        GameObject* gameObject = graphic->get_gameObject();
        Transform* transform = gameObject->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            // Compares the graphic's forward direction with the camera's, or with +z when there is
            // no camera. A half turn about y gives -1 and is dropped, and so is an edge-on graphic
            // at 0.
            const Vector3 facing = Quaternion::OperatorMultiplyVector(transform->get_rotation(), forward);
            const Vector3 reference =
                Live(camera) ? Quaternion::OperatorMultiplyVector(camera->get_transform()->get_rotation(), forward)
                             : forward;
            if (!(Vector3::DotProduct(reference, facing) > 0.0f))
                continue;
        }
        float distance = 0.0f;
        if (Live(camera) && !overlay)
        {
            const Vector3 normal = transform->GetForward();
            const Vector3 at = transform->get_position(), eye = camera->get_transform()->get_position();
            const Vector3 toGraphic{at.x - eye.x, at.y - eye.y, at.z - eye.z};
            // Distance along the ray to the graphic's plane, measured from the camera's position.
            // With the eye at z -10, the graphic at z 0 and both directions along +z it is 10 / 1
            // = 10; a negative value lies behind the camera. Overlay and camera-less hits keep
            // distance 0.
            distance = Vector3::DotProduct(normal, toGraphic) / Vector3::DotProduct(normal, ray.m_Direction);
            if (distance < 0.0f)
                continue;
        }
        // A graphic exactly at the blocking distance is blocked too.
        if (distance >= limit)
            continue;
        RaycastResult result{};
        result.m_GameObject = gameObject;
        result.raycaster = this;
        result.distance = distance;
        // Counts what is already in the list, including entries from before this call: with three
        // present, the first hit added here gets index 3.
        result.index = float(results->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        // The position used for the hit test, relative to its display when one was reported, not
        // necessarily the raw pointer position.
        result.screenPosition = Vector2{eventPosition.x, eventPosition.y};
        results->Add(result);
    }
}

namespace
{
const KestromImageRegistrar s_GraphicRaycasterRegistrar(
    []
    {
        // The enum comes first because the raycaster's fields and accessors use it.
        ManagedTypeOf<BlockingKind>::Class();
        GraphicRaycaster::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

// The names and values repeat the C++ enum in the header and must change together with it. All
// equals 1 + 2, but BlockingLimit compares whole values and does not test bits.
KestromClass* ManagedTypeOf<OrvixEngine::UI::BlockingKind>::Class()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineEnum(UIImage(), "OrvixEngine.UI", "BlockingKind", KestromCorlib().int32Class);
        KestromAddEnumValue(klass, "None", 0);
        KestromAddEnumValue(klass, "TwoD", 1);
        KestromAddEnumValue(klass, "ThreeD", 2);
        KestromAddEnumValue(klass, "All", 3);
        return klass;
    }();
    return s_Class;
}
