#pragma once
// The culling values a camera hands to the culling code and to a scriptable
// render pipeline. Cameras live in a higher layer and are read through the
// CameraCullingSource interface they implement.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

enum
{
    kCullingPlaneCount = 6,
    kCameraLayerCount = 32,
};

enum CameraCullingFlags
{
    kCullingFlagOcclusionCulling = 1 << 1,
    kCullingFlagNeedsLighting = 1 << 2,
};

const uint64_t kCullingDefaultSceneMask = 0x8000000000000000ull;

// The part the camera's own culling code fills.
struct CameraCullingBase
{
    Vector3f position = Vector3f::zero;
    float lodBias = 1.0f;
};

struct CameraCullingParameters
{
    CameraCullingBase base;
    uint32_t cullingMask = 0;
    uint64_t sceneMask = 0;
    float cullFarDistance = 0.0f;
    int32_t cullingFlags = 0;
    int32_t reserved = 0;
    float pixelRect[4] = {};
    Vector3f viewDirection = Vector3f::zero;
    float projectionNear = 0.0f, projectionFar = 0.0f, cameraNear = 0.0f, cameraFar = 0.0f, aspect = 0.0f;
    Matrix4x4f cameraToWorld, worldToClip, clipToWorld, cullingWorldToClip, implicitWorldToClip;
    Matrix4x4f stereoWorldToClip[2];
    Matrix4x4f worldToCamera;
    Vector3f up = Vector3f::zero, right = Vector3f::zero, forward = Vector3f::zero;
    Vector3f eulerAngles = Vector3f::zero;
    Vector3f cameraVector = Vector3f::zero;
    float farPlaneWorldWidth = 0.0f;
    Plane cullingPlanes[kCullingPlaneCount];
    Plane cullingPlanesCopy[kCullingPlaneCount];
    float planeExtra = 0.0f;
    float layerCullDistances[kCameraLayerCount] = {};
    int32_t layerCullSpherical = 0;
    int32_t coreValues[3] = {}; // culling mask, instance ID, 0
    // For renderers that size geometry on screen: whether the projection is orthographic, its y
    // scale, the world size of the view's height (at depth 1 in perspective) and the camera's
    // world-space velocity.
    bool orthographic = false;
    float projectionFactor = 1.0f;
    float viewScale = 2.0f;
    Vector3f velocity = Vector3f::zero;
};

class CameraCullingSource
{
public:
    virtual ~CameraCullingSource() = default;
    // False for an empty or fully off-screen viewport or unusable clip planes.
    virtual bool HasUsableViewport() const = 0;
    virtual void FillBaseCullingParameters(CameraCullingBase& base) const = 0;
    virtual uint32_t GetCullingMask() const = 0;
    virtual int32_t GetInstanceID() const = 0;
    virtual bool GetOcclusionCulling() const = 0;
    virtual float GetNear() const = 0;
    virtual float GetFar() const = 0;
    virtual float GetProjectionNear() const = 0;
    virtual float GetProjectionFar() const = 0;
    virtual float GetAspect() const = 0;
    virtual void GetPixelRect(float rect[4]) const = 0;
    virtual Matrix4x4f GetCameraToWorldMatrix() const = 0;
    virtual Matrix4x4f GetWorldToClipMatrix() const = 0;
    virtual Matrix4x4f GetWorldToCameraMatrix() const = 0;
    // Perspective from the field of view and aspect, or orthographic from the size and aspect.
    virtual Matrix4x4f CalculateImplicitProjection(float nearPlane, float farPlane) const = 0;
    virtual Matrix4x4f GetStereoWorldToClipMatrix(int eye) const = 0;
    virtual Quaternionf GetRotation() const = 0;
    virtual Vector3f GetCullingVector() const = 0;
    virtual float GetFarPlaneWorldWidth() const = 0;
    // World units per second; still cameras need not say.
    virtual Vector3f GetCullingVelocity() const { return Vector3f::zero; }
    virtual void CalculateCullingPlanes(const Matrix4x4f& worldToClip, float distance, Plane* planes,
                                        float& extra) const = 0;
    virtual void GetLayerCullDistances(float distances[kCameraLayerCount]) const = 0;
    virtual bool GetLayerCullSpherical() const = 0;
    // The 64-bit mask of the camera's scene object; false when it has none.
    virtual bool GetSceneObjectMask(uint64_t& mask) const = 0;
};

// record: the core values record; its second to fourth int32 receive the culling mask, the instance ID and 0.
void GetCameraCoreValues(const CameraCullingSource& camera, int32_t record[4]);

// False, the record unchanged, when the camera has no usable viewport. Without a
// render pipeline asset the culling distance is limited by the shadow distance.
bool FillCameraCullingParameters(const CameraCullingSource& camera, CameraCullingParameters& parameters);
