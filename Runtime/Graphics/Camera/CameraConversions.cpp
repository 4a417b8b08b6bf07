// Conversions between a camera's screen pixels, viewport units, camera space and world space, and
// the frustum corners. A degenerate matrix or rectangle gives (0, 0, 0), never a division by zero.
#include <cmath>

#include "Runtime/Graphics/Camera/Camera.h"

namespace
{
// Clip depth at which screen points are taken back into the world; any depth inside the frustum
// gives the same line through the camera.
const float kUnprojectClipDepth = 0.95f;
// Largest magnitude of a homogeneous w that is treated as zero; the divisions by w below are
// skipped at or under it.
const float kDegenerateW = 1e-7f;

// Dot4 of a row with a column vector gives one component of the transformed point, so callers can
// test w before they work out the rest.
Vector4f Row(const Matrix4x4f& m, int row)
{
    return Vector4f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
}

float Dot4(const Vector4f& a, const Vector4f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The camera's view direction: its local -z in world space.
Vector3f ViewDirection(const Matrix4x4f& cameraToWorld)
{
    return -Vector3f(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
}

// Screen point to world point at the screen point's depth along the view direction.
bool Unproject(const Vector3f& screen, const Matrix4x4f& clipToWorld, const Matrix4x4f& cameraToWorld,
               const Rectf& rect, Vector3f& out)
{
    // Cleared before the first early return, because ScreenToWorldPoint ignores the result flag
    // and hands back whatever is here.
    out = Vector3f::zero;
    // An empty pixel rectangle has no screen to take points from.
    if (rect.width == 0.0f || rect.height == 0.0f)
        return false;
    // Maps pixels to the -1 to 1 clip range: with rect.x = 0 and width 800, screen x 600 becomes
    // 600 * 2 / 800 - 1 = 0.5.
    const Vector4f clip((screen.x - rect.x) * 2.0f / rect.width - 1.0f, (screen.y - rect.y) * 2.0f / rect.height - 1.0f,
                        kUnprojectClipDepth, 1.0f);
    const float w = Dot4(Row(clipToWorld, 3), clip);
    if (std::fabs(w) <= kDegenerateW)
        return false;
    const Vector3f point(Dot4(Row(clipToWorld, 0), clip) / w, Dot4(Row(clipToWorld, 1), clip) / w,
                         Dot4(Row(clipToWorld, 2), clip) / w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = ViewDirection(cameraToWorld);
    const Vector3f offset = point - position;
    // Depth of the fixed-clip-depth point along the view direction. The perspective branch divides
    // by it, so a point level with the camera is refused.
    const float depth = Dot(offset, forward);
    if (std::fabs(depth) < 1e-6f)
        return false;
    // A bottom row other than (0, 0, 0, 1) means w varies with the point or needs dividing out,
    // which marks a perspective matrix. The matrix decides here, not m_Orthographic, so a custom
    // projection is handled by its actual form.
    const bool perspective = clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f ||
                             clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    // Perspective points slide along the line through the camera: at depth 4 with screen.z 10, the
    // offset is scaled by 2.5. Orthographic lines are parallel to the view direction, so the point
    // is moved along it by the depth difference instead.
    if (perspective)
        out = position + offset * (screen.z / depth);
    else
        out = point - forward * (depth - screen.z);
    return true;
}

Rectf ToRectf(const RectInt& r)
{
    return Rectf(float(r.x), float(r.y), float(r.width), float(r.height));
}
} // namespace

Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen) const
{
    Matrix4x4f clipToWorld;
    GetWorldToClipMatrix().Invert(clipToWorld);
    Vector3f world;
    Unproject(screen, clipToWorld, GetCameraToWorldMatrix(), ToRectf(GetRoundedPixelRect()), world);
    return world;
}

Ray Camera::ScreenPointToRay(const Vector2f& screen) const
{
    Matrix4x4f clipToWorld;
    GetWorldToClipMatrix().Invert(clipToWorld);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Rectf rect = ToRectf(GetRoundedPixelRect());
    // Used when either end of the ray cannot be unprojected: the camera's position, looking along
    // world +Z.
    const Ray fallback(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));

    Vector3f origin;
    if (!Unproject(Vector3f(screen.x, screen.y, m_NearClip), clipToWorld, cameraToWorld, rect, origin))
        return fallback;
    // Orthographic rays are all parallel, so the view direction serves and no second point is
    // needed.
    if (m_Orthographic)
        return Ray(origin, NormalizeSafe(ViewDirection(cameraToWorld)));
    // A second point 1000 units deeper on the same pixel gives the direction. The long baseline
    // keeps it well defined even when the near distance is tiny or zero and the origin sits at the
    // camera.
    Vector3f farPoint;
    if (!Unproject(Vector3f(screen.x, screen.y, m_NearClip + 1000.0f), clipToWorld, cameraToWorld, rect, farPoint))
        return fallback;
    return Ray(origin, NormalizeSafe(farPoint - origin));
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* ok) const
{
    const Matrix4x4f worldToClip = GetWorldToClipMatrix();
    const RectInt rect = GetRoundedPixelRect();
    const Vector4f point(world.x, world.y, world.z, 1.0f);
    const float w = Dot4(Row(worldToClip, 3), point);
    // Only a w near zero fails. A point behind a perspective camera has a negative w and still
    // succeeds, so callers that need points in front must check that the returned z is positive.
    if (std::fabs(w) <= kDegenerateW)
    {
        if (ok != nullptr)
            *ok = false;
        return Vector3f::zero;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // Clip -1 to 1 goes back to pixels: 0.5 in an 800-wide rectangle at x = 0 gives (0.5 + 1) *
    // 800 * 0.5 = 600.
    const float x = float(rect.x) + (Dot4(Row(worldToClip, 0), point) / w + 1.0f) * float(rect.width) * 0.5f;
    const float y = float(rect.y) + (Dot4(Row(worldToClip, 1), point) / w + 1.0f) * float(rect.height) * 0.5f;
    // Distance along the view direction, not clip depth, so the result can be fed back to
    // ScreenToWorldPoint.
    const float z = Dot(world - cameraToWorld.GetPosition(), ViewDirection(cameraToWorld));
    if (ok != nullptr)
        *ok = true;
    return Vector3f(x, y, z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf rect = GetPixelRect();
    // An empty rectangle gives x and y of 0 instead of dividing by zero; z passes through as in
    // the normal case.
    if (rect.width == 0.0f || rect.height == 0.0f)
        return Vector3f(0.0f, 0.0f, screen.z);
    return Vector3f((screen.x - rect.x) / rect.width, (screen.y - rect.y) / rect.height, screen.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    const Rectf rect = GetPixelRect();
    // Undoes the mapping of ScreenToViewportPoint: with rect.x = 100 and width 400, viewport x 0.5
    // becomes pixel 300. The z is already a distance and needs no conversion.
    return ScreenToWorldPoint(
        Vector3f(rect.x + viewport.x * rect.width, rect.y + viewport.y * rect.height, viewport.z));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport) const
{
    Matrix4x4f cameraFromClip;
    GetProjectionMatrix().Invert(cameraFromClip);
    const Vector4f clip(2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f,
                        2.0f * (viewport.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    const Vector4f v = cameraFromClip.MultiplyVector4(clip);
    if (std::fabs(v.w) <= kDegenerateW)
        return Vector3f(0.0f, 0.0f, viewport.z);
    return Vector3f(v.x / v.w, v.y / v.w, viewport.z);
}

// Each viewport corner is unprojected at one fixed clip depth and then scaled so that its z equals
// the distance. With a symmetric 90 degree projection of aspect 1, the top-right corner of the
// full viewport at distance 10 comes out as (10, 10, 10). The corners are relative to the camera,
// not in world space.
void Camera::CalculateFrustumCorners(const Rectf& viewport, float distance, int eye, Vector3f corners[4]) const
{
    Matrix4x4f cameraFromClip;
    const Matrix4x4f projection = eye == kMonoEye ? GetProjectionMatrix() : GetEyeProjectionMatrix(eye);
    projection.Invert(cameraFromClip);
    const Vector2f points[4] = {
        Vector2f(viewport.x, viewport.y),
        Vector2f(viewport.x, viewport.y + viewport.height),
        Vector2f(viewport.x + viewport.width, viewport.y + viewport.height),
        Vector2f(viewport.x + viewport.width, viewport.y),
    };
    for (int i = 0; i < 4; ++i)
    {
        const Vector4f clip(2.0f * points[i].x - 1.0f, 2.0f * points[i].y - 1.0f, kUnprojectClipDepth, 1.0f);
        const Vector4f v = cameraFromClip.MultiplyVector4(clip);
        Vector3f corner = Vector3f::zero;
        // Camera space looks down -z, so z is negated to make corners in front of the camera
        // positive.
        if (std::fabs(v.w) > kDegenerateW)
            corner = Vector3f(v.x / v.w, v.y / v.w, -v.z / v.w);
        // A corner on the camera plane cannot be pushed out to the distance.
        if (corner.z != 0.0f)
            corner *= distance / corner.z;
        corners[i] = corner;
    }
}

// Measures between the two bottom corners of the pixel rectangle at the far distance. If neither
// can be unprojected, both are (0, 0, 0) and the width is 0.
float Camera::GetFarPlaneWidth() const
{
    const Rectf rect = GetPixelRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, m_FarClip));
    return Magnitude(right - left);
}

Matrix4x4f Camera::GetCullingProjectionMatrix(float nearPlane) const
{
    // Taken as a copy, because the accessor returns a reference to the camera's own matrix and the
    // depth entries are edited in place below.
    Matrix4x4f projection = GetNonObliqueProjectionMatrix();
    const float farPlane = GetProjectionFar();
    // Rebuilt from the camera's values when implicit; otherwise the depth rows are replaced so the
    // given near plane and the same far plane bound the clip range.
    if (m_ImplicitNonObliqueProjection)
        return MakeProjectionMatrix(nearPlane, farPlane, GetFov(), m_Aspect);
    SetProjectionNearFar(projection, nearPlane, farPlane, m_Orthographic);
    return projection;
}

Matrix4x4f Camera::GetStereoProjectionMatrix(int eye, float nearPlane) const
{
    Matrix4x4f projection = GetEyeProjectionMatrix(eye);
    SetProjectionNearFar(projection, nearPlane, GetProjectionFar(), m_Orthographic);
    return projection;
}

// Writes two entries of the depth row and leaves the rest, so field of view and any off-centre
// shift are kept. Near maps to clip -1 and far to 1: with near 1 and far 3, perspective gives -2
// and -3, so z = -1 yields (2 - 3) / 1 = -1 and z = -3 yields (6 - 3) / 3 = 1.
void SetProjectionNearFar(Matrix4x4f& projection, float nearPlane, float farPlane, bool orthographic)
{
    const float depth = farPlane - nearPlane;
    // Equal planes would divide by zero, so the projection stays as it was passed in.
    if (depth == 0.0f)
        return;
    if (orthographic)
    {
        // Orthographic depth is linear with no divide by w: near 1 and far 3 give -1 and -2,
        // taking z = -1 to -1 and z = -3 to 1.
        projection.Get(2, 2) = -2.0f / depth;
        projection.Get(2, 3) = -(farPlane + nearPlane) / depth;
    }
    else
    {
        projection.Get(2, 2) = -(farPlane + nearPlane) / depth;
        projection.Get(2, 3) = -2.0f * farPlane * nearPlane / depth;
    }
}
