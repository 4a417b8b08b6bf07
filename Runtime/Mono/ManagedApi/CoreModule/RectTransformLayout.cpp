// The rect transform's layout maths: offsets, placing at a parent edge, sizing against the anchors
// and the corners, all computed here from the stored anchors, size delta and pivot.
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Works out layout changes by reading the stored anchors, pivot, size delta and position through
// their getters and writing results back through the setters. The offset setters move one corner
// and hold the opposite one still, while the edge and size methods change a single axis, picked
// with AxisComponent. Corners are built from the local rect and, for world space, transformed in
// place. The helper here gives one minus the pivot on each axis, the share of the size that lies
// beyond the pivot.
Vector2 PivotComplement(Vector2 a)
{
    return Vector2::OperatorSubtract(Vector2::GetOne(), a);
}

// Returns a reference so that callers can assign to the chosen component; axis 0 is x and any
// other value is y.
float& AxisComponent(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

// False (and an error logged) for a null array or one too short for four corners.
bool FitsFourCorners(ManagedArray<Vector3>* corners, const char* message)
{
    if (corners != nullptr && corners->Length() >= 4)
        return true;
    Debug::LogErrorMessage(reinterpret_cast<KestromObject*>(KestromStringFromUTF8(message)));
    return false;
}
} // namespace

// The present lower offset is position minus size times pivot. The difference is taken off the
// size, and the position moves by its pivot complement, which keeps the upper offset fixed. On one
// axis with size 100, pivot 0.5 and position 0, the offsets are -50 and 50; setting -30 gives size
// 80 and position 10, so they become -30 and 50.
void RectTransform::set_offsetMin(Vector2 value)
{
    const Vector2 sizeDelta = get_sizeDelta();
    const Vector2 offset = Vector2::OperatorSubtract(
        value, Vector2::OperatorSubtract(get_anchoredPosition(), Vector2::ScaleComponents(sizeDelta, get_pivot())));
    set_sizeDelta(Vector2::OperatorSubtract(sizeDelta, offset));
    set_anchoredPosition(
        Vector2::OperatorAdd(get_anchoredPosition(), Vector2::ScaleComponents(offset, PivotComplement(get_pivot()))));
}

// Mirror of set_offsetMin: the difference is added to the size and the position moves by the
// pivot's share, so the lower offset stays. From size 100, pivot 0.5 and position 0, setting 70
// gives size 120 and position 10, hence offsets of -50 and 70.
void RectTransform::set_offsetMax(Vector2 value)
{
    const Vector2 sizeDelta = get_sizeDelta();
    const Vector2 offset = Vector2::OperatorSubtract(
        value, Vector2::OperatorAdd(get_anchoredPosition(),
                                    Vector2::ScaleComponents(sizeDelta, PivotComplement(get_pivot()))));
    set_sizeDelta(Vector2::OperatorAdd(sizeDelta, offset));
    set_anchoredPosition(Vector2::OperatorAdd(get_anchoredPosition(), Vector2::ScaleComponents(offset, get_pivot())));
}

void RectTransform::PlaceAtParentEdge(int32_t edge, float inset, float size)
{
    // Edges 2 and 3 lie on the y axis and 0 and 1 on x; edges 1 and 2 are the far ends, where the
    // anchor is 1.
    const int32_t axis = (edge == 2 || edge == 3) ? 1 : 0;
    const float end = (edge == 1 || edge == 2) ? 1.0f : 0.0f;

    // Both anchors go to the same end, so the parent's size no longer adds to this axis and the
    // size delta is the full size. Reading the whole vector first keeps the other axis as it was.
    Vector2 anchor = get_anchorMin();
    AxisComponent(anchor, axis) = end;
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    AxisComponent(anchor, axis) = end;
    set_anchorMax(anchor);

    Vector2 sizeDelta = get_sizeDelta();
    AxisComponent(sizeDelta, axis) = size;
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    Vector2 pivot = get_pivot();
    const float pivotOnAxis = AxisComponent(pivot, axis);
    // The position is that of the pivot, so the part of the size between the edge and the pivot is
    // added to the inset. With inset 10, size 100 and pivot 0.25, a near edge gives 10 + 25 = 35
    // and a far edge gives -10 - 75 = -85.
    AxisComponent(position, axis) =
        (edge == 0 || edge == 3) ? inset + size * pivotOnAxis : -inset - (1.0f - pivotOnAxis) * size;
    set_anchoredPosition(position);
}

void RectTransform::SetAxisSizeKeepingAnchors(int32_t axis, float size)
{
    Vector2 parentSize = GetParentSize();
    Vector2 anchorMax = get_anchorMax();
    Vector2 anchorMin = get_anchorMin();
    Vector2 sizeDelta = get_sizeDelta();
    // The anchors already contribute their span of the parent, so only the rest is stored. For a
    // wanted size of 150 in a parent of 200 with anchors at 0.25 and 0.75, the delta is 150 - 200
    // * 0.5 = 50.
    AxisComponent(sizeDelta, axis) =
        size - AxisComponent(parentSize, axis) * (AxisComponent(anchorMax, axis) - AxisComponent(anchorMin, axis));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Transform* parent = get_parent();
    // The class must match exactly. With no usable rect transform as parent the size is zero, and
    // SetAxisSizeKeepingAnchors then stores the requested size unchanged.
    if (parent == nullptr || parent->klass != RectTransform::ManagedClass() || !Object::op_Implicit(parent))
        return {0.0f, 0.0f};
    const Rect rect = static_cast<RectTransform*>(parent)->get_rect();
    return {rect.m_Width, rect.m_Height};
}

void RectTransform::GetLocalCorners(ManagedArray<Vector3>* corners)
{
    if (!FitsFourCorners(corners, "GetLocalCorners needs an array of at least four elements"))
        return;
    const Rect r = get_rect();
    Vector3* out = corners->Elements();
    // The order is lower left, upper left, upper right, lower right, all at z 0. Elements after
    // the fourth are left alone.
    out[0] = {r.m_XMin, r.m_YMin, 0.0f};
    out[1] = {r.m_XMin, r.m_YMin + r.m_Height, 0.0f};
    out[2] = {r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0.0f};
    out[3] = {r.m_XMin + r.m_Width, r.m_YMin, 0.0f};
}

void RectTransform::GetWorldCorners(ManagedArray<Vector3>* corners)
{
    // Checked here as well as in GetLocalCorners, so that the logged message names the method that
    // was called and the loop below never touches a short array.
    if (!FitsFourCorners(corners, "GetWorldCorners needs an array of at least four elements"))
        return;
    // The caller's array doubles as working space: it holds the local corners until each one is
    // overwritten with its transformed point.
    GetLocalCorners(corners);
    Vector3* out = corners->Elements();
    for (int i = 0; i < 4; ++i)
        out[i] = TransformPoint(out[i]);
}
} // namespace OrvixEngine
