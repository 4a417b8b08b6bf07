// What the camera hands to the core's culling parameters (FillCameraCullingParameters): its
// position, view direction and the planes of a culling matrix with the far plane at a distance.
#include <cmath>

#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Graphics/Camera/Camera.h"

void Camera::FillBaseCullingParameters(CameraCullingBase& base) const
{
    base.position = GetPosition();
    base.lodBias = 1.0f;
}

Vector3f Camera::GetCullingVector() const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    return -NormalizeSafe(Vector3f(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2)));
}

void Camera::CalculateCullingPlanes(const Matrix4x4f& worldToClip, float distance, Plane* planes, float& extra) const
{
    enum
    {
        kNear = 4,
        kFar = 5,
    };
    ExtractProjectionPlanes(worldToClip, planes);
    if (!m_ImplicitWorldToCamera)
    {
        // A script's view matrix may be anything: the planes stay as the matrix gives them.
        extra = planes[kFar].m_Distance - m_FarClip;
        return;
    }
    // From the transform the near and far planes are exact, and the far one goes to the distance.
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f forward = -Vector3f(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
    const float length = Magnitude(forward);
    forward = length >= 0.00001f ? forward / length : Vector3f::zero;
    const Vector3f position = cameraToWorld.GetPosition();
    const float along = Dot(forward, position);
    planes[kNear] = Plane(forward, -along - m_NearClip);
    planes[kFar] = Plane(-forward, along + distance);
    extra = along;
}

bool Camera::GetSceneObjectMask(uint64_t&) const
{
    // Cameras here belong to no scene of their own: the default mask culls every scene.
    return false;
}
