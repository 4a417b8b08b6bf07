#pragma once
// The rect transform utility: whether a screen point lies on a UI rectangle, and the snapping of
// points and rectangles to the pixel grid of a pixel-perfect canvas.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

namespace RectTransformUtility
{
// Without a camera the world corners' x and y are screen coordinates: inside by the even-odd
// rule, or exactly on an edge. (Camera rays are not handled here: null camera only.)
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& point);
// With a camera: whether the camera's ray through the screen point hits the rectangle's triangle of
// corners 0, 1, 2 or of corners 0, 2, 3; a null camera gives the test above.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& point, const Camera* camera);
// The four world corners' x, y of a rectangle under a matrix (corners 0 (x, y), 1 (x, y + h),
// 2 (x + w, y + h), 3 (x + w, y)) and the test on them.
bool QuadContainsPoint(const Vector2f corners[4], const Vector2f& point);

// The point snapped to the canvas's pixel grid, or unchanged when the canvas is not pixel
// perfect, is world space or has scale 0.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
// The snapping arithmetic itself: m carries element space into the snapping canvas's rect space,
// (rx, ry) is that rect's minimum corner and f the scale factor.
Vector3f SnapThrough(const Matrix4x4f& m, const Vector3f& point, const Vector2f& rectMin, float scale);
} // namespace RectTransformUtility
} // namespace UI
