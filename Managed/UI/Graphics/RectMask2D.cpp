/*
 * Works out one clip rectangle per mask and hands it to the graphics registered with that mask.
 * Targets arrive through AddClipTarget and leave through RemoveClipTarget, while enabling and
 * disabling enter the mask in the clip registry or take it out. PerformClipping refreshes the
 * cached list of enclosing masks when it is marked dirty, intersects their canvas rectangles
 * through ClipRectUtility, then pushes the result and asks targets to cull. The dirty flag guards
 * the mask list and the force flag guards the push, so a change to the targets must set both.
 */
#include "Managed/UI/Graphics/RectMask2D.h"

#include <algorithm>
#include <vector>

#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Core/ComponentLists.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kPrivate = 0x1;
const uint32_t kVirtual = kKestromMethodVirtual;

// Exact comparison without a tolerance: the smallest change in a rectangle counts as a change and
// is pushed to the targets.
bool SameRect(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
} // namespace

KestromClass* CanvasRectCalculator::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<CanvasRectCalculator>(UIImage(), "OrvixEngine.UI", "CanvasRectCalculator", nullptr)
            .Field<&CanvasRectCalculator::m_WorldCorners>("m_WorldCorners", kPrivate)
            .Field<&CanvasRectCalculator::m_CanvasCorners>("m_CanvasCorners", kPrivate)
            .Method<&CanvasRectCalculator::GetCanvasRect>("GetCanvasRect")
            .Done();
    return s_Class;
}

CanvasRectCalculator* CanvasRectCalculator::New()
{
    auto* calculator = static_cast<CanvasRectCalculator*>(KestromAllocateObject(ManagedClass()));
    // GetCanvasRect writes four corners into each array without checking, so both need length 4
    // before first use.
    calculator->m_WorldCorners = ManagedArray<Vector3>::New(4);
    calculator->m_CanvasCorners = ManagedArray<Vector3>::New(4);
    return calculator;
}

Rect CanvasRectCalculator::GetCanvasRect(RectTransform* t, Canvas* c)
{
    if (!Object::op_Implicit(c))
        return Rect{0.0f, 0.0f, 0.0f, 0.0f};
    // Corners go from world space into the canvas's local space, which makes rectangles of masks
    // under the same canvas comparable whatever their own transforms.
    t->GetWorldCorners(m_WorldCorners);
    Transform* canvasTransform = c->get_transform();
    Vector3* corners = m_CanvasCorners->Elements();
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = canvasTransform->InverseTransformPoint(m_WorldCorners->Elements()[i]);
    // Corner 0 is the origin and corner 2 the opposite one: (-50, -20) and (50, 20) give x -50, y
    // -20, width 100, height 40.
    return Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

KestromClass* RectMask2D::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RectMask2D>(UIImage(), "OrvixEngine.UI", "RectMask2D",
                                           ManagedClassOf<EventSystems::UIComponentBehaviour>())
            .Field<&RectMask2D::m_CanvasRectCalculator>("m_CanvasRectCalculator", kPrivate)
            .Field<&RectMask2D::m_RectTransform>("m_RectTransform", kPrivate)
            .Field<&RectMask2D::m_ClipTargets>("m_ClipTargets", kPrivate)
            .Field<&RectMask2D::m_ClippersDirty>("m_ClippersDirty", kPrivate)
            .Field<&RectMask2D::m_EnclosingMasks>("m_EnclosingMasks", kPrivate)
            .Field<&RectMask2D::m_LastClipRect>("m_LastClipRect", kPrivate)
            .Field<&RectMask2D::m_LastClipRectValid>("m_LastClipRectValid", kPrivate)
            .Field<&RectMask2D::m_ForceClip>("m_ForceClip", kPrivate)
            .Method<&RectMask2D::Construct>(".ctor")
            .Method<&RectMask2D::get_canvasRect>("get_canvasRect")
            .Method<&RectMask2D::get_rectTransform>("get_rectTransform")
            .Method<&RectMask2D::PerformClipping>("PerformClipping", kVirtual)
            .Method<&RectMask2D::UpdateClipping>("UpdateClipping")
            .Method<&RectMask2D::AcceptsRaycastAt>("AcceptsRaycastAt", kVirtual)
            .Method<&RectMask2D::AddClipTarget>("AddClipTarget")
            .Method<&RectMask2D::RemoveClipTarget>("RemoveClipTarget")
            .Method<&RectMask2D::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&RectMask2D::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&RectMask2D::OnTransformParentChanged>("OnTransformParentChanged", kVirtual)
            .Overriding()
            .Method<&RectMask2D::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kVirtual)
            .Overriding()
            .Implementing(ManagedClassOf<IClipRegion>())
            .Implementing(ManagedClassOf<IRaycastLocationFilter>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<RectTransform>()))
            .Done();
    return s_Class;
}

void RectMask2D::Construct()
{
    // These objects are used without null checks by the other methods, so they must exist before a
    // target is added or the mask is enabled.
    m_CanvasRectCalculator = CanvasRectCalculator::New();
    m_ClipTargets = IndexedCollection<IClipTarget*>::New(ManagedClassOf<IClipTarget>());
    m_EnclosingMasks = ManagedList<RectMask2D>::New();
}

// Looked up on first use and kept. The RequiredComponents attribute on the class asks for a
// RectTransform on the same object, which this lookup relies on.
RectTransform* RectMask2D::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Rect RectMask2D::get_canvasRect()
{
    ManagedList<Component>* canvases = GetComponentsInParentsOf(get_gameObject(), ManagedClassOf<Canvas>());
    // The search runs upwards from the mask's own object, so the last entry is the outermost
    // canvas. It is picked out before the list is handed back, as the list must not be read after
    // that.
    Canvas* outermost = canvases->Count() > 0 ? static_cast<Canvas*>((*canvases)[canvases->Count() - 1]) : nullptr;
    ReleaseComponents(canvases);
    return m_CanvasRectCalculator->GetCanvasRect(get_rectTransform(), outermost);
}

void RectMask2D::PerformClipping()
{
    // Collecting the masks walks the hierarchy, so the list is kept until a parent, canvas, target
    // or enabled-state change marks it dirty. The rectangles themselves are worked out again each
    // time, so a moved mask needs no flag.
    if (m_ClippersDirty)
    {
        MaskUtility::CollectRectMasksForClip(this, m_EnclosingMasks);
        m_ClippersDirty = false;
    }
    bool valid = false;
    const Rect clipRect = ClipRectUtility::ComputeClipRect(m_EnclosingMasks, &valid);
    // Comparing the rectangle is enough to catch a change of validity too: an invalid result is
    // the zero rectangle, while a valid one has a width and height above 0.
    const bool changed = !SameRect(clipRect, m_LastClipRect);
    if (changed || m_ForceClip)
    {
        // A forced push is needed for a target that has just joined: the rectangle may be the same
        // as last time, yet the newcomer has not received it.
        for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
            ManagedVirtualOf<&IClipTarget::ApplyClipRect>(m_ClipTargets->Get(i), clipRect, valid);
        m_LastClipRect = clipRect;
        m_LastClipRectValid = valid;
        m_ForceClip = false;
    }
    for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
    {
        IClipTarget* target = m_ClipTargets->Get(i);
        MaskableGraphic* graphic = ManagedAs<MaskableGraphic>(target);
        // With an unchanged rectangle, a maskable graphic that has not moved keeps its culling
        // result. Targets of other types cannot be asked whether they moved, so they are culled on
        // each pass.
        if (graphic != nullptr && !changed && !graphic->get_canvasRenderer()->get_hasMoved())
            continue;
        ManagedVirtualOf<&IClipTarget::CullAgainst>(target, m_LastClipRect, m_LastClipRectValid);
    }
}

bool RectMask2D::AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera)
{
    // A mask that is switched off filters nothing, so it lets the point through. When it is on,
    // only its own rectangle is tested, not the intersection with the enclosing masks.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

// The cast below is unchecked, so the caller must pass an object that implements IClipTarget.
// Adding a target twice keeps one entry but still sets both flags.
void RectMask2D::AddClipTarget(KestromObject* target)
{
    if (target == nullptr)
        return;
    m_ClippersDirty = true;
    m_ClipTargets->AddIfAbsent(static_cast<IClipTarget*>(target));
    m_ForceClip = true;
}

void RectMask2D::RemoveClipTarget(KestromObject* target)
{
    if (target == nullptr)
        return;
    m_ClippersDirty = true;
    // Passing false for validity tells the target to stop clipping. Once it is out of the
    // collection, later passes no longer reach it, and it would keep the old rectangle.
    ManagedVirtualOf<&IClipTarget::ApplyClipRect>(target, Rect{0.0f, 0.0f, 0.0f, 0.0f}, false);
    m_ClipTargets->Remove(static_cast<IClipTarget*>(target));
    m_ForceClip = true;
}

void RectMask2D::OnEnable()
{
    // The hierarchy may have changed while the mask was off, so the cached list of masks is not
    // reused.
    m_ClippersDirty = true;
    ClipRegionRegistry::Register(this);
    MaskUtility::NotifyClipChanged(this);
}

void RectMask2D::OnDisable()
{
    // Clearing the collection sends nothing to the targets; the notification at the end is what
    // makes those below look for a mask again. It comes after the mask has let go of them and left
    // the registry.
    m_ClipTargets->Clear();
    m_EnclosingMasks->Clear();
    ClipRegionRegistry::Unregister(this);
    MaskUtility::NotifyClipChanged(this);
}

void RectMask2D::OnTransformParentChanged()
{
    m_ClippersDirty = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    m_ClippersDirty = true;
}

// ComputeClipRectOf is not registered here, so managed code reaches the calculation through the
// mask-list form only.
KestromClass* ClipRectUtility::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ClipRectUtility>(
                                       UIImage(), "OrvixEngine.UI", "ClipRectUtility", nullptr, kKestromClassAbstract)
                                       .Method<&ClipRectUtility::ComputeClipRect>("ComputeClipRect")
                                       .Method<&ClipRectUtility::IntersectRects>("IntersectRects")
                                       .Done();
    return s_Class;
}

Rect ClipRectUtility::ComputeClipRect(ManagedList<RectMask2D>* masks, bool* validRect)
{
    if (masks == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // The rectangles are gathered first so that the arithmetic below works on plain values,
    // without any canvas or transform.
    std::vector<Rect> rects;
    rects.reserve(size_t(masks->Count()));
    for (int32_t i = 0; i < masks->Count(); ++i)
        rects.push_back((*masks)[i]->get_canvasRect());
    return ComputeClipRectOf(rects.data(), int32_t(rects.size()), validRect);
}

Rect ClipRectUtility::ComputeClipRectOf(const Rect* rects, int32_t count, bool* validRect)
{
    const Rect none{0.0f, 0.0f, 0.0f, 0.0f};
    *validRect = false;
    if (count == 0)
        return none;
    Rect result = rects[0];
    // Starting at 0 intersects the first rectangle with itself, which turns one of negative size
    // into the zero rectangle. After a miss the result stays without area, whatever follows.
    for (int32_t i = 0; i < count; ++i)
        result = IntersectRects(result, rects[i]);
    // Masks that only share an edge count as not overlapping: {0, 0, 10, 10} and {10, 0, 10, 10}
    // meet in a strip of width 0, so the result is invalid.
    if (result.m_Width <= 0.0f || result.m_Height <= 0.0f)
        return none;
    *validRect = true;
    const float xMax = result.m_XMin + result.m_Width, yMax = result.m_YMin + result.m_Height;
    return Rect{result.m_XMin, result.m_YMin, xMax - result.m_XMin, yMax - result.m_YMin};
}

// Takes the larger minimum and the smaller maximum on each axis: {0, 0, 100, 100} with {50, 20,
// 100, 100} spans x 50..100 and y 20..100, giving {50, 20, 50, 80}.
Rect ClipRectUtility::IntersectRects(Rect a, Rect b)
{
    const float xMin = std::max(a.m_XMin, b.m_XMin);
    const float xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float yMin = std::max(a.m_YMin, b.m_YMin);
    const float yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    if (xMax >= xMin && yMax >= yMin)
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect{0.0f, 0.0f, 0.0f, 0.0f};
}

namespace
{
const KestromImageRegistrar s_RectMask2DRegistrar(
    []
    {
        CanvasRectCalculator::ManagedClass();
        RectMask2D::ManagedClass();
        ClipRectUtility::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
