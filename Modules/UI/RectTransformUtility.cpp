// Screen-point tests on UI rectangles and pixel snapping.
#include "Modules/UI/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "Modules/UI/Canvas.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

namespace UI
{
namespace RectTransformUtility
{
namespace
{
// Tests screen points against UI rectangles and snaps points and rectangles to a canvas's pixel
// grid. Hit tests work on the four world corners: without a camera their x and y are compared with
// the point directly, and with one a ray is shot at two triangles. Snapping picks a canvas,
// carries the point into that canvas's local space, rounds it there and carries it back. When no
// canvas qualifies, the input comes back unchanged.
float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    float t = 0.0f;
    if (length > 0.0f)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0f, 1.0f);
    const float cx = a.x + t * dx - p.x, cy = a.y + t * dy - p.y;
    return std::sqrt(cx * cx + cy * cy);
}

// Carries a point through m and divides by w; a w of 1e-7 or less in size gives zero.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector4f r = m.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(r.w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
}

RectTransform* RectOf(const Canvas& canvas)
{
    GameObject* gameObject = canvas.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_object_cast<RectTransform>(gameObject->GetTransformComponent()) : nullptr;
}

// The canvas whose rect the points snap to, or null when nothing is snapped.
Canvas* SnappingCanvas(Transform* element, Canvas* canvas)
{
    // The scale factor must not be zero, because SnapThrough divides by it.
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == kCanvasWorldSpace ||
        canvas->GetScaleFactor() == 0.0f || !canvas->GetPixelPerfect())
        return nullptr;
    // Climbs as long as the next parent is pixel perfect too, so nested canvases share the grid
    // origin of the topmost one in that unbroken chain.
    Canvas* snapping = canvas;
    while (snapping->GetParentCanvas() != nullptr && snapping->GetParentCanvas()->GetPixelPerfect())
        snapping = snapping->GetParentCanvas();
    return RectOf(*snapping) != nullptr ? snapping : nullptr;
}
} // namespace

bool QuadContainsPoint(const Vector2f c[4], const Vector2f& p)
{
    bool inside = false;
    const int edges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& e : edges)
    {
        const Vector2f& a = c[e[0]];
        const Vector2f& b = c[e[1]];
        // Counts the edges crossed to the right of the point; an odd count means inside.
        // Horizontal edges fail the first test, so the division is not by zero. For a square from
        // 0 to 2 and the point (1, 1), only the edge at x = 2 toggles, giving inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    if (inside)
        return true;
    // The crossing count leaves out part of the border: in that square (2, 1) crosses nothing. Its
    // distance to the right edge is exactly 0, so it is still accepted.
    float nearest = SegmentDistance(p, c[0], c[1]);
    nearest = std::min(nearest, SegmentDistance(p, c[1], c[2]));
    nearest = std::min(nearest, SegmentDistance(p, c[2], c[3]));
    nearest = std::min(nearest, SegmentDistance(p, c[3], c[0]));
    return nearest == 0.0f;
}

// The rectangle's corners 0 (x, y), 1 (x, y + h), 2 (x + w, y + h), 3 (x + w, y) in world space.
static void WorldCorners(RectTransform& rect, Vector3f corners[4])
{
    const Rectf r = rect.GetRect();
    const Matrix4x4f m = rect.GetLocalToWorldMatrix();
    const Vector3f local[4] = {
        {r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    for (int i = 0; i < 4; ++i)
        corners[i] = m.MultiplyPoint3(local[i]);
}

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& point)
{
    if (rect == nullptr)
        return false;
    Vector3f world[4];
    WorldCorners(*rect, world);
    Vector2f corners[4];
    // Dropping z treats world units as screen pixels.
    for (int i = 0; i < 4; ++i)
        corners[i] = Vector2f(world[i].x, world[i].y);
    return QuadContainsPoint(corners, point);
}

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& point, const Camera* camera)
{
    if (camera == nullptr || rect == nullptr)
        return RectangleContainsScreenPoint(rect, point);
    Vector3f c[4];
    WorldCorners(*rect, c);
    const Ray ray = camera->ScreenPointToRay(point);
    // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
    // rectangle.
    return IntersectRayTriangle(ray, c[0], c[1], c[2]) || IntersectRayTriangle(ray, c[0], c[2], c[3]);
}

Vector3f SnapThrough(const Matrix4x4f& m, const Vector3f& point, const Vector2f& rectMin, float f)
{
    Matrix4x4f inverse;
    // A matrix that can't be inverted becomes all zeros; Project then sees a w of 0 and the result
    // is the zero vector.
    if (!m.Invert(inverse))
        for (float& v : inverse.m_Data)
            v = 0.0f;
    const Vector3f p = Project(m, point);
    // Rounds to steps of 1 / f counted from the canvas rect's minimum, with halves going up. With
    // f = 2, a minimum of 1 and p.x = 3.3, floor(4.6 + 0.5) is 5 and the result is 1 + 5 / 2 =
    // 3.5. The depth is kept.
    const Vector3f snapped(rectMin.x + (1.0f / f) * std::floor(f * (p.x - rectMin.x) + 0.5f),
                           rectMin.y + (1.0f / f) * std::floor(f * (p.y - rectMin.y) + 0.5f), p.z);
    return Project(inverse, snapped);
}

static Matrix4x4f ElementToCanvas(Transform& element, Canvas& snapping)
{
    // Relies on SnappingCanvas having checked that the canvas has a RectTransform.
    return RectOf(snapping)->GetWorldToLocalMatrix() * element.GetLocalToWorldMatrix();
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    Canvas* snapping = SnappingCanvas(element, canvas);
    if (snapping == nullptr)
        return point;
    const Rectf rect = RectOf(*snapping)->GetRect();
    // The grid origin comes from the snapping canvas, but the step size comes from the canvas
    // passed in.
    const Vector3f r = SnapThrough(ElementToCanvas(*element, *snapping), Vector3f(point.x, point.y, 0.0f),
                                   Vector2f(rect.x, rect.y), canvas->GetScaleFactor());
    return Vector2f(r.x, r.y);
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf();
    const Rectf own = rect->GetRect();
    Canvas* snapping = SnappingCanvas(rect, canvas);
    if (snapping == nullptr)
        return own;
    const Rectf canvasRect = RectOf(*snapping)->GetRect();
    const Matrix4x4f m = ElementToCanvas(*rect, *snapping);
    const Vector2f rectMin(canvasRect.x, canvasRect.y);
    const float f = canvas->GetScaleFactor();
    // Snaps the midpoint of each side and keeps one coordinate from each, so the size follows from
    // the snapped sides. With an identity matrix, a minimum of 0 and f = 1, sides at 0.2 and 10.4
    // land on 0 and 10, giving a width of 10.
    const Vector3f left = SnapThrough(m, Vector3f(own.x, own.y + own.height * 0.5f, 0), rectMin, f);
    const Vector3f bottom = SnapThrough(m, Vector3f(own.x + own.width * 0.5f, own.y, 0), rectMin, f);
    const Vector3f right = SnapThrough(m, Vector3f(own.x + own.width, own.y + own.height * 0.5f, 0), rectMin, f);
    const Vector3f top = SnapThrough(m, Vector3f(own.x + own.width * 0.5f, own.y + own.height, 0), rectMin, f);
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace RectTransformUtility
} // namespace UI
