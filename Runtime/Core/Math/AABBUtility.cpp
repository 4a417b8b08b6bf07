// Box transforms and corners.
#include "Runtime/Core/Math/AABBUtility.h"

#include "Runtime/Core/Math/Matrix4x4.h"

// Turns boxes into their eight corners and rebuilds axis-aligned bounds around those corners after
// a matrix has moved them. Both ByCorners functions share one helper and differ only in the box
// form they read and write. The corner array passed in must have room for eight vectors.
void GetMinMaxAABBCorners(const Vector3f& min, const Vector3f& max, Vector3f* corners)
{
    for (int k = 0; k < 8; ++k)
        corners[k] = Vector3f((k & 1) ? max.x : min.x, (k & 2) ? max.y : min.y, (k & 4) ? max.z : min.z);
}

void GetAABBCorners(const AABB& box, Vector3f* corners)
{
    GetMinMaxAABBCorners(box.GetMin(), box.GetMax(), corners);
}

static MinMaxAABB TransformedCornerBounds(const Vector3f& min, const Vector3f& max, const Matrix4x4f& m)
{
    Vector3f corners[8];
    GetMinMaxAABBCorners(min, max, corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    return bounds;
}

void TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix, AABB& out)
{
    // The bounds are complete before out is written, so box and out may be the same object.
    const MinMaxAABB bounds = TransformedCornerBounds(box.GetMin(), box.GetMax(), matrix);
    out.m_Center = (bounds.m_Min + bounds.m_Max) * 0.5f;
    out.m_Extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
}

void TransformMinMaxAABBByCorners(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out)
{
    out = TransformedCornerBounds(box.m_Min, box.m_Max, matrix);
}
