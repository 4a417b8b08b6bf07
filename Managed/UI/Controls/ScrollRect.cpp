/*
 * Scrolls a content rectangle behind a view rectangle by drag, wheel, inertia or a normalized
 * position. Each route first calls UpdateBounds, which measures view and content in the view's
 * local space, then works out a wanted anchored position, corrects it with CalculateOffset where
 * the movement type asks for it, and passes it to the virtual SetContentAnchoredPosition;
 * SetNormalizedPosition writes the local position itself. Drag handlers only move the content and
 * keep m_Dragging; LateUpdate measures the velocity, glides or springs back after release, and
 * raises m_OnValueChanged when something has changed since the previous values.
 */
#include "Managed/UI/Controls/ScrollRect.h"

#include <cmath>
#include <limits>

#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace ScrollRectMotion
{
// Returns a reference, so callers can write one component of a position or of m_Velocity through
// it. Axis 0 is x; any other value gives y.
float& OnAxis(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

// The read-only form for sizes, corners and local positions; z is never selected.
float OnAxis(const Vector3& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

Vector2 Plus(Vector2 a, Vector2 b)
{
    return Vector2::OperatorAdd(a, b);
}

Vector2 Minus(Vector2 a, Vector2 b)
{
    return Vector2::OperatorSubtract(a, b);
}

bool IsLeftButton(EventSystems::PointerEventInfo* eventData)
{
    return eventData->m_Button == EventSystems::PointerButton::Left;
}
} // namespace ScrollRectMotion

using namespace ScrollRectMotion;

KestromClass* ScrollRect::ManagedClass()
{
    // Members marked virtual can be overridden by a managed subclass, which is why this code calls
    // SetContentAnchoredPosition and SetNormalizedPosition through ManagedVirtualOf and not
    // directly.
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    constexpr uint32_t kPrivate = kKestromFieldPrivate;
    static KestromClass* s_Class =
        ManagedClassDefinition<ScrollRect>(UIImage(), "OrvixEngine.UI", "ScrollRect",
                                           ManagedClassOf<EventSystems::UIComponentBehaviour>())
            .Field<&ScrollRect::m_Content>("m_Content")
            .Field<&ScrollRect::m_Horizontal>("m_Horizontal")
            .Field<&ScrollRect::m_Vertical>("m_Vertical")
            .Field<&ScrollRect::m_MovementType>("m_MovementType")
            .Field<&ScrollRect::m_Elasticity>("m_Elasticity")
            .Field<&ScrollRect::m_Inertia>("m_Inertia")
            .Field<&ScrollRect::m_DecelerationRate>("m_DecelerationRate")
            .Field<&ScrollRect::m_ScrollSensitivity>("m_ScrollSensitivity")
            .Field<&ScrollRect::m_Viewport>("m_Viewport")
            .Field<&ScrollRect::m_HorizontalScrollbar>("m_HorizontalScrollbar")
            .Field<&ScrollRect::m_VerticalScrollbar>("m_VerticalScrollbar")
            .Field<&ScrollRect::m_HorizontalScrollbarVisibility>("m_HorizontalScrollbarVisibility")
            .Field<&ScrollRect::m_VerticalScrollbarVisibility>("m_VerticalScrollbarVisibility")
            .Field<&ScrollRect::m_HorizontalScrollbarSpacing>("m_HorizontalScrollbarSpacing")
            .Field<&ScrollRect::m_VerticalScrollbarSpacing>("m_VerticalScrollbarSpacing")
            .Field<&ScrollRect::m_OnValueChanged>("m_OnValueChanged")
            .Field<&ScrollRect::m_DragStartCursor>("m_DragStartCursor", kPrivate)
            .Field<&ScrollRect::m_DragStartContentPosition>("m_DragStartContentPosition", kPrivate)
            .Field<&ScrollRect::m_ViewRect>("m_ViewRect", kPrivate)
            .Field<&ScrollRect::m_ContentBounds>("m_ContentBounds", kPrivate)
            .Field<&ScrollRect::m_ViewBounds>("m_ViewBounds", kPrivate)
            .Field<&ScrollRect::m_Velocity>("m_Velocity", kPrivate)
            .Field<&ScrollRect::m_Dragging>("m_Dragging", kPrivate)
            .Field<&ScrollRect::m_PrevPosition>("m_PrevPosition", kPrivate)
            .Field<&ScrollRect::m_PrevContentBounds>("m_PrevContentBounds", kPrivate)
            .Field<&ScrollRect::m_PrevViewBounds>("m_PrevViewBounds", kPrivate)
            .Field<&ScrollRect::m_HasRebuiltLayout>("m_HasRebuiltLayout", kPrivate)
            .Field<&ScrollRect::m_ExpandForHorizontalBar>("m_ExpandForHorizontalBar", kPrivate)
            .Field<&ScrollRect::m_ExpandForVerticalBar>("m_ExpandForVerticalBar", kPrivate)
            .Field<&ScrollRect::m_HorizontalBarHeight>("m_HorizontalBarHeight", kPrivate)
            .Field<&ScrollRect::m_VerticalBarWidth>("m_VerticalBarWidth", kPrivate)
            .Field<&ScrollRect::m_Rect>("m_Rect", kPrivate)
            .Field<&ScrollRect::m_HorizontalBarRect>("m_HorizontalBarRect", kPrivate)
            .Field<&ScrollRect::m_VerticalBarRect>("m_VerticalBarRect", kPrivate)
            .Field<&ScrollRect::m_ContentCorners>("m_ContentCorners", kPrivate)
            .Method<&ScrollRect::Construct>(".ctor")
            .Method<&ScrollRect::get_content>("get_content")
            .Method<&ScrollRect::set_content>("set_content")
            .Method<&ScrollRect::get_horizontal>("get_horizontal")
            .Method<&ScrollRect::set_horizontal>("set_horizontal")
            .Method<&ScrollRect::get_vertical>("get_vertical")
            .Method<&ScrollRect::set_vertical>("set_vertical")
            .Method<&ScrollRect::get_movementType>("get_movementType")
            .Method<&ScrollRect::set_movementType>("set_movementType")
            .Method<&ScrollRect::get_elasticity>("get_elasticity")
            .Method<&ScrollRect::set_elasticity>("set_elasticity")
            .Method<&ScrollRect::get_inertia>("get_inertia")
            .Method<&ScrollRect::set_inertia>("set_inertia")
            .Method<&ScrollRect::get_decelerationRate>("get_decelerationRate")
            .Method<&ScrollRect::set_decelerationRate>("set_decelerationRate")
            .Method<&ScrollRect::get_scrollSensitivity>("get_scrollSensitivity")
            .Method<&ScrollRect::set_scrollSensitivity>("set_scrollSensitivity")
            .Method<&ScrollRect::get_velocity>("get_velocity")
            .Method<&ScrollRect::set_velocity>("set_velocity")
            .Method<&ScrollRect::get_onValueChanged>("get_onValueChanged")
            .Method<&ScrollRect::set_onValueChanged>("set_onValueChanged")
            .Method<&ScrollRect::get_viewport>("get_viewport")
            .Method<&ScrollRect::set_viewport>("set_viewport")
            .Method<&ScrollRect::get_horizontalScrollbar>("get_horizontalScrollbar")
            .Method<&ScrollRect::set_horizontalScrollbar>("set_horizontalScrollbar")
            .Method<&ScrollRect::get_verticalScrollbar>("get_verticalScrollbar")
            .Method<&ScrollRect::set_verticalScrollbar>("set_verticalScrollbar")
            .Method<&ScrollRect::get_horizontalScrollbarVisibility>("get_horizontalScrollbarVisibility")
            .Method<&ScrollRect::set_horizontalScrollbarVisibility>("set_horizontalScrollbarVisibility")
            .Method<&ScrollRect::get_verticalScrollbarVisibility>("get_verticalScrollbarVisibility")
            .Method<&ScrollRect::set_verticalScrollbarVisibility>("set_verticalScrollbarVisibility")
            .Method<&ScrollRect::get_horizontalScrollbarSpacing>("get_horizontalScrollbarSpacing")
            .Method<&ScrollRect::set_horizontalScrollbarSpacing>("set_horizontalScrollbarSpacing")
            .Method<&ScrollRect::get_verticalScrollbarSpacing>("get_verticalScrollbarSpacing")
            .Method<&ScrollRect::set_verticalScrollbarSpacing>("set_verticalScrollbarSpacing")
            .Method<&ScrollRect::get_viewRect>("get_viewRect")
            .Method<&ScrollRect::get_rectTransform>("get_rectTransform")
            .Method<&ScrollRect::get_normalizedPosition>("get_normalizedPosition")
            .Method<&ScrollRect::set_normalizedPosition>("set_normalizedPosition")
            .Method<&ScrollRect::get_horizontalNormalizedPosition>("get_horizontalNormalizedPosition")
            .Method<&ScrollRect::set_horizontalNormalizedPosition>("set_horizontalNormalizedPosition")
            .Method<&ScrollRect::get_verticalNormalizedPosition>("get_verticalNormalizedPosition")
            .Method<&ScrollRect::OnHorizontalScrollbarValue>("OnHorizontalScrollbarValue")
            .Method<&ScrollRect::OnVerticalScrollbarValue>("OnVerticalScrollbarValue")
            .Method<&ScrollRect::set_verticalNormalizedPosition>("set_verticalNormalizedPosition")
            .Method<&ScrollRect::StopMovement>("StopMovement", kVirtual)
            .Method<&ScrollRect::SetContentAnchoredPosition>("SetContentAnchoredPosition", kVirtual)
            .Method<&ScrollRect::SetNormalizedPosition>("SetNormalizedPosition", kVirtual)
            .Method<&ScrollRect::IsActive>("IsActive", kVirtual)
            .Overriding()
            .Method<&ScrollRect::OnInitializePotentialDrag>("OnInitializePotentialDrag", kVirtual)
            .Method<&ScrollRect::OnBeginDrag>("OnBeginDrag", kVirtual)
            .Method<&ScrollRect::OnDrag>("OnDrag", kVirtual)
            .Method<&ScrollRect::OnEndDrag>("OnEndDrag", kVirtual)
            .Method<&ScrollRect::OnScroll>("OnScroll", kVirtual)
            .Method<&ScrollRect::LateUpdate>("LateUpdate", kVirtual)
            .Method<&ScrollRect::UpdateBounds>("UpdateBounds")
            .Method<&ScrollRect::CalculateOffset>("CalculateOffset")
            .Method<&ScrollRect::ElasticStretch>("ElasticStretch")
            .Method<&ScrollRect::RebuildForStage>("RebuildForStage", kVirtual)
            .Method<&ScrollRect::ElementTransform>("ElementTransform")
            .Method<&ScrollRect::OnLayoutRebuilt>("OnLayoutRebuilt", kVirtual)
            .Method<&ScrollRect::OnGraphicRebuilt>("OnGraphicRebuilt", kVirtual)
            .Method<&ScrollRect::IsDestroyed>("IsDestroyed")
            .Method<&ScrollRect::PrepareHorizontal>("PrepareHorizontal", kVirtual)
            .Method<&ScrollRect::PrepareVertical>("PrepareVertical", kVirtual)
            .Method<&ScrollRect::get_minWidth>("get_minWidth", kVirtual)
            .Method<&ScrollRect::get_preferredWidth>("get_preferredWidth", kVirtual)
            .Method<&ScrollRect::get_flexibleWidth>("get_flexibleWidth", kVirtual)
            .Method<&ScrollRect::get_minHeight>("get_minHeight", kVirtual)
            .Method<&ScrollRect::get_preferredHeight>("get_preferredHeight", kVirtual)
            .Method<&ScrollRect::get_flexibleHeight>("get_flexibleHeight", kVirtual)
            .Method<&ScrollRect::get_layoutPriority>("get_layoutPriority", kVirtual)
            .Method<&ScrollRect::ApplyHorizontal>("ApplyHorizontal", kVirtual)
            .Method<&ScrollRect::ApplyVertical>("ApplyVertical", kVirtual)
            .Method<&ScrollRect::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&ScrollRect::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&ScrollRect::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Overriding()
            .Method<&ScrollRect::EnsureLayoutHasRebuilt>("EnsureLayoutHasRebuilt")
            .Method<&ScrollRect::SetDirty>("SetDirty")
            .Method<&ScrollRect::SetDirtyCaching>("SetDirtyCaching")
            .Implementing(ManagedClassOf<EventSystems::IInitializePotentialDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IBeginDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IEndDragReceiver>())
            .Implementing(ManagedClassOf<EventSystems::IScrollReceiver>())
            .Implementing(ManagedClassOf<ICanvasRebuildable>())
            .Implementing(ManagedClassOf<ILayoutMetrics>())
            .Implementing(ManagedClassOf<ILayoutDriver>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<RectTransform>()))
            .Done();
    return s_Class;
}

// Sets the defaults of a new control: both axes scroll, with spring-back at the edges and inertia.
void ScrollRect::Construct()
{
    m_Horizontal = m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    // The share of the velocity that remains after one second of gliding: a speed of 200 drops to
    // 27.
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = Events::OrvixEvent<Vector2>::New();
    // One array of four corners, allocated once and refilled by each GetContentBounds call, so
    // measuring every frame allocates nothing.
    m_ContentCorners = ManagedArray<Vector3>::New(4);
}

// The view is m_Viewport, or the control's own transform when no viewport is set. The result is
// cached, and a cached rectangle that still exists is returned without looking at m_Viewport
// again. The engine's test for existence makes a destroyed one be looked up anew.
RectTransform* ScrollRect::get_viewRect()
{
    if (!Object::op_Implicit(m_ViewRect))
        m_ViewRect = m_Viewport;
    if (!Object::op_Implicit(m_ViewRect))
        m_ViewRect = ManagedCastTo<RectTransform>(get_transform());
    return m_ViewRect;
}

// The control's own rectangle, cached on first use; unlike get_viewRect it never gives the
// viewport.
RectTransform* ScrollRect::get_rectTransform()
{
    if (!Object::op_Implicit(m_Rect))
        m_Rect = ManagedAs<RectTransform>(get_transform());
    return m_Rect;
}

// Content is part of being active here, so the drag and wheel handlers may use m_Content without
// another test once this has returned true.
bool ScrollRect::IsActive()
{
    return UIComponentBehaviour::IsActive() && Object::op_Implicit(m_Content);
}

// Takes the content's world corners into the view's local space, the space m_ViewBounds is in, so
// the two boxes can be compared directly. Without content the box is empty.
Bounds ScrollRect::GetContentBounds()
{
    if (!Object::op_Implicit(m_Content))
        return Bounds{};
    m_Content->GetWorldCorners(m_ContentCorners);
    return BoundsOfCorners(m_ContentCorners, get_viewRect()->get_worldToLocalMatrix());
}

// Folds the corners into an axis-aligned box, so rotated content is measured by the box around it.
// Corners (0,0), (0,2), (3,2) and (3,0) give a minimum of (0,0) and a maximum of (3,2).
Bounds ScrollRect::BoundsOfCorners(ManagedArray<Vector3>* corners, const Matrix4x4& viewWorldToLocal)
{
    // Starting from the inverted extremes lets the first corner replace both limits.
    const float largest = std::numeric_limits<float>::max();
    Vector3 min{largest, largest, largest};
    Vector3 max{-largest, -largest, -largest};
    for (const Vector3& corner : *corners)
    {
        const Vector3 p = viewWorldToLocal.TransformPointAffine(corner);
        min = Vector3::ComponentMin(p, min);
        max = Vector3::ComponentMax(p, max);
    }
    // Starts as a box of no size at the minimum and grows to take in the maximum; the example
    // above ends with centre (1.5,1) and size (3,2).
    Bounds bounds = Bounds::Make(min, Vector3{0.0f, 0.0f, 0.0f});
    bounds.Encapsulate(max);
    return bounds;
}

// Pads content that is smaller than the view up to the view's size, so the edge tests of
// CalculateOffset also work for short content. The centre moves so that the padding is added on
// the side away from the pivot. With a view of 100, content of 60 and pivot 0, the excess is 40
// and the centre moves by +20: the minimum edge stays and the maximum edge moves out by 40. A
// pivot of 0.5 pads both sides equally.
void ScrollRect::AdjustBounds(const Bounds& view, Vector2 contentPivot, Vector3* contentSize, Vector3* contentPos)
{
    const Vector3 viewSize = view.GetSize();
    const Vector3 excess = Vector3::OperatorSubtract(viewSize, *contentSize);
    if (excess.x > 0.0f)
    {
        contentPos->x -= excess.x * (contentPivot.x - 0.5f);
        contentSize->x = viewSize.x;
    }
    if (excess.y > 0.0f)
    {
        contentPos->y -= excess.y * (contentPivot.y - 0.5f);
        contentSize->y = viewSize.y;
    }
}

// Refreshes m_ViewBounds and m_ContentBounds from the transforms. Both are snapshots, so this has
// to run again after the content or the view moves and before either box is used.
void ScrollRect::UpdateBounds()
{
    const Rect view = get_viewRect()->get_rect();
    const Vector2 center = view.GetCenter();
    m_ViewBounds = Bounds::Make(Vector3{center.x, center.y, 0.0f}, Vector3{view.GetWidth(), view.GetHeight(), 0.0f});
    m_ContentBounds = GetContentBounds();
    // The pivot is needed for the padding, so without content the empty box stays as it is.
    if (!Object::op_Implicit(m_Content))
        return;
    Vector3 size = m_ContentBounds.GetSize();
    Vector3 position = m_ContentBounds.GetCenter();
    AdjustBounds(m_ViewBounds, m_Content->get_pivot(), &size, &position);
    m_ContentBounds.SetSize(size);
    m_ContentBounds.SetCenter(position);
}

// Gives the correction that brings the content back over the view if it were first moved by delta.
// With the view at 0 to 100 and content at -50 to 150, a delta of 70 puts the minimum at 20, so
// the offset is -20. A delta of 30 leaves no gap and gives 0. Unrestricted movement and axes that
// do not scroll always give 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset{0.0f, 0.0f};
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    // Copies, so trying out a delta leaves the stored bounds alone.
    Vector2 min{m_ContentBounds.GetMin().x, m_ContentBounds.GetMin().y};
    Vector2 max{m_ContentBounds.GetMax().x, m_ContentBounds.GetMax().y};
    const Vector3 viewMin = m_ViewBounds.GetMin();
    const Vector3 viewMax = m_ViewBounds.GetMax();
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        // A gap can open on only one side, because UpdateBounds has made the content at least as
        // large as the view; the else branch therefore hides no second gap.
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        max.y += delta.y;
        min.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

// Turns the distance pulled past an edge into the distance shown, with growing resistance. In a
// view of 100, a pull of 100 shows about 35.5 and a pull of 1000 about 84.6; the result approaches
// the view's size but does not exceed it. The sign of the pull is kept.
float ScrollRect::ElasticStretch(float overStretching, float viewSize)
{
    return (1.0f - 1.0f / (Mathf::AbsFloat(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::SignOf(overStretching);
}

// The common way to move the content. An axis that does not scroll keeps its current value
// whatever the caller asks for, so callers need not mask it themselves.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    // An unchanged position is not written, which spares the transform a needless change.
    if (!Vector2::OperatorNotEqual(position, current))
        return;
    m_Content->set_anchoredPosition(position);
    // Keeps the bounds in step with the new position for code that runs after the move.
    UpdateBounds();
}

// Pressing on gliding content stops it at once, before it is known whether a drag will follow.
void ScrollRect::OnInitializePotentialDrag(PointerEventInfo* eventData)
{
    if (IsLeftButton(eventData))
        m_Velocity = Vector2{0.0f, 0.0f};
}

// Records where the cursor and the content are at the start. OnDrag works from these two fixed
// points, so rounding does not build up from one event to the next.
void ScrollRect::OnBeginDrag(PointerEventInfo* eventData)
{
    if (!IsLeftButton(eventData) || !IsActive())
        return;
    UpdateBounds();
    m_DragStartCursor = Vector2{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->m_Position,
                                                             eventData->get_pressCamera(), &m_DragStartCursor);
    m_DragStartContentPosition = m_Content->get_anchoredPosition();
    // From here on LateUpdate stops moving the content itself and measures its velocity instead.
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventInfo* eventData)
{
    if (!IsLeftButton(eventData) || !IsActive())
        return;
    Vector2 local{0.0f, 0.0f};
    // If the cursor cannot be mapped onto the view's plane, the event is dropped and the content
    // stays where it is.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->m_Position,
                                                                  eventData->get_pressCamera(), &local))
        return;
    UpdateBounds();
    // With a cursor start of 10, a cursor now at 25 and a content start of 5, the wanted position
    // is 20.
    Vector2 position = Plus(m_DragStartContentPosition, Minus(local, m_DragStartCursor));
    // The bounds were measured at the current position, so the delta is counted from there and not
    // from the start of the drag.
    const Vector2 offset = CalculateOffset(Minus(position, m_Content->get_anchoredPosition()));
    // This puts the content right at the edge, which is the final result for Clamped; Elastic
    // gives part of the excess back below.
    position = Plus(position, offset);
    if (m_MovementType == MovementType::Elastic)
    {
        // A pull of 40 past the edge of a view of 100 has an offset of -40 and a stretch of about
        // -18, so the content ends some 18 past the edge. The test for zero also keeps a view of
        // no size from causing 0 / 0.
        if (offset.x != 0.0f)
            position.x -= ElasticStretch(offset.x, m_ViewBounds.GetSize().x);
        if (offset.y != 0.0f)
            position.y -= ElasticStretch(offset.y, m_ViewBounds.GetSize().y);
    }
    ManagedVirtualOf<&ScrollRect::SetContentAnchoredPosition>(this, position);
}

// Does not ask IsActive, so a drag ends even if the control became inactive or lost its content
// meanwhile.
void ScrollRect::OnEndDrag(PointerEventInfo* eventData)
{
    if (IsLeftButton(eventData))
        m_Dragging = false;
}

// Moves the content by the wheel delta times the sensitivity, in one step and without giving it
// velocity.
void ScrollRect::OnScroll(PointerEventInfo* eventData)
{
    if (!IsActive())
        return;
    // The sizes must be those of a finished layout before the bounds are taken.
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Wheel y and the content's y run opposite ways: a positive scroll lowers the anchored
    // position.
    Vector2 delta{eventData->m_ScrollDelta.x, -eventData->m_ScrollDelta.y};
    // With one scrolling axis, the stronger component drives it, so a sideways wheel still scrolls
    // a vertical list. A scroll of (3,-1) becomes (3,1) after the sign change and then (0,3).
    if (m_Vertical && !m_Horizontal)
    {
        if (Mathf::AbsFloat(delta.x) > Mathf::AbsFloat(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (Mathf::AbsFloat(delta.y) > Mathf::AbsFloat(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 anchored = m_Content->get_anchoredPosition();
    Vector2 position = Plus(anchored, Vector2::OperatorMultiply(delta, m_ScrollSensitivity));
    // Only Clamped is held at the edge here; Elastic may overshoot, and LateUpdate brings it back.
    if (m_MovementType == MovementType::Clamped)
        position = Plus(position, CalculateOffset(Minus(position, anchored)));
    ManagedVirtualOf<&ScrollRect::SetContentAnchoredPosition>(this, position);
    // SetContentAnchoredPosition skips its own refresh when nothing moved, and an override need
    // not do one.
    UpdateBounds();
}

// Runs the motion of one frame: settle the layout, measure, spring back or glide, take the drag's
// velocity, then report changes. The order matters, as each step uses the bounds or position left
// by the one before.
void ScrollRect::LateUpdate()
{
    if (!Object::op_Implicit(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateScrollbarVisibility();
    UpdateBounds();
    // Unscaled time keeps the content moving while the game's time scale is 0.
    const float deltaTime = Time::get_unscaledDeltaTime();
    // A zero delta asks how far the content is past an edge at this moment.
    Vector2 offset = CalculateOffset(Vector2{0.0f, 0.0f});
    const Vector2 zero{0.0f, 0.0f};
    if (!m_Dragging && (Vector2::OperatorNotEqual(offset, zero) || Vector2::OperatorNotEqual(m_Velocity, zero)))
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            // A reference into m_Velocity, so the assignments below change the stored velocity.
            float& velocity = OnAxis(m_Velocity, axis);
            // Springing back takes precedence over inertia, and is decided for each axis: one may
            // return to its edge while the other still glides.
            if (m_MovementType == MovementType::Elastic && OnAxis(offset, axis) != 0.0f)
            {
                float speed = velocity;
                const float from = axis == 0 ? anchored.x : anchored.y;
                OnAxis(position, axis) = Mathf::DampTowards(from, from + OnAxis(offset, axis), &speed, m_Elasticity,
                                                            std::numeric_limits<float>::infinity(), deltaTime);
                // Speeds below one unit a second are cut to zero, so the motion ends instead of
                // creeping on.
                if (Mathf::AbsFloat(speed) < 1.0f)
                    speed = 0.0f;
                velocity = speed;
            }
            else if (m_Inertia)
            {
                // Raising the rate to the frame time makes the slowdown independent of the frame
                // rate: two frames of half a second multiply the velocity by 0.367 each, which is
                // 0.135 together.
                velocity *= Mathf::Power(m_DecelerationRate, deltaTime);
                if (Mathf::AbsFloat(velocity) < 1.0f)
                    velocity = 0.0f;
                OnAxis(position, axis) += velocity * deltaTime;
            }
            else
                velocity = 0.0f;
        }
        // Tests the velocity after the loop: when both axes have come to rest, the position
        // computed above is not applied.
        if (Vector2::OperatorNotEqual(m_Velocity, zero))
        {
            if (m_MovementType == MovementType::Clamped)
            {
                // Keeps a glide from leaving the edge. The new offset is also the one passed to
                // UpdateScrollbars below.
                offset = CalculateOffset(Minus(position, anchored));
                position = Plus(position, offset);
            }
            ManagedVirtualOf<&ScrollRect::SetContentAnchoredPosition>(this, position);
        }
    }
    // A frame of no time measures no velocity: the one held is kept rather than divided by zero.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        // The distance from m_PrevPosition over the frame time, so a release carries on at the
        // speed of the drag.
        const Vector2 measured =
            Vector2::OperatorDivide(Minus(m_Content->get_anchoredPosition(), m_PrevPosition), deltaTime);
        // Blending evens out jerky cursor movement. At a frame time of 0.02 the new measurement
        // counts for 20 percent; from 0.1 upwards it replaces the old velocity entirely.
        const Vector3 blended = Vector3::LerpClamped(Vector3{m_Velocity.x, m_Velocity.y, 0.0f},
                                                     Vector3{measured.x, measured.y, 0.0f}, deltaTime * 10.0f);
        m_Velocity = Vector2{blended.x, blended.y};
    }
    // Resizing the view or the content counts as a change too, as it alters the normalized
    // position without any scrolling.
    if (Bounds::OperatorNotEqual(m_ViewBounds, m_PrevViewBounds) ||
        Bounds::OperatorNotEqual(m_ContentBounds, m_PrevContentBounds) ||
        Vector2::OperatorNotEqual(m_Content->get_anchoredPosition(), m_PrevPosition))
    {
        UpdateScrollbars(offset);
        m_OnValueChanged->Invoke(get_normalizedPosition());
        // Comes last, since the velocity and the comparisons above need the values of the earlier
        // frame.
        UpdatePrevData();
    }
}

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2{get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()};
}

// The axes are set one after the other, each through the virtual member, so an override sees both
// calls.
void ScrollRect::set_normalizedPosition(Vector2 value)
{
    ManagedVirtualOf<&ScrollRect::SetNormalizedPosition>(this, value.x, 0);
    ManagedVirtualOf<&ScrollRect::SetNormalizedPosition>(this, value.y, 1);
}

void ScrollRect::set_horizontalNormalizedPosition(float value)
{
    ManagedVirtualOf<&ScrollRect::SetNormalizedPosition>(this, value, 0);
}

void ScrollRect::set_verticalNormalizedPosition(float value)
{
    ManagedVirtualOf<&ScrollRect::SetNormalizedPosition>(this, value, 1);
}

// The share of the hidden width that lies before the view's left edge: with the view at 0 to 100
// and content at -50 to 150 it is 50 / 100 = 0.5. It is not clamped, so content pulled past an
// edge gives a value below 0 or above 1.
float ScrollRect::get_horizontalNormalizedPosition()
{
    UpdateBounds();
    const Vector3 contentSize = m_ContentBounds.GetSize();
    const Vector3 viewSize = m_ViewBounds.GetSize();
    // With nothing hidden there is no width to divide by, so the answer is one end or the other.
    if (contentSize.x <= viewSize.x)
        return m_ViewBounds.GetMin().x > m_ContentBounds.GetMin().x ? 1.0f : 0.0f;
    return (m_ViewBounds.GetMin().x - m_ContentBounds.GetMin().x) / (contentSize.x - viewSize.x);
}

// Measured from the bottom: 0 shows the content's lower end and 1 its top. With a view of 0 to 100
// and content of height 300 starting at -200, the result is 200 / 200 = 1.
float ScrollRect::get_verticalNormalizedPosition()
{
    UpdateBounds();
    const Vector3 contentSize = m_ContentBounds.GetSize();
    const Vector3 viewSize = m_ViewBounds.GetSize();
    if (contentSize.y <= viewSize.y)
        return m_ViewBounds.GetMin().y > m_ContentBounds.GetMin().y ? 1.0f : 0.0f;
    return (m_ViewBounds.GetMin().y - m_ContentBounds.GetMin().y) / (contentSize.y - viewSize.y);
}

// The inverse of the two getters for one axis. With the view at 0 to 100 and content at -50 to
// 150, a value of 0.25 asks for a content minimum of -25, so the local position rises by 25. The
// value is not clamped: 1.5 places the content beyond its end.
void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = OnAxis(m_ContentBounds.GetSize(), axis) - OnAxis(m_ViewBounds.GetSize(), axis);
    const float contentMinTarget = OnAxis(m_ViewBounds.GetMin(), axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    const float current = OnAxis(local, axis);
    // Shifts the local position by the distance between the wanted and the measured minimum edge,
    // so the pivot and anchors do not enter into it.
    const float newLocal = current + contentMinTarget - OnAxis(m_ContentBounds.GetMin(), axis);
    // A NaN value fails this test too, so it moves nothing.
    if (!(Mathf::AbsFloat(current - newLocal) > 0.01f))
        return;
    if (axis == 0)
        local.x = newLocal;
    else
        local.y = newLocal;
    m_Content->set_localPosition(local);
    // Stops any glide on this axis, which would otherwise carry the content away from the position
    // just set; the other axis keeps its velocity.
    OnAxis(m_Velocity, axis) = 0.0f;
    UpdateBounds();
}

namespace
{
// The two enums are defined before the class whose fields use them.
const KestromImageRegistrar s_ScrollRectRegistrar(
    []
    {
        ManagedTypeOf<MovementType>::Class();
        ManagedTypeOf<ScrollbarVisibility>::Class();
        ScrollRect::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::MovementType>::Class()
{
    // Names are given by position, so their order has to stay that of the C++ enum.
    static KestromClass* s_Class =
        DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "MovementType", {"Unrestricted", "Elastic", "Clamped"});
    return s_Class;
}

KestromClass* ManagedTypeOf<OrvixEngine::UI::ScrollbarVisibility>::Class()
{
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "ScrollbarVisibility",
                                                        {"Permanent", "AutoHide", "AutoHideAndExpandViewport"});
    return s_Class;
}
