// Feeds arbitrary bytes to the camera's readers, then runs the load's repairs and every derived value
// a frame asks for, so that a stored value the repairs leave unusable (a zero or negative size, NaN
// planes, an empty viewport) shows up as a division by zero or a fault.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/Fuzz/CameraFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
float Walk(Camera& camera)
{
    camera.CheckConsistency();
    camera.ResetAspect();
    float sink = camera.GetAspect();
    const Rectf rect = camera.GetPixelRect();
    const RectInt rounded = camera.GetRoundedPixelRect();
    sink += rect.width + float(rounded.width);
    sink += camera.GetProjectionMatrix()[0] + camera.GetCullingMatrix()[5];
    sink += camera.GetProjectionNear() + camera.GetProjectionFar();
    const Vector3f world = camera.ScreenToWorldPoint(Vector3f(rect.x + 1.0f, rect.y + 1.0f, camera.GetNear() + 1.0f));
    bool ok = false;
    sink += camera.WorldToScreenPoint(world, &ok).x;
    sink += camera.ScreenPointToRay(Vector2f(rect.x, rect.y)).GetDirection().z;
    sink += camera.ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 1.0f)).z;
    Vector3f corners[4];
    camera.CalculateFrustumCorners(camera.GetNormalizedViewportRect(), 1.0f, Camera::kMonoEye, corners);
    sink += corners[2].x + camera.GetFarPlaneWidth();
    sink += camera.IsValidToRender() ? 1.0f : 0.0f;
    camera.SetDepthTextureMode(camera.GetDepthTextureMode() | Camera::kDepthTextureMotionVectors);
    return sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static CameraFuzzScope* scope = new CameraFuzzScope();
    const uint8_t mode = data[0];
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    Camera* camera = scope->NewCamera();
    ReadObjectBytes(*camera, data + 1, size - 1, safe, flags);
    volatile float sink = Walk(*camera);
    (void)sink;
    scope->Destroy(camera);
    return 0;
}
