// The renderer and caster filters: masks and LOD, planes, layer distances, set-aside nodes, caster
// candidates, the light's sphere and cone, sphere visibility bits and listed bounds.
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingFilters.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/CullingTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// Camera parameters with a small LOD table. The table arrays are members because the LOD data
// refers to them by address; lodGroups also points into this same object, so a copied fixture
// would still refer to the original's entries.
struct FilterFixture
{
    CullingTestRenderer renderer;
    RendererCullingParameters parameters;
    // LOD group 0 has entries 0..3 with visible-level bits 0, 1, 2, 4; group 1 has none.
    const uint8_t lodGroup0[4] = {0, 1, 2, 4};
    const uint8_t* lodGroups[2] = {lodGroup0, nullptr};
    // Group 1 has a null entry array and a count of 0, so the count must be checked before an
    // entry is read.
    const int32_t lodCounts[2] = {4, 0};

    FilterFixture()
    {
        CameraCullingParameters camera = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
        // Layer 3 is the one layer this fixture gives a distance; the distance rows and the scene
        // comparison rely on it.
        camera.layerCullDistances[3] = 10.0f;
        LODVisibilityData lod;
        lod.m_EntryMasks = lodGroups;
        lod.m_EntryCounts = lodCounts;
        lod.m_GroupCount = 2;
        PrepareRendererCullingParameters(camera, lod, parameters);
    }
};

// The filters shrink an index list in place, so each call under test starts from a newly filled
// list.
std::vector<int32_t> Iota(int count)
{
    std::vector<int32_t> indices(static_cast<size_t>(count));
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

std::vector<int32_t> Kept(const IndexList& list)
{
    // Only the first m_Count indices are results; what follows them in the buffer is left over
    // from before the filter ran.
    return std::vector<int32_t>(list.m_Indices, list.m_Indices + list.m_Count);
}
} // namespace

TEST(RendererCullingFiltersTests, NodeMasksAndLOD)
{
    FilterFixture f;
    f.parameters.m_LayerCullingMask = ~(1u << 6);
    struct Case
    {
        const char* name;
        int32_t layer;
        uint64_t sceneMask;
        bool renderer;
        // One word holds several things: the low bits are the LOD entry number, with the removal
        // flag and the shifted shadow casting mode above them. The LOD rows can therefore write
        // the entry number directly.
        uint32_t flags;
        uint16_t lodGroup;
        uint32_t lodMask;
        bool expected;
    };
    const uint64_t scene = kSceneNodeDefaultSceneMask;
    // The LOD rows combine the entry's level bits with the node's LOD mask: entry 2 holds 2, and 2
    // & 6 is not zero, so it is visible; entry 3 holds 4, and 4 & 3 is 0, so it is not. Entry 0
    // has no level and passes whatever the mask, while an entry or group past the table fails.
    const Case cases[] = {
        {"plain node", 0, scene, true, 0, 0, 0, true},
        {"layer 31", 31, scene, true, 0, 0, 0, true},
        {"layer outside the mask", 6, scene, true, 0, 0, 0, false},
        // Layers past 31 have no bit in a 32-bit mask; an unchecked shift would wrap onto a low bit.
        {"layer 32", 32, scene, true, 0, 0, 0, false},
        {"layer 33 (wraps to 1)", 33, scene, true, 0, 0, 0, false},
        {"negative layer", -1, scene, true, 0, 0, 0, false},
        {"scene mask shares no bit", 0, 1, true, 0, 0, 0, false},
        {"scene mask shares one bit", 0, scene | 1, true, 0, 0, 0, true},
        {"no renderer", 0, scene, false, 0, 0, 0, false},
        {"pending removal", 0, scene, true, kSceneNodePendingRemoval, 0, 0, false},
        {"LOD entry visible", 0, scene, true, 2, 0, 0x6, true},
        {"LOD entry not visible", 0, scene, true, 3, 0, 0x3, false},
        {"LOD entry with no level", 0, scene, true, 0, 0, 0xFF, true},
        {"LOD entry past its group", 0, scene, true, 4, 0, 0xFF, false},
        {"LOD group past the data", 0, scene, true, 1, 7, 0xFF, false},
        {"shadows only still passes the masks", 0, scene, true, kSceneNodeShadowsOnly << kSceneNodeShadowCastingShift,
         0, 0, true},
    };
    for (const Case& c : cases)
    {
        SceneNode node(c.renderer ? &f.renderer : nullptr, c.layer);
        node.m_SceneMask = c.sceneMask;
        node.m_Flags = c.flags;
        node.m_LODGroupIndex = c.lodGroup;
        node.m_LODMask = c.lodMask;
        EXPECT_EQ(c.expected, IsNodeVisibleByMasks(node, f.parameters)) << c.name;
    }
}

// In culling flag mode a node whose flag is 0 goes to the second list without further tests, and
// the rest go through the masks. Both lists hold positions in the whole node array, not offsets
// from the start of the range.
TEST(RendererCullingFiltersTests, CullNodeRangeSetsAsideUnflaggedNodesInIndexOrder)
{
    FilterFixture f;
    std::vector<SceneNode> nodes;
    for (int i = 0; i < 8; ++i)
        nodes.push_back(MakeCullingTestNode(&f.renderer, 0));
    nodes[1].SetShadowCastingMode(kSceneNodeShadowsOnly);
    nodes[2].m_CullingFlag = 0;
    nodes[4].m_Renderer = nullptr;
    nodes[5].m_CullingFlag = 0;
    // Set aside untested: neither the missing renderer nor shadows-only keeps it out.
    nodes[5].m_Renderer = nullptr;
    nodes[7].m_CullingFlag = 0;
    nodes[7].SetShadowCastingMode(kSceneNodeShadowsOnly);

    // Each buffer has room for all eight nodes, because in principle a whole range can land in
    // either list.
    int32_t out[8], aside[8];
    IndexList outList{out, 0}, asideList{aside, 0};
    // Starting at 1 leaves out node 0, which would pass. Node 1 is flagged but shadows-only and
    // node 4 has no renderer, so both are dropped.
    CullNodeRange(f.parameters, nodes.data(), 1, 8, outList, asideList, true);
    EXPECT_EQ((std::vector<int32_t>{3, 6}), Kept(outList));
    EXPECT_EQ((std::vector<int32_t>{2, 5, 7}), Kept(asideList));

    // The counts start again at 0 over the same storage. Without the mode the flags are ignored:
    // node 2 passes like any other, node 5 now fails for its missing renderer and node 7 for being
    // shadows-only.
    IndexList allOut{out, 0}, noAside{aside, 0};
    CullNodeRange(f.parameters, nodes.data(), 0, 8, allOut, noAside, false);
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 6}), Kept(allOut));
    EXPECT_EQ(0, noAside.m_Count);
}

// A box is dropped only when it lies entirely behind a single plane, so those that straddle one
// stay. Both the list form and the range form are held to the same six boxes.
TEST(RendererCullingFiltersTests, PlanesKeepBoxesNotWhollyBehindOne)
{
    FilterFixture f;
    const std::vector<AABB> bounds = {
        AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)),      // in view
        AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)),     // behind the camera
        AABB(Vector3f(0, 0, 1000.5f), Vector3f(1, 1, 1)), // across the far plane
        AABB(Vector3f(100, 0, 10), Vector3f(1, 1, 1)),    // far to the right
        AABB(Vector3f(8, 0, 10), Vector3f(3, 1, 1)),      // across the right plane
        AABB(Vector3f(0, 0, 2000), Vector3f(1, 1, 1)),    // past the far plane
    };
    const std::vector<int32_t> expected = {0, 2, 4};

    std::vector<int32_t> indices = Iota(6);
    IndexList list{indices.data(), 6};
    // The survivors move to the front of the same list and keep their order, as the expected 0, 2,
    // 4 shows.
    FilterByPlanes(f.parameters, bounds.data(), list);
    EXPECT_EQ(expected, Kept(list));

    // The range form over [1, 6) names the same boxes by their own indices.
    int32_t out[6];
    const int kept = CullBoundsRangeByPlanes(out, f.parameters, bounds.data(), 1, 6);
    EXPECT_EQ((std::vector<int32_t>{2, 4}), std::vector<int32_t>(out, out + kept));
    // An empty range writes nothing and returns 0.
    EXPECT_EQ(0, CullBoundsRangeByPlanes(out, f.parameters, bounds.data(), 3, 3));

    RendererCullingParameters none = f.parameters;
    // With no planes nothing can be behind one, so every box passes, even those behind the camera.
    // The planes are cleared on a copy, which leaves the fixture's own in place.
    SetRendererCullingPlanes(none, nullptr, 0);
    std::vector<int32_t> all = Iota(6);
    IndexList allList{all.data(), 6};
    FilterByPlanes(none, bounds.data(), allList);
    EXPECT_EQ(Iota(6), Kept(allList));
    EXPECT_EQ(4, CullBoundsRangeByPlanes(out, none, bounds.data(), 2, 6));
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 5}), std::vector<int32_t>(out, out + 4));
}

// The one-pass range test against the filters applied in turn, with the set-aside nodes merged back in
// by index: the same nodes for ranges that start and end inside the pass's runs of boxes.
TEST(RendererCullingFiltersTests, RangeTestKeepsWhatTheFiltersKeepInIndexOrder)
{
    FilterFixture f;
    f.parameters.m_LayerCullingMask = ~(1u << 6);
    // 700 nodes are enough for the single pass to go through many full runs of boxes as well as
    // partial ones at the ends.
    const CullingTestScene scene(700, Vector3f(0, 0, 20), 30.0f, 5);
    // The same boxes with LOD entries of both groups, layers outside 0 to 31 and some shadows-only
    // nodes with clear culling flags among the nodes.
    std::vector<SceneNode> mixed = scene.nodes;
    const int32_t oddLayers[] = {32, -1, 40, 63};
    // The strides 7, 11 and 13 share no factor, so the changes also meet on single nodes: 77 gets
    // both an LOD entry and an odd layer, 91 an LOD entry and a clear flag.
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        SceneNode& node = mixed[i];
        if (i % 7 == 0)
        {
            // The LOD entry bits are cleared before the new number goes in, and the other flags
            // stay. Entries run from 0 to 4 and groups from 0 to 2, so some fall one past group
            // 0's four entries, some in the empty group 1 and some past the last group.
            node.m_Flags = (node.m_Flags & ~kSceneNodeLODEntryMask) | uint32_t(i / 7 % 5);
            node.m_LODGroupIndex = uint16_t(i % 3);
            node.m_LODMask = uint32_t(i % 8);
        }
        // In a 32-bit shift that wraps, 40 would land on layer 8 and 63 on layer 31, both of which
        // are in the mask.
        if (i % 11 == 0)
            node.m_Layer = oddLayers[i / 11 % 4];
        // These nodes show whether the mode is honoured: with culling flags on they are set aside
        // and must appear in the result, with them off they are dropped as shadows-only.
        if (i % 13 == 0)
        {
            node.SetShadowCastingMode(kSceneNodeShadowsOnly);
            node.m_CullingFlag = 0;
        }
    }
    RendererCullingParameters noPlanes = f.parameters;
    SetRendererCullingPlanes(noPlanes, nullptr, 0);
    struct Case
    {
        const char* name;
        const std::vector<SceneNode>* nodes;
        const RendererCullingParameters* parameters;
        int first;
        int end;
        bool cullingFlagMode;
    };
    const Case cases[] = {
        {"whole scene", &scene.nodes, &f.parameters, 0, 700, false},
        {"whole scene, culling flags", &scene.nodes, &f.parameters, 0, 700, true},
        {"range inside the runs", &scene.nodes, &f.parameters, 3, 389, true},
        {"one node", &scene.nodes, &f.parameters, 200, 201, true},
        {"empty range", &scene.nodes, &f.parameters, 10, 10, true},
        {"no planes", &scene.nodes, &noPlanes, 5, 650, true},
        {"LOD entries and odd layers", &mixed, &f.parameters, 0, 700, false},
        {"LOD entries and odd layers, culling flags", &mixed, &f.parameters, 1, 699, true},
        {"LOD entries and odd layers, no planes", &mixed, &noPlanes, 0, 700, true},
    };
    for (const Case& c : cases)
    {
        const SceneNode* nodes = c.nodes->data();
        const int count = c.end - c.first;
        // The extra element keeps data() pointing at real storage when the range is empty.
        std::vector<int32_t> filtered(static_cast<size_t>(count) + 1), aside(static_cast<size_t>(count) + 1);
        IndexList list{filtered.data(), 0}, asideList{aside.data(), 0};
        // The reference result is built in steps: masks fill the list, then planes and layer
        // distance shrink it. The set-aside nodes skip both of those filters, as they must in the
        // single pass.
        CullNodeRange(*c.parameters, nodes, c.first, c.end, list, asideList, c.cullingFlagMode);
        FilterByPlanes(*c.parameters, scene.bounds.data(), list);
        FilterByCullDistance(*c.parameters, nodes, scene.bounds.data(), list);
        std::vector<int32_t> expected = Kept(list);
        expected.insert(expected.end(), aside.data(), aside.data() + asideList.m_Count);
        // No node is in both lists, so sorting merges them into the index order that the single
        // pass writes directly.
        std::sort(expected.begin(), expected.end());

        std::vector<int32_t> out(static_cast<size_t>(count) + 1);
        const int kept =
            CullRendererRange(*c.parameters, nodes, scene.bounds.data(), c.first, c.end, c.cullingFlagMode, out.data());
        EXPECT_EQ(expected, std::vector<int32_t>(out.data(), out.data() + kept)) << c.name;
    }
}

// The planar form measures depth to the nearest part of the box, the spherical form measures to
// its centre. Each row goes through both the single-node test and the list filter, which have to
// agree.
TEST(RendererCullingFiltersTests, LayerCullDistances)
{
    FilterFixture f;
    const AABB nearBox(Vector3f(0, 0, 8), Vector3f(1, 1, 1));
    const AABB farBox(Vector3f(0, 0, 50), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        int32_t layer;
        Vector3f cameraPosition;
        bool spherical;
        AABB box;
        bool expected;
    };
    // Seen from the camera at z = 42 the layer 3 limit lies at depth 52: a box from 49 to 51 is
    // kept and one from 59 to 61 is culled. The spherical box centred at x = 11 is culled although
    // its near side reaches x = 6.
    const Case cases[] = {
        {"distance 0 never culls", 0, Vector3f(0, 0, 0), false, AABB(Vector3f(0, 0, 1e30f), Vector3f()), true},
        {"distance 0 never culls, spherical", 0, Vector3f(0, 0, 0), true, AABB(Vector3f(0, 0, 1e30f), Vector3f()),
         true},
        {"planar within", 3, Vector3f(0, 0, 0), false, nearBox, true},
        {"planar beyond", 3, Vector3f(0, 0, 0), false, farBox, false},
        {"planar sideways", 3, Vector3f(0, 0, 0), false, AABB(Vector3f(500, 0, 8), Vector3f(1, 1, 1)), true},
        // The limit moves with the camera: the box 48 away is within 10 of a camera 40 along.
        {"planar from a moved camera", 3, Vector3f(0, 0, 42), false, farBox, true},
        {"planar behind a moved camera's limit", 3, Vector3f(0, 0, 42), false,
         AABB(Vector3f(0, 0, 60), Vector3f(1, 1, 1)), false},
        {"spherical within", 3, Vector3f(0, 0, 0), true, nearBox, true},
        {"spherical sideways beyond", 3, Vector3f(0, 0, 0), true, AABB(Vector3f(11, 0, 0), Vector3f(5, 5, 5)), false},
        {"layer 32", 32, Vector3f(0, 0, 0), false, nearBox, false},
        {"layer -3", -3, Vector3f(0, 0, 0), false, nearBox, false},
    };
    for (const Case& c : cases)
    {
        // The parameters are prepared again for each row because the position and the spherical
        // choice have to be set on the camera before preparation.
        CameraCullingParameters camera = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
        camera.layerCullDistances[3] = 10.0f;
        camera.base.position = c.cameraPosition;
        camera.layerCullSpherical = c.spherical ? 1 : 0;
        RendererCullingParameters parameters;
        PrepareRendererCullingParameters(camera, LODVisibilityData(), parameters);
        const SceneNode node = MakeCullingTestNode(&f.renderer, c.layer);
        EXPECT_EQ(c.expected, IsWithinLayerCullDistance(node, c.box, parameters)) << c.name;
        // The node and box are passed as arrays of one element, with index 0 naming them. The
        // count left afterwards is 1 if the filter kept the node and 0 if not.
        int32_t index = 0;
        IndexList list{&index, 1};
        FilterByCullDistance(parameters, &node, &c.box, list);
        EXPECT_EQ(c.expected ? 1 : 0, list.m_Count) << c.name;
    }
}

TEST(RendererCullingFiltersTests, MasksAndDistanceTogether)
{
    FilterFixture f;
    std::vector<SceneNode> nodes = {MakeCullingTestNode(&f.renderer, 0), MakeCullingTestNode(&f.renderer, 3),
                                    MakeCullingTestNode(&f.renderer, 0, kSceneNodeShadowsOnly),
                                    MakeCullingTestNode(&f.renderer, 40), MakeCullingTestNode(&f.renderer, 3)};
    // All five boxes start at depth 49, which is beyond layer 3's limit of 10 and means nothing to
    // layer 0. Nodes 1 and 4 therefore fail by distance, and node 3 by its layer of 40.
    const std::vector<AABB> bounds(5, AABB(Vector3f(0, 0, 50), Vector3f(1, 1, 1)));
    std::vector<int32_t> indices = Iota(5);
    IndexList list{indices.data(), 5};
    FilterByMasksAndCullDistance(f.parameters, nodes.data(), bounds.data(), list);
    EXPECT_EQ((std::vector<int32_t>{0}), Kept(list));

    std::vector<int32_t> again = Iota(5);
    IndexList keepShadows{again.data(), 5};
    // This variant differs only for node 2: shadows-only no longer drops it, while the layer and
    // distance tests still remove 1, 3 and 4.
    FilterByMasksAndCullDistanceKeepShadowsOnly(f.parameters, nodes.data(), bounds.data(), keepShadows);
    EXPECT_EQ((std::vector<int32_t>{0, 2}), Kept(keepShadows));
}

namespace
{
// A caster record and the shadow data it points to. The record stores the address of this
// fixture's own data member, so a copy of the fixture would still refer to the original.
struct CasterFixture
{
    CullingTestRenderer renderer;
    ShadowCullData data;
    CasterCullingRecord record;

    CasterFixture()
    {
        CameraCullingParameters camera = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
        camera.layerCullDistances[3] = 10.0f;
        PrepareShadowCullData(camera, ShadowCullCamera(), kShadowProjectionStableFit, 100.0f, data);
        // The data is prepared before any test runs a filter through this pointer; the record
        // itself holds no layer distances.
        record.m_CullData = &data;
        // Layer 5 is left out of the light's mask here, so a caster row on that layer tests the
        // light's mask rather than the camera's.
        record.m_LightCullingMask = ~(1u << 5);
    }
};

// Node 7's renderer is lightmapped; every other one is not.
int32_t LightmapIndexOfNodeOnLayer7(const SceneNode& node)
{
    // 0 is a valid lightmap index and counts as lightmapped; only the negative value means none,
    // so the result cannot be used as a plain true or false.
    return node.m_Layer == 7 ? 0 : -1;
}
} // namespace

// Casters follow other rules than visible renderers: shadows-only nodes count, nodes with casting
// off do not, and the mask is the light's. The layer distances of the camera still apply.
TEST(RendererCullingFiltersTests, CasterCandidates)
{
    CasterFixture f;
    const AABB nearBox(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    const AABB farBox(Vector3f(0, 0, 50), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        int32_t layer;
        uint32_t shadowCasting;
        bool excludeLightmapped;
        AABB box;
        bool expected;
    };
    // A lightmapped renderer is dropped only when the record excludes them, so layer 7 appears
    // with both settings. Layer 33 must fail although a wrapped shift would find layer 1 in the
    // light's mask.
    const Case cases[] = {
        {"casting", 0, kSceneNodeShadowsOn, false, farBox, true},
        {"casting off", 0, kSceneNodeShadowsOff, false, farBox, false},
        {"two sided", 0, kSceneNodeShadowsTwoSided, false, farBox, true},
        // Camera culling drops these; casters keep them.
        {"shadows only", 0, kSceneNodeShadowsOnly, false, farBox, true},
        {"outside the light's mask", 5, kSceneNodeShadowsOn, false, farBox, false},
        {"layer 33 (wraps to 1)", 33, kSceneNodeShadowsOn, false, farBox, false},
        {"layer 32", 32, kSceneNodeShadowsOn, false, farBox, false},
        {"lightmapped under a baked light", 7, kSceneNodeShadowsOn, true, farBox, false},
        {"lightmapped under a realtime light", 7, kSceneNodeShadowsOn, false, farBox, true},
        {"not lightmapped under a baked light", 0, kSceneNodeShadowsOn, true, farBox, true},
        {"layer distance within", 3, kSceneNodeShadowsOn, false, nearBox, true},
        {"layer distance beyond", 3, kSceneNodeShadowsOn, false, farBox, false},
    };
    for (const Case& c : cases)
    {
        // The record is shared by all rows, so what a row depends on is written again before each
        // test.
        f.record.m_ExcludeLightmapped = c.excludeLightmapped;
        f.record.m_Hooks.m_GetLightmapIndex = &LightmapIndexOfNodeOnLayer7;
        const SceneNode node = MakeCullingTestNode(&f.renderer, c.layer, c.shadowCasting);
        EXPECT_EQ(c.expected, IsCasterCandidate(f.record, node, c.box)) << c.name;
        int32_t index = 0;
        IndexList list{&index, 1};
        FilterCasters(f.record, &node, &c.box, list);
        EXPECT_EQ(c.expected ? 1 : 0, list.m_Count) << c.name;
    }
}

namespace
{
// Renderers on layer 2 are a rod 10 long lying along (1, 0, 1) at (11, 0, 10); the others are unit
// cubes at (0, 0, 10).
bool RodOnLayer2Bounds(const SceneNode& node, Matrix4x4f& localToWorld, AABB& localBounds)
{
    localToWorld.SetIdentity();
    if (node.m_Layer != 2)
    {
        localToWorld.SetPosition(Vector3f(0, 0, 10));
        localBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        return true;
    }
    const float c = std::sqrt(0.5f);
    // The columns are the rod's axes in the world, each of length 1: local x runs along (1, 0, 1)
    // and local z at right angles to it. The y column stays as the identity left it, so this is a
    // pure rotation.
    localToWorld.SetColumn(0, Vector4f(c, 0, c, 0));
    localToWorld.SetColumn(2, Vector4f(-c, 0, c, 0));
    localToWorld.SetPosition(Vector3f(11, 0, 10));
    localBounds = AABB(Vector3f(0, 0, 0), Vector3f(5, 0.1f, 0.1f));
    return true;
}
} // namespace

TEST(RendererCullingFiltersTests, CastersInTheLightsSphereAndCone)
{
    CasterFixture f;
    std::vector<SceneNode> nodes(4, MakeCullingTestNode(&f.renderer, 0));
    const std::vector<AABB> bounds = {
        AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 12.5f), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 14), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, -3), Vector3f(1, 1, 1))};
    // The sphere reaches from z = -8 to z = 12, and a box counts by its nearest point. The box
    // starting at 11.5 is 9.5 from the centre and stays; the one starting at 13 is 11 away and
    // goes.
    f.record.m_LightSphere = Sphere(Vector3f(0, 0, 2), 10.0f);
    std::vector<int32_t> indices = Iota(4);
    IndexList list{indices.data(), 4};
    FilterCastersBySphere(f.record, nodes.data(), bounds.data(), list);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), Kept(list));

    // A spot at the origin shining along +z with a 90 degree cone (cotangent 1) and range 20.
    Matrix4x4f projection, mirror;
    // The projection looks down -z, so the z mirror is applied first to make the light shine along
    // +z. Without it the box behind the light would be the one in the cone.
    projection.SetPerspectiveCotan(1.0f, 0.0001f, 20.0f);
    mirror.SetScale(Vector3f(1, 1, -1));
    f.record.m_LightWorldToClip = projection * mirror;
    // The planes are taken from the finished matrix and must be extracted again whenever it
    // changes, since the record stores both separately.
    ExtractProjectionPlanes(f.record.m_LightWorldToClip, f.record.m_LightPlanes);
    std::vector<SceneNode> coneNodes = {MakeCullingTestNode(&f.renderer, 0), MakeCullingTestNode(&f.renderer, 0),
                                        MakeCullingTestNode(&f.renderer, 2)};
    // In the cone; behind the light; and a rod lying parallel to the cone's side 0.7 outside it, whose
    // world box reaches in across the side.
    const float c = std::sqrt(0.5f);
    // The rod's world box has half size (5 + 0.1) * 0.707 = 3.6 in x and z, so its corner at x =
    // 7.4, z = 13.6 is inside the cone side x = z. The rod itself runs along x = z + 1, which is
    // 0.707 outside.
    const std::vector<AABB> coneBounds = {AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)),
                                          AABB(Vector3f(0, 0, -5), Vector3f(1, 1, 1)),
                                          AABB(Vector3f(11, 0, 10), Vector3f(5.1f * c, 0.1f, 5.1f * c))};
    std::vector<int32_t> coneIndices = Iota(3);
    IndexList coneList{coneIndices.data(), 3};
    FilterCastersByLightFrustum(f.record, coneNodes.data(), coneBounds.data(), coneList);
    EXPECT_EQ((std::vector<int32_t>{0, 2}), Kept(coneList));

    // With local bounds available the rod is tested in its own space and drops out. The hook
    // places node 1 at (0, 0, 10), inside the cone, yet it stays out, so the world box must still
    // be able to reject a node by itself.
    f.record.m_Hooks.m_GetLocalBounds = &RodOnLayer2Bounds;
    std::vector<int32_t> localIndices = Iota(3);
    IndexList localList{localIndices.data(), 3};
    FilterCastersByLightFrustum(f.record, coneNodes.data(), coneBounds.data(), localList);
    EXPECT_EQ((std::vector<int32_t>{0}), Kept(localList));
}

// The two planes keep x >= 0 and y >= 0. Sphere 0 is inside both, sphere 1 ends 0.5 short of the
// first, sphere 2 just touches it, and sphere 3 lies 1 beyond the second.
TEST(RendererCullingFiltersTests, SphereVisibilityBits)
{
    const Plane planes[2] = {Plane(Vector3f(1, 0, 0), 0), Plane(Vector3f(0, 1, 0), 0)};
    const Sphere spheres[4] = {Sphere(Vector3f(1, 1, 0), 0.5f), Sphere(Vector3f(-1, 1, 0), 0.5f),
                               Sphere(Vector3f(-1, 1, 0), 1.0f), Sphere(Vector3f(1, -2, 0), 1.0f)};
    // 0x10 stands for a bit that is not being updated and has to survive both calls; 0x4 is the
    // one under test.
    uint8_t states[4] = {0x10, 0x14, 0x14, 0x14};
    // With the last argument false the bit is only ever added: sphere 0 gains it, and spheres 1
    // and 3 keep theirs although they are outside. Passing true also clears it for spheres
    // outside.
    SetSphereVisibilityBits(planes, 2, spheres, 0, 4, states, 0x4, false);
    EXPECT_EQ((std::vector<uint8_t>{0x14, 0x14, 0x14, 0x14}), std::vector<uint8_t>(states, states + 4));
    SetSphereVisibilityBits(planes, 2, spheres, 1, 4, states, 0x4, true);
    // Touching the plane is inside; the range leaves sphere 0 alone.
    EXPECT_EQ((std::vector<uint8_t>{0x14, 0x10, 0x14, 0x10}), std::vector<uint8_t>(states, states + 4));
    // No planes: every sphere is inside.
    uint8_t all[4] = {};
    SetSphereVisibilityBits(planes, 0, spheres, 0, 4, all, 0x1, true);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 1}), std::vector<uint8_t>(all, all + 4));
}

// Box 1 at x = 100 is not listed, so it must not widen the result. Box 2 spans y from 3 to 7 and z
// from -4 to -2, which gives the union its upper y and lower z.
TEST(RendererCullingFiltersTests, UnionOfListedBounds)
{
    const std::vector<AABB> bounds = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(100, 0, 0), Vector3f()),
                                      AABB(Vector3f(0, 5, -3), Vector3f(1, 2, 1))};
    int32_t listed[2] = {0, 2};
    const MinMaxAABB box = UnionListedBounds(bounds.data(), IndexList{listed, 2});
    EXPECT_EQ(Vector3f(-1, -1, -4), box.m_Min);
    EXPECT_EQ(Vector3f(1, 7, 1), box.m_Max);
    const MinMaxAABB empty = UnionListedBounds(bounds.data(), IndexList{listed, 0});
    // An empty list gives an inverted box, minimum at plus infinity and maximum at minus infinity.
    // Any box joined to it then replaces both limits, and a caller can tell that nothing was
    // listed.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), empty.m_Min.x);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), empty.m_Max.z);
}
