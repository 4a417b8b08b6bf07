// The layer-distance test; the planar form is a box-against-one-plane test so that a box straddling
// the limit stays visible.
#include "Runtime/Graphics/Lighting/Culling/LayerCullDistance.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Cheap rejections on node state, culling index, layer and mask come before the box is measured;
// the layer check must precede the mask and distance steps, which use the layer as shift count and
// array index.
bool IsWithinLayerCullDistance(const LayerCullingContext& context, const LayerCullingNode& node, const AABB& box)
{
    // One unsigned compare covers both top bits: 0x40000000 and 0x80000000 pass, 0x3FFFFFFF fails.
    if (node.m_PackedState < 0x40000000u)
        return false;
    if (context.m_ExcludeIndexedRenderers && node.m_CullingIndex != -1)
        return false;
    if (node.m_Layer >= static_cast<uint32_t>(kLayerCullDistanceCount))
    {
        ErrorString(FormatString("Renderer layer %u is outside the %d layers; the renderer is culled", node.m_Layer,
                                 kLayerCullDistanceCount)
                        .c_str());
        return false;
    }
    if ((context.m_CullingMask & (1u << node.m_Layer)) == 0)
        return false;
    return IsWithinLayerDistance(*context.m_Camera, node.m_Layer, box);
}

bool IsWithinLayerDistance(const LayerCullingCamera& camera, uint32_t layer, const AABB& box)
{
    const float distance = camera.m_LayerCullDistances[layer];
    if (distance == 0.0f)
        return true;
    // Only the box centre counts here: with a limit of 100, a centre at 101 fails however large
    // the box.
    if (camera.m_LayerCullSpherical)
        return SqrMagnitude(box.m_Center - camera.m_Position) <= distance * distance;
    // A larger distance shifts the plane against its normal, keeping more boxes.
    const Plane limit(camera.m_CullPlaneNormal, distance + camera.m_CullPlaneOffset);
    return IntersectAABBPlanes(box, &limit, 1);
}
