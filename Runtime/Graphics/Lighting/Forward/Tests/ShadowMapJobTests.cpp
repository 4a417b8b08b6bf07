// A light's shadow views from its casters and receivers: the directional cascades fitted to the
// camera's view (their layout, validity, the casters' cascade masks and where receivers land in the
// map), a spot light's single view, the map's format choice, the draw items of one split and the
// collector's sub-shader choice.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapJob.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapRendering.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
constexpr float kNear = 0.3f;
constexpr float kFar = 100.0f;

// A camera at (0, 2, -10) looking along +z with a 60 degree view, shadows out to `shadowDistance`.
void MakeCameraCullData(ShadowCullData& data, float shadowDistance)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, kNear, kFar);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f toCamera;
    toCamera.SetTranslate(Vector3f(0.0f, -2.0f, 10.0f));
    const Matrix4x4f worldToCamera = flip * toCamera;
    worldToCamera.Invert(data.m_CameraToWorld);
    data.m_WorldToClip = projection * worldToCamera;
    data.m_WorldToClip.Invert(data.m_ClipToWorld);
    data.m_EyePosition = Vector3f(0.0f, 2.0f, -10.0f);
    data.m_ViewDirection = Vector3f(0.0f, 0.0f, 1.0f);
    ExtractProjectionPlanes(data.m_WorldToClip, data.m_FrustumPlanes);
    data.m_ProjectionNear = data.m_NearClip = kNear;
    data.m_ProjectionFar = data.m_FarClip = kFar;
    data.m_FieldOfView = 60.0f;
    data.m_ShadowDistance = shadowDistance;
}

// A light shining straight down; one caster cube standing on a ground plate in front of the camera.
void MakeDirectionalHeader(ShadowMapJobHeader& header, int cascadeCount, float shadowDistance, int32_t projection)
{
    MakeCameraCullData(header.cullData, shadowDistance);
    header.light.type = kLightDirectional;
    header.light.direction = Vector3f(0.0f, -1.0f, 0.0f);
    header.light.right = Vector3f(1.0f, 0.0f, 0.0f);
    header.light.up = Vector3f(0.0f, 0.0f, 1.0f);
    header.shadowProjection = projection;
    header.nearPlaneOffset = 3.0f;
    header.width = 1024;
    header.height = cascadeCount == 2 ? 512 : 1024;
    const float split4[3] = {1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
    header.splits = ComputeShadowSplits(cascadeCount, kNear, shadowDistance, 1.0f / 3.0f, split4);
    header.receivers = AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(20.0f, 0.1f, 20.0f));
    ShadowCasterPart part;
    part.bounds = AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    header.parts.push_back(part);
    header.casterBounds.Encapsulate(part.bounds.GetMin());
    header.casterBounds.Encapsulate(part.bounds.GetMax());
}

Vector3f ToShadowTexture(const Matrix4x4f& matrix, const Vector3f& world)
{
    Vector3f out;
    EXPECT_TRUE(matrix.PerspectiveMultiplyPoint3(world, out));
    return out;
}

TEST(ShadowMapViews, DirectionalCascadesByCount)
{
    struct Case
    {
        int cascades;
        int columns;
        int rows;
        int fitted; // only columns x rows cascades are computed: three cascades draw only the first
        int tileWidth;
        int tileHeight;
    };
    const Case cases[] = {{1, 1, 1, 1, 1024, 1024}, {2, 2, 1, 2, 512, 512}, {3, 1, 1, 1, 1024, 1024},
                          {4, 2, 2, 4, 512, 512}};
    for (const Case& c : cases)
    {
        for (int32_t projection : {int32_t(kShadowProjectionCloseFit), int32_t(kShadowProjectionStableFit)})
        {
            SCOPED_TRACE(testing::Message() << c.cascades << " cascades, projection " << projection);
            ShadowMapJobHeader header;
            MakeDirectionalHeader(header, c.cascades, 40.0f, projection);
            ComputeShadowViews(header);
            EXPECT_EQ(header.layout.columns, c.columns);
            EXPECT_EQ(header.layout.rows, c.rows);
            EXPECT_EQ(header.cascadesDone, c.fitted);
            EXPECT_EQ(header.tileWidth, c.tileWidth);
            EXPECT_EQ(header.tileHeight, c.tileHeight);
            if (c.cascades == 3)
            {
                // Its inner ratios stay 0: the one cascade drawn spans no depth at all, a flat slice
                // at the near plane that a close fit cannot fit.
                EXPECT_FLOAT_EQ(header.cascades[0].splitNear, kNear);
                if (projection == kShadowProjectionCloseFit)
                {
                    EXPECT_FLOAT_EQ(header.cascades[0].splitFar, kNear);
                }
                EXPECT_EQ(header.cascades[0].valid, projection == kShadowProjectionStableFit);
                continue;
            }
            for (int n = 0; n < c.fitted; ++n)
            {
                const ShadowCascade& cascade = header.cascades[n];
                ASSERT_TRUE(cascade.valid) << n;
                EXPECT_FLOAT_EQ(header.splitSpheres[n].w, cascade.sphereRadius * cascade.sphereRadius);
                EXPECT_GT(cascade.texelSizeX, 0.0f);
                EXPECT_GT(cascade.farPlane, cascade.nearPlane);
                // The atlas matrix puts the cascade into its own tile.
                const int k = n % c.columns, r = n / c.columns;
                const Vector3f centre = ToShadowTexture(header.atlasMatrices[n], cascade.sphereCenter);
                EXPECT_GE(centre.x, float(k) / c.columns);
                EXPECT_LE(centre.x, float(k + 1) / c.columns);
                EXPECT_GE(centre.y, float(r) / c.rows);
                EXPECT_LE(centre.y, float(r + 1) / c.rows);
            }
            for (int n = c.fitted; n < kMaxCascades; ++n)
                EXPECT_EQ(header.atlasMatrices[n][0], 0.0f) << n;

            // The caster's top, on the view axis 10 in front of the camera, lands in the cascade whose
            // depth range holds it, at a depth inside its map, and is drawn into that cascade.
            const Vector3f top(0.0f, 2.0f, 0.0f);
            int holder = -1;
            for (int n = 0; n < c.fitted && holder < 0; ++n)
                if (header.cascades[n].splitNear <= 10.0f && 10.0f <= header.cascades[n].splitFar)
                    holder = n;
            ASSERT_GE(holder, 0);
            const ShadowCascade& cascade = header.cascades[holder];
            const Vector3f caster = ToShadowTexture(cascade.shadowMatrix, top);
            EXPECT_GT(caster.x, 0.0f);
            EXPECT_LT(caster.x, 1.0f);
            EXPECT_GT(caster.y, 0.0f);
            EXPECT_LT(caster.y, 1.0f);
            EXPECT_GT(caster.z, 0.0f);
            EXPECT_LT(caster.z, 1.0f);
            // Its top is nearer the light than the ground under it.
            const Vector3f ground = ToShadowTexture(cascade.shadowMatrix, Vector3f(0.0f, 0.0f, 0.0f));
            EXPECT_LT(caster.z, ground.z);
            EXPECT_NE(header.parts[0].splitMask & (1 << holder), 0);
        }
    }
}

TEST(ShadowMapViews, ShadowDistanceNotBeyondTheNearPlaneFitsNothing)
{
    ShadowMapJobHeader header;
    MakeDirectionalHeader(header, 4, kNear, kShadowProjectionCloseFit);
    ComputeShadowViews(header);
    for (int n = 0; n < header.cascadesDone; ++n)
    {
        EXPECT_FALSE(header.cascades[n].valid) << n;
        EXPECT_EQ(header.atlasMatrices[n][0], 0.0f) << n;
    }
}

TEST(ShadowMapViews, NoCasterPartsLeaveEveryCascadeInvalid)
{
    ShadowMapJobHeader header;
    MakeDirectionalHeader(header, 2, 40.0f, kShadowProjectionCloseFit);
    header.parts.clear();
    header.reversedDepth = true;
    ComputeShadowViews(header);
    EXPECT_EQ(header.cascadesDone, 0);
    for (int n = 0; n < kMaxCascades; ++n)
    {
        EXPECT_FALSE(header.cascades[n].valid);
        // Reversed depth: the empty matrices still put every point at depth 1 (the far end).
        EXPECT_EQ(header.atlasMatrices[n][14], 1.0f);
    }
}

TEST(ShadowMapViews, SpotLightViewLooksAlongTheLight)
{
    ShadowMapJobHeader header;
    header.light.type = kLightSpot;
    header.light.range = 10.0f;
    header.light.spotAngle = 60.0f;
    header.light.nearPlane = 0.2f;
    header.light.worldToLocal.SetTranslate(Vector3f(0.0f, 0.0f, -1.0f)); // the light at z = 1, shining along +z
    ShadowCasterPart part;
    part.bounds = AABB(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(0.5f, 0.5f, 0.5f));
    header.parts.push_back(part);
    ComputeShadowViews(header);
    // A point on the light's axis is the middle of the map, nearer points at smaller depths.
    const Vector3f middle = ToShadowTexture(header.atlasMatrices[0], Vector3f(0.0f, 0.0f, 6.0f));
    EXPECT_NEAR(middle.x, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.y, 0.5f, 1e-5f);
    const Vector3f nearer = ToShadowTexture(header.atlasMatrices[0], Vector3f(0.0f, 0.0f, 3.0f));
    EXPECT_LT(nearer.z, middle.z);
    EXPECT_EQ(header.atlasMatrices[1][0], 0.0f);
}

TEST(ShadowMapFormat, ByLightAndDeviceSupport)
{
    struct Case
    {
        const char* name;
        int32_t lightType;
        bool pointShadows;
        bool encoded;
        bool nativeShadowMaps;
        std::vector<int32_t> supported;
        int32_t expected;
    };
    const Case cases[] = {
        {"point: single-channel 32-bit float first", kLightPoint, true, false, false, {0, 12, 14, 15}, 14},
        {"point: two-channel float next", kLightPoint, true, false, false, {0, 12, 15}, 12},
        {"point: half float last", kLightPoint, true, false, false, {0, 15}, 15},
        {"point: no float format", kLightPoint, true, false, false, {0}, -1},
        {"point: encoded when asked", kLightPoint, true, true, false, {0, 14}, 0},
        {"point: encoded asked, unsupported", kLightPoint, true, true, false, {14}, -1},
        {"point: no point shadows", kLightPoint, false, false, false, {0, 14}, -1},
        {"directional: native shadow maps", kLightDirectional, true, false, true, {}, 3},
        {"spot: depth otherwise", kLightSpot, true, false, false, {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint8_t support[28] = {};
        for (int32_t format : c.supported)
            support[format] = 1;
        ShadowMapJobSettings settings;
        settings.pointLightShadows = c.pointShadows;
        settings.encodedPointLightShadows = c.encoded;
        settings.nativeShadowMaps = c.nativeShadowMaps;
        settings.renderTextureSupport = support;
        settings.renderTextureSupportCount = 28;
        EXPECT_EQ(ChooseShadowMapFormat(c.lightType, settings), c.expected);
    }
}

TEST(ShadowDrawItems, PartsOfTheSplitOneItemPerEntry)
{
    ShadowMapJobHeader header;
    MakeCameraCullData(header.cullData, 40.0f);
    RenderNodeMaterial materials[2];
    for (int i = 0; i < 3; ++i)
    {
        RenderNode& node = header.nodes.GetNode(header.nodes.AddNode());
        node.m_Materials = materials;
        node.m_MaterialCount = 2;
        node.m_WorldBounds = AABB(Vector3f(0.0f, 0.0f, float(5 * (i + 1))), Vector3f(1.0f, 1.0f, 1.0f));
    }
    // Part 0 in split 0, part 1 in split 1, part 2 in both; parts 0 and 2 with two entries.
    const int32_t masks[3] = {1, 2, 3};
    const size_t entries[3] = {2, 1, 2};
    for (int i = 0; i < 3; ++i)
    {
        ShadowCasterPart part;
        part.nodeIndex = i;
        part.bounds = header.nodes.GetNode(i).m_WorldBounds;
        part.splitMask = masks[i];
        part.firstEntry = header.entries.size();
        for (size_t e = 0; e < entries[i]; ++e)
        {
            ShadowCasterEntry entry;
            entry.materialIndex = uint32_t(e);
            entry.subMeshIndex = int32_t(e);
            header.entries.push_back(entry);
        }
        part.endEntry = header.entries.size();
        header.parts.push_back(part);
    }
    dynamic_array<ShadowDrawItem> items(kMemTempAlloc);
    BuildShadowDrawItems(1, header, header.parts.data(), 3, nullptr, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].partIndex, 1u);
    EXPECT_EQ(items[1].partIndex, 2u);
    EXPECT_EQ(items[2].partIndex, 2u);
    EXPECT_EQ(items[2].entryIndex, 4u);
    // Nearer casters sort first by their depth part.
    EXPECT_LT(items[0].key & 0xFFFFu, items[1].key & 0xFFFFu);

    // Per-part masks (a cube face's test) replace the split masks: bit 0 draws.
    const uint8_t faceMasks[3] = {1, 0, 1};
    items.clear();
    BuildShadowDrawItems(0, header, header.parts.data(), 3, faceMasks, items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].partIndex, 0u);
    EXPECT_EQ(items[3].partIndex, 2u);
    header.nodes.Cleanup();
}

TEST(ScreenSpaceShadowFilter, SubShaderByFilteringAndProjection)
{
    EXPECT_STREQ(ChooseScreenSpaceShadowFilter(true, true), "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
    EXPECT_STREQ(ChooseScreenSpaceShadowFilter(true, false), "PCF_SOFT");
    EXPECT_STREQ(ChooseScreenSpaceShadowFilter(false, true), "HardShadow_FORCE_INV_PROJECTION_IN_PS");
    EXPECT_EQ(ChooseScreenSpaceShadowFilter(false, false), nullptr);
}
} // namespace
