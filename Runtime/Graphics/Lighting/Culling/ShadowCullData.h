// What a camera's cull hands to its shadow work: the camera values the caster jobs read, the shadow
// distance and cull sphere, and the shadow fade and shadow support queries built on them.
#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Lighting/Culling/LayerCullDistance.h"

enum ShadowProjection
{
    kShadowProjectionCloseFit = 0,
    kShadowProjectionStableFit = 1,
};

// Frustum plane order of the camera values.
enum FrustumPlaneIndex
{
    kFrustumPlaneLeft = 0,
    kFrustumPlaneRight = 1,
    kFrustumPlaneBottom = 2,
    kFrustumPlaneTop = 3,
    kFrustumPlaneNear = 4,
    kFrustumPlaneFar = 5,
};

// A radius that no scene reaches: the cull sphere of a camera without one.
constexpr float kShadowCullSphereUnused = 1e15f;

// The camera values that its culling parameters do not carry.
struct ShadowCullCamera
{
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    bool m_Stereo = false;
};

struct alignas(16) ShadowCullData
{
    Matrix4x4f m_CameraToWorld;
    Matrix4x4f m_WorldToClip;
    Matrix4x4f m_ClipToWorld;
    Matrix4x4f m_StereoWorldToClip[2];
    Vector3f m_EyePosition;
    Vector3f m_ViewDirection;
    Plane m_FrustumPlanes[kCullingPlaneCount];
    // Per-layer cull distances, with the planar limit measured from the camera along its view.
    LayerCullingCamera m_LayerCulling;
    uint32_t m_CullingMask = 0;
    float m_ViewportPixelSize[2] = {};
    float m_ProjectionNear = 0.0f;
    float m_ProjectionFar = 0.0f;
    float m_NearClip = 0.0f;
    float m_FarClip = 0.0f;
    float m_FieldOfView = 0.0f;
    bool m_Orthographic = false;
    bool m_Stereo = false;

    float m_ShadowDistance = 0.0f;
    // Shadow distance over the projection's far distance: where a caster volume's far points move to.
    float m_ShadowDistanceRatio = 0.0f;
    Vector3f m_ShadowCullCenter;
    float m_ShadowCullRadius = kShadowCullSphereUnused;
    float m_ShadowCullSquareRadius = kShadowCullSphereUnused * kShadowCullSphereUnused;
    bool m_UseShadowCullSphere = false;
};

// Layer culling of a camera as the culling filters read it: its distances, its position, and a planar
// limit that lies d in front of the camera along its view rather than d from the world origin.
void PrepareLayerCullingCamera(const CameraCullingParameters& parameters, LayerCullingCamera& out);

// shadowProjection: the quality level's projection; qualityShadowDistance: its shadow distance (the
// camera's far clip plane limits it).
void PrepareShadowCullData(const CameraCullingParameters& parameters, const ShadowCullCamera& camera,
                           int shadowProjection, float qualityShadowDistance, ShadowCullData& out);

// The light's shadow data vector: (1 - strength, far over distance, fade scale, fade offset); without a
// fade end the fade never starts.
Vector4f ComputeShadowFadeParams(float cameraFar, float shadowStrength, float shadowDistance, float fadeEndDistance);

// Centre and type (1 with a cull sphere, else 0) of the shadow fade, the shadow distance, and the fade
// radius (the sphere's, else the shadow distance).
void GetShadowFadeCenterAndType(const ShadowCullData& data, Vector4f& centerAndType, float& distance, float& radius);

// What shadows need of the build, the device and the quality level.
struct ShadowSupport
{
    bool m_BuildHasShadows = false;
    bool m_DeviceHasDepthTextures = false;
    bool m_DeviceHasNativeShadowMaps = false;
    bool m_DeviceHasShadowSampling = false;
    // Set by devices that cannot collect shadows in screen space.
    bool m_DeviceExcludesScreenSpaceShadows = false;
    int m_QualityShadows = 0;
    float m_QualityShadowDistance = 0.0f;
};

bool DoesDeviceSupportShadows(const ShadowSupport& support);
// checkDistance: also require a positive shadow distance of the quality level.
bool AreShadowsPossible(const ShadowSupport& support, bool checkDistance);
bool UseScreenSpaceShadows(const ShadowSupport& support, bool wanted, bool allowed, int cascadeCount,
                           float shadowDistance);
