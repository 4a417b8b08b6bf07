#pragma once
// One light's shadow map before it is drawn: its casters (the light's caster nodes with the
// materials that have a shadow-caster pass), the map's size and format, and the views it is drawn
// with: the fitted cascades of a directional light, a point light's six cube faces or a spot
// light's single view. Made on the main thread by StartShadowMapJob; its casters and views are
// filled by ComputeShadowCascades, run as a job whose fence every reader of them completes first
// (SyncShadowMapJob); the map is drawn from it by RenderShadowMap.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowLightMatrices.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapLayout.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"

class Shader;
struct ActiveLight;
struct RendererCullingList;
struct SharedLightData;

// One material slot of a caster drawn with its shadow-caster pass.
struct ShadowCasterEntry
{
    int32_t subMeshIndex = 0;
    int32_t subShaderIndex = 0;
    Shader* shader = nullptr; // the replacement shader, else the material's
    uint32_t materialIndex = 0;
};

// One caster node: bounds, node index, the splits it is drawn into (bit n: split n) and its entries.
struct ShadowCasterPart
{
    AABB bounds;
    int32_t nodeIndex = 0;
    int32_t splitMask = 1;
    size_t firstEntry = 0;
    size_t endEntry = 0;
};

struct ShadowCascade
{
    bool valid = false;
    Matrix4x4f lightCamera;  // light space to world
    Matrix4x4f view;         // world to the light's view
    Matrix4x4f projection;   // orthographic
    Matrix4x4f worldToClip;  // projection x view
    Matrix4x4f shadowMatrix; // world to texture space, before the atlas tile
    Vector3f sphereCenter = Vector3f::zero;
    float sphereRadius = -1e9f;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// The light's values the views are made from.
struct ShadowLightValues
{
    int32_t type = 0;
    float range = 10.0f;
    float spotAngle = 30.0f;
    int32_t shadowType = 1;
    float bias = 0.05f;
    float normalBias = 0.4f;
    float nearPlane = 0.2f;
    Vector3f position = Vector3f::zero;
    Vector3f direction = Vector3f(0.0f, 0.0f, 1.0f); // the way the light shines
    Vector3f right = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f up = Vector3f(0.0f, 1.0f, 0.0f);
    Matrix4x4f worldToLocal;
};
ShadowLightValues MakeShadowLightValues(const SharedLightData& light);
// The camera's shadow culling values for the loop's view.
ShadowCullData MakeShadowCullData(const RenderLoopContext& context, int32_t shadowProjection, float shadowDistance);
// Whether the box lies wholly behind one of the planes.
bool IsBoxOutsidePlanes(const AABB& box, const Plane* planes, int count);

// Counted: the loop holds one reference, and a device that keeps the casters' render jobs for later
// holds its own while they wait.
struct ShadowMapJobHeader : GfxDeviceAsyncCommandArg
{
    ShadowMapJobHeader();
    // Completes the job and drops the nodes' references.
    ~ShadowMapJobHeader() override;
    ShadowMapJobHeader(const ShadowMapJobHeader&) = delete;
    ShadowMapJobHeader& operator=(const ShadowMapJobHeader&) = delete;

    const ActiveLight* activeLight = nullptr;
    ShadowLightValues light;
    AABB receivers;
    int32_t shadowProjection = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool cube = false;
    int32_t resolutionShift = 0;
    int32_t customResolution = -1;
    float nearPlaneOffset = 0.0f;
    int32_t format = 0;
    int32_t depthKind = 1; // 1: 16-bit depth, 2: 24-bit
    MinMaxAABB casterBounds;
    ShadowCullData cullData;
    ReplacementShaderInfo replacement;
    dynamic_array<ShadowCasterPart> parts;
    dynamic_array<ShadowCasterEntry> entries;
    RenderNodeQueue nodes;

    CascadeLayout layout;
    int32_t cascadesDone = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    Matrix4x4f atlasMatrices[kMaxCascades];
    ShadowCascade cascades[kMaxCascades];
    Vector4f splitSpheres[kMaxCascades];
    ShadowSplits splits;

    Matrix4x4f faceViews[kShadowCubeFaceCount];
    Matrix4x4f faceProjections[kShadowCubeFaceCount];
    Vector3f faceDirections[kShadowCubeFaceCount];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;

    bool useCascadedShadowMaps = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool reversedDepth = false;
    int32_t qualityShadows = 0;
    float qualityShadowDistance = 0.0f;

    // The job filling the casters and views; set until a reader completes it.
    JobFence fence;
};

// What StartShadowMapJob reads beyond the light: the camera's view, the quality level and the
// device. Filled from the current settings by GetShadowMapJobSettings.
struct ShadowMapJobSettings
{
    int32_t qualityShadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 0;
    int32_t shadowCascades = 1;
    float shadowDistance = 0.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    float shadowCascade4Split[3] = {1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool reversedDepth = false;
    bool nativeShadowMaps = false;
    bool pointLightShadows = true;
    bool encodedPointLightShadows = false;
    // By render-texture format: whether the device renders into it.
    const uint8_t* renderTextureSupport = nullptr;
    int32_t renderTextureSupportCount = 0;
    ShadowMapSizeLimits limits;
};
ShadowMapJobSettings GetShadowMapJobSettings();

enum
{
    // Render-texture formats a shadow map may take.
    kShadowFormatEncodedRGBA8 = 0,
    kShadowFormatDepth = 1,
    kShadowFormatNative = 3,
    kShadowFormatRGFloat = 12,
    kShadowFormatRFloat = 14,
    kShadowFormatRHalf = 15,
};
// The map's format: for a point light the first float format the device renders (or the encoded
// four-channel form when it asks for it); -1 when the light can have no map.
int32_t ChooseShadowMapFormat(int32_t lightType, const ShadowMapJobSettings& settings);

// Null (nothing to draw) with empty receivers, no casters or no format. `lists`: the camera cull's
// renderer lists the casters are found in.
ShadowMapJobHeader* StartShadowMapJob(const RenderLoopContext& context, const ActiveLight& light,
                                      const AABB& receivers, const RendererCullingList* lists,
                                      const ShadowMapJobSettings& settings);
// Drops the caller's reference (the job is completed first).
void ReleaseShadowMapJob(ShadowMapJobHeader* header);

// ComputeShadowCascades as one job into the header's fence (at once without a job system). The
// header is the job's until the fence is completed.
void ScheduleShadowCascades(ShadowMapJobHeader& header);
// Main thread: completes the header's job, if any; call before reading its casters or views.
void SyncShadowMapJob(ShadowMapJobHeader& header);

// The casters' entries and parts from the header's nodes, then the views of the light.
void ComputeShadowCascades(ShadowMapJobHeader& header);
// The two steps of the above: the casters, then the views over the parts and caster bounds.
void CollectShadowCasters(ShadowMapJobHeader& header);
void ComputeShadowViews(ShadowMapJobHeader& header);
