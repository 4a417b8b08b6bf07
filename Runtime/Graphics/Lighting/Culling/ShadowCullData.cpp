// Filling a camera's shadow culling record, and the fade and support queries that read it.
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"

#include <algorithm>
#include <cmath>
#include <limits>

void PrepareLayerCullingCamera(const CameraCullingParameters& parameters, LayerCullingCamera& out)
{
    std::copy(parameters.layerCullDistances, parameters.layerCullDistances + kCameraLayerCount,
              out.m_LayerCullDistances);
    out.m_LayerCullSpherical = parameters.layerCullSpherical != 0;
    out.m_Position = parameters.base.position;
    // The limit faces back towards the camera and sits d in front of it, wherever the camera is.
    out.m_CullPlaneNormal = -parameters.viewDirection;
    // Normal and offset together give minus the depth along the view, so adding a layer's distance
    // d leaves d minus depth. With the camera at z = 50 looking along +z, a point at z = 70 gives
    // -70 + 50 = -20, and a distance of 30 makes that 10, inside the limit.
    out.m_CullPlaneOffset = Dot(parameters.viewDirection, parameters.base.position);
}

void PrepareShadowCullData(const CameraCullingParameters& parameters, const ShadowCullCamera& camera,
                           int shadowProjection, float qualityShadowDistance, ShadowCullData& out)
{
    out.m_CameraToWorld = parameters.cameraToWorld;
    out.m_WorldToClip = parameters.worldToClip;
    out.m_ClipToWorld = parameters.clipToWorld;
    out.m_Stereo = camera.m_Stereo;
    // Without stereo the two matrices keep whatever the record held before, so readers have to
    // check m_Stereo first.
    if (camera.m_Stereo)
        std::copy(parameters.stereoWorldToClip, parameters.stereoWorldToClip + 2, out.m_StereoWorldToClip);
    out.m_EyePosition = parameters.base.position;
    out.m_ViewDirection = parameters.viewDirection;
    std::copy(parameters.cullingPlanes, parameters.cullingPlanes + kCullingPlaneCount, out.m_FrustumPlanes);
    PrepareLayerCullingCamera(parameters, out.m_LayerCulling);
    out.m_CullingMask = parameters.cullingMask;
    out.m_ViewportPixelSize[0] = parameters.pixelRect[2];
    out.m_ViewportPixelSize[1] = parameters.pixelRect[3];
    out.m_ProjectionNear = parameters.projectionNear;
    out.m_ProjectionFar = parameters.projectionFar;
    out.m_NearClip = parameters.cameraNear;
    out.m_FarClip = parameters.cameraFar;
    out.m_FieldOfView = camera.m_FieldOfView;
    out.m_Orthographic = camera.m_Orthographic;

    out.m_ShadowDistance = std::min(parameters.cameraFar, qualityShadowDistance);
    // A shadow distance of 100 with a projection far distance of 1000 gives 0.1. A far distance of
    // zero gives 0 instead of dividing by it.
    out.m_ShadowDistanceRatio =
        parameters.projectionFar != 0.0f ? out.m_ShadowDistance / parameters.projectionFar : 0.0f;

    if (shadowProjection == kShadowProjectionStableFit)
    {
        // The sphere leans forward so that more of it covers what the camera sees.
        const float lean =
            camera.m_Orthographic ? 0.4f : std::clamp(1.0f - camera.m_FieldOfView / 180.0f, 0.0f, 1.0f) * 0.4f;
        out.m_ShadowCullCenter = parameters.base.position + parameters.forward * (lean * out.m_ShadowDistance);
        out.m_ShadowCullRadius = (1.0f - lean) * out.m_ShadowDistance;
        out.m_UseShadowCullSphere = true;
    }
    else
    {
        out.m_ShadowCullCenter = parameters.base.position;
        out.m_ShadowCullRadius = kShadowCullSphereUnused;
        out.m_UseShadowCullSphere = false;
    }
    out.m_ShadowCullSquareRadius = out.m_ShadowCullRadius * out.m_ShadowCullRadius;
}

Vector4f ComputeShadowFadeParams(float cameraFar, float shadowStrength, float shadowDistance, float fadeEndDistance)
{
    if (fadeEndDistance <= 0.0f)
        return Vector4f(1.0f - shadowStrength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    // Shadows fade out over the last fifth of the distance before the fade end.
    const float fadeStart = fadeEndDistance - 0.2f * shadowDistance;
    // The fade is depth * scale + offset. With both distances at 100 it starts at 80, the scale is
    // 0.05 and the offset -4, which gives 0 at 80, 0.5 at 90 and 1 at 100. The shadow distance
    // must not be zero here, as it divides in both terms.
    const float scale = 1.0f / (fadeEndDistance - fadeStart);
    return Vector4f(1.0f - shadowStrength, cameraFar / shadowDistance, scale, -fadeStart * scale);
}

void GetShadowFadeCenterAndType(const ShadowCullData& data, Vector4f& centerAndType, float& distance, float& radius)
{
    centerAndType = Vector4f(data.m_ShadowCullCenter, data.m_UseShadowCullSphere ? 1.0f : 0.0f);
    distance = data.m_ShadowDistance;
    // Without a sphere the stored radius is the huge unused value, so the shadow distance stands
    // in for it.
    radius = data.m_UseShadowCullSphere ? data.m_ShadowCullRadius : data.m_ShadowDistance;
}

bool DoesDeviceSupportShadows(const ShadowSupport& support)
{
    return support.m_DeviceHasDepthTextures && support.m_DeviceHasNativeShadowMaps && support.m_DeviceHasShadowSampling;
}

bool AreShadowsPossible(const ShadowSupport& support, bool checkDistance)
{
    if (!support.m_BuildHasShadows || !DoesDeviceSupportShadows(support) || support.m_QualityShadows == 0)
        return false;
    return !checkDistance || support.m_QualityShadowDistance > 0.0f;
}

bool UseScreenSpaceShadows(const ShadowSupport& support, bool wanted, bool allowed, int cascadeCount,
                           float shadowDistance)
{
    // A single cascade is not enough, so a light with one cascade gets false even when the caller
    // wants and allows it.
    return wanted && allowed && !support.m_DeviceExcludesScreenSpaceShadows && cascadeCount > 1 &&
           shadowDistance > 0.0f;
}
