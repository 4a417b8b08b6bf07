// A camera's culling values: its matrices, directions, the culling matrix (the
// implicit projection where the camera's projection is not a plain frustum) and planes.
#include "Runtime/GfxDevice/CameraCulling.h"

#include <algorithm>

#include "Runtime/Core/Math/FrustumUtility.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"

// Gathers all the values culling needs from a camera, read through the CameraCullingSource
// interface, into one parameter record. The fill runs in a fixed order, since later steps use
// earlier results: the base position and the matrices decide whether the projection is a plain
// frustum, that choice gives the culling matrix, and the culling matrix with a limited distance
// gives the planes. A camera without a usable viewport is turned away before anything is written.
void GetCameraCoreValues(const CameraCullingSource& camera, int32_t record[4])
{
    // record[0] is left alone; it belongs to the caller.
    record[1] = int32_t(camera.GetCullingMask());
    record[2] = camera.GetInstanceID();
    record[3] = 0;
}

namespace
{
// Whether the far corners are the near corners pushed out from the camera by far / near.
bool IsPlainFrustum(const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float projectionNear,
                    float projectionFar)
{
    Vector3f corners[kFrustumCornerCount];
    GetFrustumCornersFromMatrix(clipToWorld, corners);
    // Scaling from the camera by far / near carries a near corner onto its far corner in a centred
    // perspective. With near 0.3 and far 300, k is 1000 and the offset (0.1, 0.1, 0.3) becomes
    // (100, 100, 300). Parallel orthographic edges do not fan out like this and fail the test.
    const float k = projectionFar / projectionNear;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        const Vector3f predicted = cameraPosition + (n - cameraPosition) * k;
        // Both sides are squared, so 0.01 allows a miss of a tenth of the edge length: 10 units on
        // an edge of 100.
        if (SqrMagnitude(predicted - f) > 0.01f * SqrMagnitude(f - n))
            return false;
    }
    return true;
}
} // namespace

bool FillCameraCullingParameters(const CameraCullingSource& camera, CameraCullingParameters& p)
{
    if (!camera.HasUsableViewport())
        return false;
    // Must come before the frustum test, which reads p.base.position.
    camera.FillBaseCullingParameters(p.base);

    p.cullFarDistance = camera.GetFar();
    p.cullingFlags = kCullingFlagNeedsLighting | (camera.GetOcclusionCulling() ? kCullingFlagOcclusionCulling : 0);
    p.reserved = 0;
    p.cullingMask = camera.GetCullingMask();
    int32_t core[4] = {};
    GetCameraCoreValues(camera, core);
    std::copy(core + 1, core + 4, p.coreValues);
    p.sceneMask = kCullingDefaultSceneMask;

    camera.GetPixelRect(p.pixelRect);
    p.cameraToWorld = camera.GetCameraToWorldMatrix();
    // The third column is the camera's z axis in world space. The camera looks along its negative
    // z, hence the minus sign.
    p.viewDirection =
        -NormalizeSafe(Vector3f(p.cameraToWorld.Get(0, 2), p.cameraToWorld.Get(1, 2), p.cameraToWorld.Get(2, 2)));
    p.projectionNear = camera.GetProjectionNear();
    p.projectionFar = camera.GetProjectionFar();
    p.cameraNear = camera.GetNear();
    p.cameraFar = camera.GetFar();
    p.aspect = camera.GetAspect();
    p.worldToClip = camera.GetWorldToClipMatrix();
    p.worldToCamera = camera.GetWorldToCameraMatrix();

    const Quaternionf rotation = camera.GetRotation();
    Vector3f localUp = RotateVectorByQuat(Inverse(rotation), Vector3f(0.0f, 1.0f, 0.0f));
    // Dropping z projects the world's up onto the camera's image plane. The resulting up is
    // perpendicular to the view and ignores roll: a camera rolled by 90 degrees still gets (0, 1,
    // 0).
    localUp.z = 0.0f;
    p.up = NormalizeSafe(RotateVectorByQuat(rotation, localUp));
    p.right = NormalizeSafe(Cross(RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, -1.0f)), p.up));
    p.forward = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
    p.eulerAngles = QuaternionToEuler(rotation, kOrderZXY);
    p.cameraVector = camera.GetCullingVector();
    p.farPlaneWorldWidth = camera.GetFarPlaneWorldWidth();

    p.worldToClip.Invert(p.clipToWorld);
    if (IsPlainFrustum(p.clipToWorld, p.base.position, p.projectionNear, p.projectionFar))
        p.cullingWorldToClip = p.worldToClip;
    else
    {
        p.cullingWorldToClip = camera.CalculateImplicitProjection(p.cameraNear, p.cameraFar) * p.worldToCamera;
        // Inverted again so that clipToWorld matches cullingWorldToClip in both branches.
        p.cullingWorldToClip.Invert(p.clipToWorld);
    }
    p.implicitWorldToClip = camera.CalculateImplicitProjection(p.projectionNear, p.projectionFar);
    // The projection the camera draws with (the implicit one ignores an orthographic camera).
    const Matrix4x4f projection = p.worldToClip * p.cameraToWorld;
    p.orthographic = projection.Get(3, 3) == 1.0f && projection.Get(3, 2) == 0.0f;
    p.projectionFactor = projection.Get(1, 1);
    p.viewScale = p.orthographic && p.projectionFactor != 0.0f ? 2.0f / p.projectionFactor : 2.0f;
    p.velocity = camera.GetCullingVelocity();
    p.stereoWorldToClip[0] = camera.GetStereoWorldToClipMatrix(0);
    p.stereoWorldToClip[1] = camera.GetStereoWorldToClipMatrix(1);

    float distance = p.cullFarDistance;
    const RenderPipelineBridge& bridge = GetRenderPipelineBridge();
    const bool pipelineAsset = bridge.resolvePipelineAsset && bridge.resolvePipelineAsset();
    // Both hooks may be unset. With a far distance of 1000 and a shadow distance of 150 the planes
    // are built for 150, while p.cullFarDistance keeps 1000.
    if (!pipelineAsset && bridge.currentShadowDistance)
        distance = std::min(distance, bridge.currentShadowDistance());
    camera.CalculateCullingPlanes(p.cullingWorldToClip, distance, p.cullingPlanes, p.planeExtra);
    std::copy(p.cullingPlanes, p.cullingPlanes + kCullingPlaneCount, p.cullingPlanesCopy);

    camera.GetLayerCullDistances(p.layerCullDistances);
    p.layerCullSpherical = camera.GetLayerCullSpherical() ? 1 : 0;
    uint64_t sceneMask;
    if (camera.GetSceneObjectMask(sceneMask))
        p.sceneMask = sceneMask;
    return true;
}
