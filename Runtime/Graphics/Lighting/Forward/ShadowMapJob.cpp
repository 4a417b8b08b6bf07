// A light's shadow map set-up: its casters culled and extracted, the map's size and format, and
// the views of its cascades, cube faces or spot frustum.
#include "Runtime/Graphics/Lighting/Forward/ShadowMapJob.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/ReplacementSubShader.h"
#include "Runtime/Graphics/Lighting/Culling/CascadeAssignment.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterPreparation.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"

namespace
{
// Sets up one light's shadow map. The calling thread culls the casters, extracts them into nodes
// and picks the map's size and format; a job then gathers the caster parts and computes the views.
// Inputs and results share one header, so the results may be read only after SyncShadowMapJob, and
// releasing the header waits for the job as well. Within the job the casters must be collected
// before the views, because the cascade fit needs their bounds and parts.
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

bool IsEmptyBox(const AABB& box)
{
    const Vector3f low = box.GetMin();
    const Vector3f high = box.GetMax();
    // The comparisons are negated as a whole so that a NaN bound, for which each comparison is
    // false, counts as empty too.
    return !(low.x <= high.x && low.y <= high.y && low.z <= high.z) || !std::isfinite(low.x) ||
           !std::isfinite(high.x);
}

void ExpandBox(MinMaxAABB& box, const AABB& bounds)
{
    box.Encapsulate(bounds.GetMin());
    box.Encapsulate(bounds.GetMax());
}

void BoxCorners(const Vector3f& low, const Vector3f& high, Vector3f corners[8])
{
    // Bit 0 of the index picks x, bit 1 y and bit 2 z: corner 5 (binary 101) has high x, low y and
    // high z.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
}

Matrix4x4f Translation(const Vector3f& offset)
{
    Matrix4x4f m;
    m.SetTranslate(offset);
    return m;
}

Matrix4x4f Scaling(const Vector3f& scale)
{
    Matrix4x4f m;
    m.SetScale(scale);
    return m;
}

// Light space to world: the light's axes at the position, the light shining along +z.
Matrix4x4f LightCameraMatrix(const ShadowLightValues& light, const Vector3f& position)
{
    Matrix4x4f m;
    m.SetIdentity();
    // The axes become the columns, so the matrix takes light space to world; callers invert it to
    // go the other way.
    const Vector3f axes[3] = {light.right, light.up, light.direction};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) = axes[column][row];
    m.Get(0, 3) = position.x;
    m.Get(1, 3) = position.y;
    m.Get(2, 3) = position.z;
    return m;
}

void InvalidCascade(ShadowCascade& cascade)
{
    // The flag is what later steps test; the matrices only get plain finite values.
    cascade.valid = false;
    cascade.lightCamera.SetIdentity();
    cascade.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
}

// The camera's eight frustum corners (near four, then far four) in world space.
void CameraFrustumCorners(const ShadowCullData& data, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        // Bit 2 picks the near or far plane, so corners i and i + 4 are the two ends of one
        // frustum edge. FitCascade relies on that pairing.
        const Vector3f clip((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        Vector3f world;
        if (!data.m_ClipToWorld.PerspectiveMultiplyPoint3(clip, world))
            world = data.m_ClipToWorld.MultiplyPoint3(clip);
        corners[i] = world;
    }
}

// The stable fit's growth of the shadow distance (1 for a close fit).
float StableFitFactor(const ShadowMapJobHeader& header)
{
    const ShadowCullData& data = header.cullData;
    if (header.shadowProjection != kShadowProjectionStableFit)
        return 1.0f;
    // Multiplying by camera-to-world cancels the view part and leaves the camera's projection
    // alone.
    const Matrix4x4f projection = data.m_WorldToClip * data.m_CameraToWorld;
    Matrix4x4f inverse;
    if (!projection.Invert(inverse))
        return 1.0f;
    // The sum of each row is the inverse projection applied to (1, 1, 1, 1), the far corner of
    // clip space. After the division by w it is the frustum's far corner in camera space.
    float p[4];
    for (int row = 0; row < 4; ++row)
        p[row] = inverse.Get(row, 0) + inverse.Get(row, 1) + inverse.Get(row, 2) + inverse.Get(row, 3);
    Vector3f corner(p[0], p[1], p[2]);
    if (std::fabs(p[3]) > 0.0000001f)
        corner = corner / p[3];
    const float far = data.m_ProjectionFar;
    if (far <= 0.0f)
        return 1.0f;
    const float c = Magnitude(corner) / far;
    if (c <= 0.0f)
        return 1.0f;
    // In units of the shadow distance, a sphere of radius 1 - r is centred r along the view axis.
    // The result is the fraction of the corner ray at which it meets that sphere. With a 90 degree
    // field of view and a square image, r is 0.2 and c * c is 3, which gives (0.2 + sqrt(0.04 + 3
    // * 0.6)) / 3, about 0.52. As r is at most 0.4, the value under the root stays positive.
    const float r = data.m_Orthographic ? 0.4f : 0.4f * std::clamp(1.0f - data.m_FieldOfView / 180.0f, 0.0f, 1.0f);
    return (r + std::sqrt(r * r + c * c * ((1.0f - r) * (1.0f - r) - r * r))) / (c * c);
}

// Fits cascade n in two stages: a provisional light camera gives a frame in which to measure the
// region to cover, then the final camera is centred on that region, snapped to texels and given
// its projection. f scales the split ratios to the part of the camera's near-far range that has
// shadows.
void FitCascade(ShadowMapJobHeader& header, int n, float f)
{
    const ShadowCullData& data = header.cullData;
    const ShadowLightValues& light = header.light;
    ShadowCascade& cascade = header.cascades[n];
    const float near = data.m_ProjectionNear;
    const float far = data.m_ProjectionFar;

    Vector3f frustum[8];
    CameraFrustumCorners(data, frustum);
    // Depth grows linearly along a frustum edge, so the same fractions give both the corners and
    // the split depths. With near 1, far 101 and f 0.5, a ratio of 0.25 becomes 0.125 and a depth
    // of 13.5.
    const float t0 = header.splits.ratios[n] * f;
    const float t1 = header.splits.ratios[n + 1] * f;
    Vector3f corners[8];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f edge = frustum[i + 4] - frustum[i];
        corners[i] = frustum[i] + edge * t0;
        corners[i + 4] = frustum[i] + edge * t1;
    }
    cascade.splitNear = near + (far - near) * t0;
    cascade.splitFar = near + (far - near) * t1;

    // The light camera behind the casters.
    const Vector3f casterCenter = header.casterBounds.GetCenter();
    const float halfDiagonal = Magnitude(header.casterBounds.GetExtent());
    // This camera only sets the frame for the boxes below and is replaced after snapping.
    cascade.lightCamera = LightCameraMatrix(light, casterCenter - light.direction * (1.2f * halfDiagonal));
    Matrix4x4f worldToLight;
    cascade.lightCamera.InvertAffine(worldToLight);

    // The sub-frustum's bounding sphere: its corners' centre and farthest corner.
    Vector3f sphereCenter = Vector3f::zero;
    for (const Vector3f& corner : corners)
        sphereCenter += corner;
    sphereCenter = sphereCenter / 8.0f;
    float radius = 0.0f;
    for (const Vector3f& corner : corners)
        radius = std::max(radius, Magnitude(corner - sphereCenter));

    Vector3f low, high;
    if (header.shadowProjection == kShadowProjectionStableFit)
    {
        // The sphere's size does not depend on where the camera looks, so a box around it keeps
        // its extent, and with it the texel size, while the camera turns.
        const Vector3f viewDirection = NormalizeSafe(data.m_ViewDirection, Vector3f(0.0f, 0.0f, 1.0f));
        const float centerDepth = std::fabs(Dot(sphereCenter - data.m_EyePosition, viewDirection));
        // The sphere bulges past the sub-frustum's far plane, so the split is moved out to where
        // the sphere ends along the view, but not past the shadow distance.
        cascade.splitFar = std::min(data.m_ShadowDistance, radius + centerDepth);
        const Vector3f center = worldToLight.MultiplyPoint3(sphereCenter);
        low = center - Vector3f(radius, radius, radius);
        high = center + Vector3f(radius, radius, radius);
    }
    else
    {
        // The sub-frustum's light-space box, cut to the receivers' across the light and reaching
        // back to the casters along it.
        MinMaxAABB points;
        for (const Vector3f& corner : corners)
            points.Encapsulate(worldToLight.MultiplyPoint3(corner));
        MinMaxAABB receivers;
        Vector3f receiverCorners[8];
        BoxCorners(header.receivers.GetMin(), header.receivers.GetMax(), receiverCorners);
        for (const Vector3f& corner : receiverCorners)
            receivers.Encapsulate(worldToLight.MultiplyPoint3(corner));
        MinMaxAABB casters;
        Vector3f casterCorners[8];
        BoxCorners(header.casterBounds.m_Min, header.casterBounds.m_Max, casterCorners);
        for (const Vector3f& corner : casterCorners)
            casters.Encapsulate(worldToLight.MultiplyPoint3(corner));
        // Only the low z reaches back to the casters, as a caster nearer the light still throws
        // its shadow into the box. With points from 20, receivers from 15 and casters from 4, it
        // is min(max(20, 15), 4) = 4. Casters beyond the far side shade nothing in the box, so
        // high z ignores them.
        low = Vector3f(std::max(points.m_Min.x, receivers.m_Min.x), std::max(points.m_Min.y, receivers.m_Min.y),
                       std::min(std::max(points.m_Min.z, receivers.m_Min.z), casters.m_Min.z));
        high = Vector3f(std::min(points.m_Max.x, receivers.m_Max.x), std::min(points.m_Max.y, receivers.m_Max.y),
                        std::min(points.m_Max.z, receivers.m_Max.z));
        // Fails when the sub-frustum and the receivers do not overlap across the light, and also
        // on NaN. The division by the tile size and the projection below need a box with some
        // extent.
        if (!(low.x < high.x && low.y < high.y && low.z < high.z))
        {
            InvalidCascade(cascade);
            return;
        }
    }
    cascade.sphereCenter = sphereCenter;
    cascade.sphereRadius = radius;

    float width = high.x - low.x;
    float height = high.y - low.y;
    const float depth = high.z - low.z;
    if (header.splits.cascadeCount > 1)
    {
        // Adds ten texels in all, five on each side, as a margin towards the neighbouring tiles. A
        // box 100 units wide on a 1000 texel tile becomes 101 units wide.
        width += width / float(header.tileWidth) * 10.0f;
        height += height / float(header.tileHeight) * 10.0f;
    }
    // Measured after the margin is added, because the snapping below has to use the texel size the
    // map is really drawn with.
    cascade.texelSizeX = width / float(header.tileWidth);
    cascade.texelSizeY = height / float(header.tileHeight);

    // Whole texels across the light, so that the map does not crawl as the camera moves.
    const Vector3f center = cascade.lightCamera.MultiplyPoint3((low + high) * 0.5f);
    // The remainder is how far the centre lies past a whole texel. With texels of 0.1, a centre at
    // 3.27 leaves 0.07 and is moved back to 3.2.
    const double sx = std::fmod(double(Dot(center, light.right)), double(cascade.texelSizeX));
    const double sy = std::fmod(double(Dot(center, light.up)), double(cascade.texelSizeY));
    const Vector3f position = center - light.right * float(sx) - light.up * float(sy) -
                              light.direction * (depth * 0.5f * 1.2f);
    cascade.lightCamera = LightCameraMatrix(light, position);

    // The camera stands 0.6 of the depth before the box centre. For a depth of 20 that is 12, so
    // the box spans 2 to 22 while the planes lie at 1 and 23, half a unit of slack per ten of
    // depth at either end. A near plane offset pulls the near plane towards the light and may make
    // it negative: an offset of 0.5 gives 1 - 5 = -4.
    cascade.nearPlane = depth * 0.5f * 0.1f - 10.0f * std::max(header.nearPlaneOffset, 0.0f);
    cascade.farPlane = depth * 0.5f * 2.3f;
    cascade.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.nearPlane,
                                cascade.farPlane);
    // Negating the depth row swaps the near and far ends of clip depth. It has to happen before
    // worldToClip and shadowMatrix are built from the projection, so that drawing and sampling
    // agree.
    if (header.reversedDepth)
        for (int column = 0; column < 4; ++column)
            cascade.projection.Get(2, column) = -cascade.projection.Get(2, column);
    Matrix4x4f lightToWorldInverse;
    cascade.lightCamera.InvertAffine(lightToWorldInverse);
    // The light camera looks along its +z but the projection expects a view along -z, hence the
    // flip.
    cascade.view = Scaling(Vector3f(1.0f, 1.0f, -1.0f)) * lightToWorldInverse;
    cascade.worldToClip = cascade.projection * cascade.view;
    cascade.shadowMatrix = GetShadowTextureScaleBias() * cascade.worldToClip;
    cascade.valid = true;
}

// Fits the cascades, assigns the caster parts to them and places each one in its tile of the map.
// The tile size must be set before the fit, which derives its texel size from it.
void ComputeDirectionalCascades(ShadowMapJobHeader& header)
{
    header.layout = GetCascadeLayout(header.splits.cascadeCount);
    header.tileWidth = std::max(1, header.width / header.layout.columns);
    header.tileHeight = std::max(1, header.height / header.layout.rows);
    // The tiles of the layout, rather than the split count, decide how many cascades are fitted.
    header.cascadesDone = header.layout.columns * header.layout.rows;
    const float a = StableFitFactor(header);
    const ShadowCullData& data = header.cullData;
    const float near = data.m_ProjectionNear;
    const float far = data.m_ProjectionFar;
    // The shadow distance as a fraction of the near-far range: near 1, far 101 and distance 51
    // give 0.5. A distance at or before the near plane, or a range without length, leaves nothing
    // to fit, and the loop marks the cascades invalid.
    const float f = far > near ? (data.m_ShadowDistance * a - near) / (far - near) : 0.0f;
    for (int n = 0; n < header.cascadesDone; ++n)
    {
        ShadowCascade& cascade = header.cascades[n];
        cascade = ShadowCascade();
        cascade.shadowMatrix.SetIdentity();
        if (!header.casterBounds.IsValid() || !(f > 0.00001f))
        {
            InvalidCascade(cascade);
            continue;
        }
        FitCascade(header, n, f);
        // The radius is stored squared, so a lookup can compare it with a squared distance and
        // needs no square root.
        header.splitSpheres[n] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                                          cascade.sphereRadius * cascade.sphereRadius);
    }

    // Each caster into the cascades its shadow can fall in.
    const size_t partCount = header.parts.size();
    if (partCount > 0)
    {
        dynamic_array<AABB> bounds(kMemTempJobAlloc);
        dynamic_array<int32_t> indices(kMemTempJobAlloc);
        dynamic_array<uint8_t> masks(kMemTempJobAlloc);
        bounds.resize_initialized(partCount, AABB());
        indices.resize_initialized(partCount, 0);
        masks.resize_initialized(partCount, 0);
        for (size_t i = 0; i < partCount; ++i)
        {
            // The parts are passed in their own order, so mask i belongs to part i when the
            // results are copied back.
            bounds[i] = header.parts[i].bounds;
            indices[i] = int32_t(i);
        }
        ShadowCascadeRecord records[kMaxCascades];
        for (int n = 0; n < header.cascadesDone; ++n)
        {
            const ShadowCascade& cascade = header.cascades[n];
            records[n].m_SphereCenter = cascade.sphereCenter;
            // The radius of an invalid cascade is forced to 0 so that a sphere left in its record
            // is not taken for a fitted one.
            records[n].m_SphereRadius = cascade.valid ? cascade.sphereRadius : 0.0f;
            records[n].m_Near = cascade.splitNear;
            records[n].m_Far = cascade.splitFar;
        }
        Matrix4x4f worldToLight;
        // Taken at the origin, so this is a pure rotation shared by the cascades and not tied to
        // the camera of any one of them.
        LightCameraMatrix(header.light, Vector3f::zero).InvertAffine(worldToLight);
        AssignCastersToCascades(bounds.data(), indices.data(), int(partCount), records, header.cascadesDone,
                                worldToLight, header.light.direction, header.cullData, true, masks.data());
        for (size_t i = 0; i < partCount; ++i)
            header.parts[i].splitMask = masks[i];
    }

    for (int r = 0; r < header.layout.rows; ++r)
        for (int k = 0; k < header.layout.columns; ++k)
        {
            const int n = r * header.layout.columns + k;
            // An invalid cascade keeps the matrix that ComputeShadowViews filled in beforehand.
            if (!header.cascades[n].valid)
                continue;
            const float columns = float(header.layout.columns);
            const float rows = float(header.layout.rows);
            // Shrinks the cascade's 0 to 1 texture range to one tile, then moves it into place. In
            // a 2 by 2 layout cascade 3 has k = 1 and r = 1, so it is scaled by 0.5 and offset by
            // 0.5 on both axes.
            header.atlasMatrices[n] = Translation(Vector3f(float(k) / columns, float(r) / rows, 0.0f)) *
                                      Scaling(Vector3f(1.0f / columns, 1.0f / rows, 1.0f)) *
                                      header.cascades[n].shadowMatrix;
        }
}

void ComputeShadowCascadesJob(void* userData)
{
    ComputeShadowCascades(*static_cast<ShadowMapJobHeader*>(userData));
}

bool Supports(const ShadowMapJobSettings& settings, int32_t format)
{
    return settings.renderTextureSupport != nullptr && format >= 0 && format < settings.renderTextureSupportCount &&
           settings.renderTextureSupport[format] != 0;
}
} // namespace

// Tests the box corner that lies farthest along each plane's normal; if even that one is behind a
// plane, the whole box is. With normal +x, distance 0 and centre x = -3, an extent of 2 gives -1
// and the box is outside, while an extent of 4 gives 1 and it is not. False does not prove that
// the box is inside: one near a frustum edge can be outside without lying wholly behind a single
// plane.
bool IsBoxOutsidePlanes(const AABB& box, const Plane* planes, int count)
{
    const Vector3f c = box.GetCenter();
    const Vector3f e = box.GetExtent();
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        if (Dot(n, c) + planes[i].m_Distance + Dot(Abs(n), e) < 0.0f)
            return true;
    }
    return false;
}

ShadowCullData MakeShadowCullData(const RenderLoopContext& context, int32_t shadowProjection, float shadowDistance)
{
    ShadowCullCamera camera;
    // Without a camera the field of view and projection kind keep the defaults of
    // ShadowCullCamera.
    if (context.m_Camera != nullptr)
    {
        camera.m_FieldOfView = context.m_Camera->GetFov();
        camera.m_Orthographic = context.m_Camera->GetOrthographic();
    }
    ShadowCullData data;
    PrepareShadowCullData(context.m_CullingParameters, camera, shadowProjection, shadowDistance, data);
    return data;
}

// Copies what the job needs out of the light, so the job works on its own values. The axes lose
// the transform's scale, and an axis too short to normalize falls back to its world axis.
ShadowLightValues MakeShadowLightValues(const SharedLightData& light)
{
    ShadowLightValues values;
    values.type = light.m_Type;
    values.range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
    values.spotAngle = light.m_SpotAngle;
    values.shadowType = light.m_Shadows.m_Type;
    values.bias = light.m_Shadows.m_Bias;
    values.normalBias = light.m_Shadows.m_NormalBias;
    values.nearPlane = light.m_Shadows.m_NearPlane;
    values.position = light.m_LocalToWorld.GetPosition();
    values.right = NormalizeSafe(light.m_LocalToWorld.GetAxisX(), Vector3f(1.0f, 0.0f, 0.0f));
    values.up = NormalizeSafe(light.m_LocalToWorld.GetAxisY(), Vector3f(0.0f, 1.0f, 0.0f));
    values.direction = NormalizeSafe(light.m_LocalToWorld.GetAxisZ(), Vector3f(0.0f, 0.0f, 1.0f));
    values.worldToLocal = light.m_WorldToLocal;
    return values;
}

ShadowMapJobHeader::ShadowMapJobHeader()
    : GfxDeviceAsyncCommandArg(kMemTempJobAlloc), parts(kMemTempJobAlloc), entries(kMemTempJobAlloc),
      nodes(kMemTempJobAlloc)
{
    for (int i = 0; i < kMaxCascades; ++i)
    {
        atlasMatrices[i] = Matrix4x4f();
        for (int e = 0; e < 16; ++e)
            atlasMatrices[i][e] = 0.0f;
        // No squared distance is below negative infinity, so a cascade that is not filled in
        // contains no point.
        splitSpheres[i] = Vector4f(0.0f, 0.0f, 0.0f, -INFINITY);
    }
    spotView.SetIdentity();
    spotProjection.SetIdentity();
}

// Gathers quality level, tier settings and device limits in one struct. Where the quality or
// graphics settings do not exist, the struct's own defaults stay in force.
ShadowMapJobSettings GetShadowMapJobSettings()
{
    ShadowMapJobSettings settings;
    if (const QualitySettings* quality = TryGetQualitySettings(); quality != nullptr && !quality->m_QualitySettings.empty())
    {
        const QualitySetting& level = quality->GetCurrent();
        settings.qualityShadows = level.shadows;
        settings.shadowResolution = level.shadowResolution;
        settings.shadowProjection = level.shadowProjection;
        settings.shadowCascades = level.shadowCascades;
        settings.shadowDistance = level.shadowDistance;
        settings.shadowNearPlaneOffset = level.shadowNearPlaneOffset;
        settings.shadowCascade2Split = level.shadowCascade2Split;
        settings.shadowCascade4Split[0] = level.shadowCascade4Split.x;
        settings.shadowCascade4Split[1] = level.shadowCascade4Split.y;
        settings.shadowCascade4Split[2] = level.shadowCascade4Split.z;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (const GraphicsSettings* graphics = TryGetGraphicsSettings())
    {
        // The tier is used as an array index, so it is held to the tiers that exist.
        const int tier = std::clamp(int(caps.activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
        settings.useCascadedShadowMaps = graphics->m_TierSettings[tier].useCascadedShadowMaps;
        settings.prefer32BitShadowMaps = graphics->m_TierSettings[tier].prefer32BitShadowMaps;
    }
    settings.reversedDepth = caps.usesReverseZ;
    // This refers to the caps' own table and does not copy it, so the table has to outlive the
    // settings.
    settings.renderTextureSupport = caps.supportsRenderTextureFormat;
    settings.renderTextureSupportCount = kRenderTextureSupportCount;
    settings.nativeShadowMaps = caps.supportsRenderTextureFormat[kShadowFormatNative] != 0;
    settings.limits.videoMemoryMB = caps.videoMemoryMB;
    settings.limits.maxRenderTextureSize = caps.maxRenderTextureSize;
    settings.limits.maxCubeMapSize = caps.maxCubeMapSize;
    return settings;
}

// Returns -1 when a point light has no usable format, on which StartShadowMapJob gives up the
// light.
int32_t ChooseShadowMapFormat(int32_t lightType, const ShadowMapJobSettings& settings)
{
    if (lightType == kLightPoint)
    {
        if (!settings.pointLightShadows)
            return -1;
        if (settings.encodedPointLightShadows)
            return Supports(settings, kShadowFormatEncodedRGBA8) ? int32_t(kShadowFormatEncodedRGBA8) : -1;
        // Tried in order of preference; the first format the device supports wins.
        for (int32_t format : {int32_t(kShadowFormatRFloat), int32_t(kShadowFormatRGFloat), int32_t(kShadowFormatRHalf)})
            if (Supports(settings, format))
                return format;
        return -1;
    }
    return settings.nativeShadowMaps ? int32_t(kShadowFormatNative) : int32_t(kShadowFormatDepth);
}

// The caller owns the returned header and hands it back through ReleaseShadowMapJob. The header
// keeps a pointer to the active light, which therefore has to stay in place as long as that
// pointer is used. Culling and extraction are finished on return; only the caster collection and
// the views may still be running.
ShadowMapJobHeader* StartShadowMapJob(const RenderLoopContext& context, const ActiveLight& light,
                                      const AABB& receivers, const RendererCullingList* lists,
                                      const ShadowMapJobSettings& settings)
{
    if (light.light == nullptr || lists == nullptr || settings.qualityShadows == 0 || IsEmptyBox(receivers))
        return nullptr;
    const SharedLightData& data = *light.light;
    ShadowMapJobHeader* header = EngineNew<ShadowMapJobHeader>(kMemTempJobAlloc);
    header->activeLight = &light;
    header->light = MakeShadowLightValues(data);
    header->receivers = receivers;
    header->replacement = context.m_Replacement;

    header->cullData = MakeShadowCullData(context, settings.shadowProjection, settings.shadowDistance);

    header->customResolution = data.m_Shadows.m_CustomResolution;
    // A light resolution of -1 means the quality level's value. Higher resolutions give smaller
    // shifts: 3 gives 0 and 0 gives 3.
    header->resolutionShift =
        3 - (data.m_Shadows.m_Resolution != -1 ? data.m_Shadows.m_Resolution : settings.shadowResolution);
    const int32_t type = header->light.type;
    int32_t cascadeCount = 1;
    // Only a directional light seen by a perspective camera is split. The clamp keeps the count
    // within the header's fixed cascade arrays.
    if (type == kLightDirectional && !header->cullData.m_Orthographic)
        cascadeCount = settings.useCascadedShadowMaps ? std::clamp(settings.shadowCascades, 1, int32_t(kMaxCascades)) : 1;
    header->splits = ComputeShadowSplits(cascadeCount, header->cullData.m_NearClip, header->cullData.m_ShadowDistance,
                                         settings.shadowCascade2Split, settings.shadowCascade4Split);
    header->shadowProjection = settings.shadowProjection;
    header->useCascadedShadowMaps = settings.useCascadedShadowMaps;
    header->hasShadows = settings.hasShadows;
    header->hasSoftShadows = settings.hasSoftShadows;
    header->qualityShadows = settings.qualityShadows;
    header->qualityShadowDistance = settings.shadowDistance;
    header->nearPlaneOffset = settings.shadowNearPlaneOffset;

    // The light's casters among the cull's renderers.
    ShadowCasterLightInfo info;
    info.m_Type = type == kLightDirectional ? kShadowLightDirectional
                                            : (type == kLightSpot ? kShadowLightSpot : kShadowLightPoint);
    info.m_Position = header->light.position;
    info.m_Direction = header->light.direction;
    info.m_Range = header->light.range;
    // The clamp keeps the half angle between 0.5 and 89.5 degrees, so the tangent is neither 0 nor
    // unbounded. A spot angle of 60 gives a cotangent of about 1.73.
    const float halfAngle = std::clamp(header->light.spotAngle, 1.0f, 179.0f) * 0.5f * kDegreesToRadians;
    info.m_CotanHalfSpotAngle = 1.0f / std::tan(halfAngle);
    info.m_WorldToLocal = header->light.worldToLocal;
    info.m_CullingMask = data.m_CullingMask;
    info.m_BakeType = data.m_LightmapBakeType;
    info.m_OcclusionMaskChannel = data.m_BakingOutput.m_OcclusionMaskChannel;
    LightCasterCulling* culling = EngineNew<LightCasterCulling>(kMemTempJobAlloc);
    PrepareLightCasterCulling(header->cullData, info, false, CasterRendererHooks(), *culling);
    if (info.m_Type == kShadowLightDirectional)
        SetCasterCascadeSplits(*culling, header->splits.distances + 1, cascadeCount);
    ScheduleLightCasterCulling(culling, 1, lists, JobFence());
    // The callbacks and the extraction below read the visible lists, so the culling must have
    // finished here.
    WaitForCasterCulling(*culling);
    // Comes before the extraction so that whatever the callbacks prepare on the renderers is there
    // when their nodes are made.
    PrepareShadowCasterCallbacks(*culling, lists, data.m_RenderData);

    RenderNodeExtractionSource source;
    for (int l = 0; l < kRendererListCount; ++l)
    {
        source.lists[l].indices = culling->m_Visible[l].data();
        source.lists[l].count = culling->m_VisibleCount[l];
        source.lists[l].nodes = lists[l].m_Nodes;
    }
    const bool extracted = ExtractRenderNodes(source, 0, header->nodes);
    // The extraction source points into the culling's index arrays, so the culling can go only
    // once the extraction is over.
    EngineDelete(culling, kMemTempJobAlloc);
    if (!extracted || header->nodes.GetNodeCount() == 0)
    {
        ReleaseShadowMapJob(header);
        return nullptr;
    }

    header->depthKind = settings.prefer32BitShadowMaps ? 2 : 1;
    float rectWidth = light.screenRects[0].width;
    float rectHeight = light.screenRects[0].height;
    if (light.stereo != 0)
    {
        // Both eyes share one map, so its size follows the larger extent of the two screen
        // rectangles.
        rectWidth = std::max(rectWidth, light.screenRects[1].width);
        rectHeight = std::max(rectHeight, light.screenRects[1].height);
    }
    const int32_t size = CalculateShadowMapSize(int32_t(header->cullData.m_ViewportPixelSize[0]),
                                                int32_t(header->cullData.m_ViewportPixelSize[1]), type, rectWidth,
                                                rectHeight, header->resolutionShift, header->customResolution,
                                                settings.limits);
    header->width = header->height = size;
    header->format = ChooseShadowMapFormat(type, settings);
    if (header->format < 0)
    {
        ReleaseShadowMapJob(header);
        return nullptr;
    }
    header->cube = type == kLightPoint;
    // Two cascades use a map twice as wide as it is high, 2048 by 1024 for a size of 2048.
    if (!header->cube && cascadeCount == 2)
        header->height = size / 2;
    header->reversedDepth = settings.reversedDepth;
    // Scheduled last because the job reads the size, format flags and nodes from the header. From
    // here on the header belongs to the job until it is synced.
    ScheduleShadowCascades(*header);
    return header;
}

void ScheduleShadowCascades(ShadowMapJobHeader& header)
{
    // A job scheduled earlier may still be writing the same header, so it is finished before
    // another one starts.
    SyncShadowMapJob(header);
    ScheduleJob(header.fence, &ComputeShadowCascadesJob, &header);
}

void SyncShadowMapJob(ShadowMapJobHeader& header)
{
    if (header.fence.IsSet())
        header.fence.Complete();
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    // The job reads the nodes, so it must have ended before they are cleaned up.
    SyncShadowMapJob(*this);
    nodes.Cleanup();
}

void ReleaseShadowMapJob(ShadowMapJobHeader* header)
{
    if (header == nullptr)
        return;
    // The job holds a bare pointer to the header and has to end before the release can free it.
    SyncShadowMapJob(*header);
    header->Release();
}

// Turns the extracted nodes into parts, one per node that throws a shadow, each with a range of
// entries for its materials. It starts by emptying the lists and bounds, so it can run again on
// the same header.
void CollectShadowCasters(ShadowMapJobHeader& header)
{
    header.parts.clear();
    header.entries.clear();
    header.casterBounds.Init();
    MinMaxAABB outside;
    const bool directional = header.light.type == kLightDirectional;
    for (int32_t index = 0; index < header.nodes.GetNodeCount(); ++index)
    {
        const RenderNode& node = header.nodes.GetNode(index);
        // For a directional light, casters outside the camera's frustum are measured separately so
        // that they do not stretch the bounds the cascades are fitted to. Other lights count each
        // caster as inside.
        const bool inFrustum =
            !directional || !IsBoxOutsidePlanes(node.m_WorldBounds, header.cullData.m_FrustumPlanes, kCullingPlaneCount);
        const size_t first = header.entries.size();
        for (int32_t slot = 0; slot < node.m_MaterialCount && node.m_Materials != nullptr; ++slot)
        {
            const RenderNodeMaterial& material = node.m_Materials[slot];
            Shader* shader = header.replacement.shader != nullptr ? header.replacement.shader : material.m_Shader;
            // The material's own shader is needed even with a replacement, because the sub-shader
            // is looked up from it.
            if (shader == nullptr || material.m_Shader == nullptr)
                continue;
            const int subShader = FindReplacementSubShader(material.m_Shader, header.replacement, material.m_MaterialData);
            if (subShader < 0)
                continue;
            int passIndex = 0;
            // A sub-shader without a shadow caster pass draws nothing into the map, so this
            // material gets no entry.
            if (shader->GetShadowCasterPassForSubShader(subShader, passIndex) == nullptr)
                continue;
            ShadowCasterEntry entry;
            // Materials beyond the last sub-mesh draw that last one again: with start 4, two
            // sub-meshes and slot 3, the index is 4 + min(3, 1) = 5. A count of 0 leaves the slot
            // unclamped.
            entry.subMeshIndex = node.m_SubMeshCount != 0
                                     ? node.m_SubMeshStart + std::min(slot, int32_t(node.m_SubMeshCount) - 1)
                                     : node.m_SubMeshStart + slot;
            entry.subShaderIndex = subShader;
            entry.shader = shader;
            entry.materialIndex = uint32_t(slot);
            header.entries.push_back(entry);
        }
        // Skipping nodes without entries means that no part has an empty range and that the bounds
        // cover real casters only.
        if (header.entries.size() == first)
            continue;
        ShadowCasterPart part;
        part.bounds = node.m_WorldBounds;
        part.nodeIndex = index;
        // Bit 0 stands for the first view; for a directional light the cascade assignment
        // overwrites the mask.
        part.splitMask = 1;
        // The part's entries run from firstEntry up to but not including endEntry. Indices are
        // stored because the entry array may move as it grows.
        part.firstEntry = first;
        part.endEntry = header.entries.size();
        header.parts.push_back(part);
        ExpandBox(inFrustum ? header.casterBounds : outside, node.m_WorldBounds);
    }
    // With no caster in view, those outside still give the fit its bounds, as their shadows can
    // fall into the view.
    if (!header.casterBounds.IsValid())
        header.casterBounds = outside;
}

void ComputeShadowCascades(ShadowMapJobHeader& header)
{
    CollectShadowCasters(header);
    ComputeShadowViews(header);
}

// Fills the views for the light's type from the collected parts. The matrices are reset first, so
// slots that get no view hold the same values on each run instead of those of an earlier one.
void ComputeShadowViews(ShadowMapJobHeader& header)
{
    for (int i = 0; i < kMaxCascades; ++i)
    {
        for (int e = 0; e < 16; ++e)
            header.atlasMatrices[i][e] = 0.0f;
        if (header.reversedDepth)
            header.atlasMatrices[i][14] = 1.0f;
    }
    // Without parts there is nothing to draw, and the reset matrices are the result.
    if (header.parts.empty())
        return;
    const ShadowLightValues& light = header.light;
    if (light.type == kLightDirectional)
        ComputeDirectionalCascades(header);
    else if (light.type == kLightPoint)
    {
        for (int face = 0; face < kShadowCubeFaceCount; ++face)
            ComputePointShadowFace(light.position, light.range, light.nearPlane, face, header.faceViews[face],
                                   header.faceProjections[face], header.faceDirections[face]);
    }
    else
        ComputeSpotShadowMatrices(light.worldToLocal, light.spotAngle, light.range, light.nearPlane,
                                  header.reversedDepth, header.spotView, header.spotProjection,
                                  header.atlasMatrices[0]);
}
