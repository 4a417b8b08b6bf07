// The layer-distance test: node state, indexed renderers, the mask, and both distance forms.
#include "Runtime/Graphics/Lighting/Culling/LayerCullDistance.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/LightingLogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Camera at the origin looking along +z; layer 3 limited to 10, layer 5 to 1e30, the rest unlimited.
LayerCullingCamera MakeCamera(bool spherical)
{
    // Layers given no distance here keep the camera's initial value, and the layer 4 row passes
    // only if that value means no limit.
    LayerCullingCamera camera;
    camera.m_LayerCullDistances[3] = 10;
    // Squaring 1e30 overflows a float to infinity, and a box 1e6 away on layer 5 must still count
    // as within it.
    camera.m_LayerCullDistances[5] = 1e30f;
    camera.m_LayerCullSpherical = spherical;
    camera.m_Position = Vector3f(0, 0, 0);
    // The normal faces against the view, so with offset 0 a point's plane value is its negated
    // depth: z = 12 gives -12. The planar rows depend on this sign.
    camera.m_CullPlaneNormal = Vector3f(0, 0, -1);
    camera.m_CullPlaneOffset = 0;
    return camera;
}
} // namespace

TEST(LayerCullDistanceTests, RendererPassesMaskStateAndLayerDistance)
{
    const AABB nearBox(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    const AABB farBox(Vector3f(0, 0, 50), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        uint32_t state;
        // -1 marks a renderer without an index. 7 stands for an indexed one, which fails only
        // while the context excludes them.
        int32_t cullingIndex;
        bool excludeIndexed;
        uint32_t mask;
        uint32_t layer;
        bool spherical;
        AABB box;
        bool expected;
    };
    // Either of the top two state bits is enough: 0x40000000 and 0x80000000 pass, while 0x3FFFFFFF
    // has every lower bit set and fails. The planar rows on layer 3 compare the box's nearest
    // depth with 10: 10.5 - 1 = 9.5 is kept, 12 - 1 = 11 is culled.
    const Case cases[] = {
        {"visible node", 0x40000000u, -1, false, ~0u, 0, false, farBox, true},
        {"top bit only", 0x80000000u, -1, false, ~0u, 0, false, farBox, true},
        {"neither top bit", 0x3FFFFFFFu, -1, false, ~0u, 0, false, nearBox, false},
        {"indexed renderer excluded", 0xC0000000u, 7, true, ~0u, 0, false, nearBox, false},
        {"indexed renderer kept", 0xC0000000u, 7, false, ~0u, 0, false, nearBox, true},
        {"unindexed renderer under exclusion", 0xC0000000u, -1, true, ~0u, 0, false, nearBox, true},
        {"layer not in mask", 0x40000000u, -1, false, ~(1u << 3), 3, false, nearBox, false},
        {"layer 31 in mask", 0x40000000u, -1, false, 1u << 31, 31, false, farBox, true},
        {"distance 0 never culls", 0x40000000u, -1, false, ~0u, 4, true, AABB(Vector3f(0, 0, 1e30f), Vector3f()), true},
        {"planar within", 0x40000000u, -1, false, ~0u, 3, false, AABB(Vector3f(0, 0, 9), Vector3f(0.5f, 0.5f, 0.5f)),
         true},
        {"planar straddling", 0x40000000u, -1, false, ~0u, 3, false, AABB(Vector3f(0, 0, 10.5f), Vector3f(1, 1, 1)),
         true},
        {"planar beyond", 0x40000000u, -1, false, ~0u, 3, false, AABB(Vector3f(0, 0, 12), Vector3f(1, 1, 1)), false},
        {"planar ignores sideways distance", 0x40000000u, -1, false, ~0u, 3, false,
         AABB(Vector3f(100, 0, 5), Vector3f()), true},
        // 6^2 + 8^2 = 100 = 10^2 exactly: on the limit is kept.
        {"spherical on the limit", 0x40000000u, -1, false, ~0u, 3, true, AABB(Vector3f(6, 0, 8), Vector3f()), true},
        {"spherical beyond", 0x40000000u, -1, false, ~0u, 3, true, AABB(Vector3f(6, 0, 8.01f), Vector3f()), false},
        // The spherical form measures to the centre: a big box reaching in is still culled.
        {"spherical centre beyond", 0x40000000u, -1, false, ~0u, 3, true, AABB(Vector3f(0, 0, 12), Vector3f(5, 5, 5)),
         false},
        {"spherical sideways", 0x40000000u, -1, false, ~0u, 3, true, AABB(Vector3f(11, 0, 0), Vector3f()), false},
        {"huge distance", 0x40000000u, -1, false, ~0u, 5, true, AABB(Vector3f(0, 0, 1e6f), Vector3f()), true},
    };
    for (const Case& c : cases)
    {
        // The context stores the camera's address, so the camera has to be a named local that
        // lives through the call.
        const LayerCullingCamera camera = MakeCamera(c.spherical);
        LayerCullingContext context;
        context.m_Camera = &camera;
        context.m_ExcludeIndexedRenderers = c.excludeIndexed;
        context.m_CullingMask = c.mask;
        LayerCullingNode node;
        node.m_PackedState = c.state;
        node.m_CullingIndex = c.cullingIndex;
        node.m_Layer = c.layer;
        EXPECT_EQ(c.expected, IsWithinLayerCullDistance(context, node, c.box)) << c.name;
    }
}

// The mask is full, both top state bits are set and the box is right in front of the camera, which
// leaves the layer number as the reason for the rejection.
TEST(LayerCullDistanceTests, LayersPastTheDistanceTableFail)
{
    const LayerCullingCamera camera = MakeCamera(false);
    LayerCullingContext context;
    context.m_Camera = &camera;
    context.m_CullingMask = ~0u;
    for (uint32_t layer : {32u, 33u, 0xFFFFFFFFu})
    {
        // A fresh capture for each layer makes the count below belong to one call: exactly one
        // error, neither silence nor a repeat.
        LightingLogCapture log;
        LayerCullingNode node;
        node.m_PackedState = 0xC0000000u;
        node.m_Layer = layer;
        EXPECT_FALSE(IsWithinLayerCullDistance(context, node, AABB(Vector3f(0, 0, 1), Vector3f(1, 1, 1))))
            << "layer " << layer;
        EXPECT_EQ(1u, log.errors.size()) << "layer " << layer;
    }
}
