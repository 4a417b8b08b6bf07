// The rect transform's layout maths: the rectangle in the parent's space, the
// update that derives the local position and rect from it, the setters, the
// reaction to moves made by others and the rect kept across re-parenting.
#include <cstdint>
#include <cstring>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/TransformInternal.h"

static bool ComponentsApproximatelyEqual(float a, float b)
{
    uint32_t bitsA;
    uint32_t bitsB;
    memcpy(&bitsA, &a, sizeof(bitsA));
    memcpy(&bitsB, &b, sizeof(bitsB));
    // Across the sign only +0 and -0 meet.
    if ((bitsA ^ bitsB) & 0x80000000u)
        return a == b;
    const int64_t difference = int64_t(bitsA) - int64_t(bitsB);
    return (difference < 0 ? -difference : difference) <= 10;
}

bool RectTransformValuesApproximatelyEqual(const Vector2f& a, const Vector2f& b)
{
    return ComponentsApproximatelyEqual(a.x, b.x) && ComponentsApproximatelyEqual(a.y, b.y);
}

namespace UI
{
const Rectf& RectTransform::GetRect()
{
    if (m_Dirty)
        UpdateRectTransform(false);
    return m_Rect;
}

Rectf RectTransform::GetRectInParentSpace()
{
    Rectf parentRect;
    if (RectTransform* parent = dynamic_object_cast<RectTransform>(GetParent()))
        parentRect = parent->GetRect();
    const float minX = parentRect.x + parentRect.width * m_AnchorMin.x;
    const float minY = parentRect.y + parentRect.height * m_AnchorMin.y;
    const float maxX = parentRect.x + parentRect.width * m_AnchorMax.x;
    const float maxY = parentRect.y + parentRect.height * m_AnchorMax.y;
    Rectf result;
    result.x = minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    result.y = minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    result.width = (maxX - minX) + m_SizeDelta.x;
    result.height = (maxY - minY) + m_SizeDelta.y;
    return result;
}

Vector3f RectTransform::LayoutLocalPosition(const Rectf& rectInParent)
{
    return Vector3f(rectInParent.x + rectInParent.width * m_Pivot.x, rectInParent.y + rectInParent.height * m_Pivot.y,
                    GetLocalPosition().z);
}

void RectTransform::UpdateRectTransform(bool notify)
{
    EnsureHierarchy();
    const Rectf inParent = GetRectInParentSpace();
    const Vector3f wantedPosition = LayoutLocalPosition(inParent);
    bool positionChanged = false;
    if (wantedPosition != GetLocalPosition())
    {
        SetLocalPosition(wantedPosition);
        QueueTransformHierarchy(*GetHierarchy());
        positionChanged = true;
    }

    const Rectf wantedRect(-inParent.width * m_Pivot.x, -inParent.height * m_Pivot.y, inParent.width, inParent.height);
    const bool rectChanged = wantedRect != m_Rect;
    if (rectChanged)
        m_Rect = wantedRect;
    m_Dirty = false;

    // The layout moved the transform itself: rect transforms below must not
    // take this as a move of their anchored position.
    if (positionChanged && notify)
        SetChangedFlags(kPositionSetByEngine | kPositionChanged);
    if (!rectChanged)
        return;

    // By index: a receiver of the notifications may change the list.
    for (size_t c = 0; c < m_Children.size(); ++c)
        if (RectTransform* child = dynamic_object_cast<RectTransform>(m_Children[c]))
            child->UpdateRectTransform(notify);
    if (notify)
    {
        MessageData data;
        SendMessage(kRectTransformDimensionsChangeMessage, data);
    }
}

void RectTransform::SetLayoutValue(Vector2f& field, const Vector2f& value)
{
    if (RectTransformValuesApproximatelyEqual(field, value))
        return;
    field = value;
    UpdateRectTransform(true);
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetLayoutValue(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetLayoutValue(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetLayoutValue(m_Pivot, value);
}

void RectTransform::OnTransformChanged(int32_t changeFlags)
{
    if (changeFlags & kParentChanged)
    {
        UpdateRectTransform(true);
        return;
    }
    // Only a move made by someone else: not the layout's own, not a sibling reorder.
    if ((changeFlags & (kPositionChanged | kPositionSetByEngine | kSiblingOrderChanged)) != kPositionChanged)
        return;
    EnsureHierarchy();
    const Rectf inParent = GetRectInParentSpace();
    const Vector3f position = GetLocalPosition();
    const Vector2f layoutPosition(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y);
    const Vector2f anchored = Vector2f(position.x, position.y) + m_AnchoredPosition - layoutPosition;
    if (changeFlags & kAdoptAnchoredPosition)
        m_AnchoredPosition = anchored;
    else
        SetAnchoredPosition(anchored);
}

void RectTransform::SaveRectForReparenting(Vector2f& size, Vector3f& worldPosition)
{
    const Rectf& rect = GetRect();
    size = Vector2f(rect.width, rect.height);
    worldPosition = GetPosition();
}

void RectTransform::RestoreRectAfterReparenting(const Vector2f& size, const Vector3f& worldPosition, bool notify)
{
    const Rectf inParent = GetRectInParentSpace();
    m_SizeDelta += Vector2f(size.x - inParent.width, size.y - inParent.height);
    UpdateRectTransform(false);

    const Vector3f offset = worldPosition - GetPosition();
    const Transform* parent = GetParent();
    const Matrix4x4f worldToLocal = parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    const Vector3f localOffset = worldToLocal.MultiplyVector3(offset);
    m_AnchoredPosition += Vector2f(localOffset.x, localOffset.y);
    UpdateRectTransform(notify);
}

void RectTransform::RecordLayoutBeforeReparent(ReparentLayout& layout)
{
    Vector2f size;
    SaveRectForReparenting(size, layout.worldPosition);
    layout.width = size.x;
    layout.height = size.y;
    layout.recorded = true;
}

void RectTransform::RestoreLayoutAfterReparent(const ReparentLayout& layout)
{
    if (layout.recorded)
        RestoreRectAfterReparenting(Vector2f(layout.width, layout.height), layout.worldPosition, true);
}

void RectTransform::AdoptTakenOverLocalPosition(const Vector3f& localPosition)
{
    SetAnchoredPositionWithoutUpdate(Vector2f(localPosition.x, localPosition.y));
}
} // namespace UI
