// A camera, a renderer that only has to exist, and random scenes of nodes and boxes for the culling tests.
#pragma once

#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"
#include "Runtime/Graphics/Lighting/Scene/TestSupport/SilentSceneRenderer.h"

#include <random>
#include <vector>

using CullingTestRenderer = SilentSceneRenderer;

inline SceneNode MakeCullingTestNode(ISceneRenderer* renderer, int32_t layer, uint32_t shadowCasting = 1)
{
    SceneNode node(renderer, layer);
    node.SetShadowCastingMode(shadowCasting);
    return node;
}

// Boxes spread through a cube of the given half size around the point, with every kind of node: all
// layers, some shadow casting modes, some without renderer or pending removal, some culling flags clear.
struct CullingTestScene
{
    CullingTestRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;

    CullingTestScene(int count, const Vector3f& center, float halfSize, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> position(-halfSize, halfSize), extent(0.1f, 3.0f);
        std::uniform_int_distribution<int> layer(0, 31), mode(0, 3), rare(0, 49);
        nodes.reserve(count);
        bounds.reserve(count);
        for (int i = 0; i < count; ++i)
        {
            SceneNode node = MakeCullingTestNode(&renderer, layer(random), static_cast<uint32_t>(mode(random)));
            if (rare(random) == 0)
                node.m_Renderer = nullptr;
            if (rare(random) == 1)
                node.m_Flags |= kSceneNodePendingRemoval;
            if (rare(random) < 5)
                node.m_CullingFlag = 0;
            nodes.push_back(node);
            const Vector3f offset(position(random), position(random), position(random));
            bounds.push_back(AABB(center + offset, Vector3f(extent(random), extent(random), extent(random))));
        }
    }
};

// A perspective camera at the origin looking along +z, square viewport.
inline CameraCullingParameters MakeCullingTestCamera(float fieldOfView, float nearClip, float farClip)
{
    CameraCullingParameters p;
    p.base.position = Vector3f(0, 0, 0);
    p.forward = Vector3f(0, 0, 1);
    p.viewDirection = Vector3f(0, 0, 1);
    p.cameraNear = p.projectionNear = nearClip;
    p.cameraFar = p.projectionFar = farClip;
    p.cullingMask = ~0u;
    p.sceneMask = kSceneNodeDefaultSceneMask;
    Matrix4x4f projection;
    projection.SetPerspective(fieldOfView, 1.0f, nearClip, farClip);
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1, 1, -1));
    p.worldToCamera = worldToCamera;
    p.cameraToWorld = worldToCamera;
    p.worldToClip = projection * worldToCamera;
    p.worldToClip.Invert(p.clipToWorld);
    ExtractProjectionPlanes(p.worldToClip, p.cullingPlanes);
    return p;
}

// A spot with a 90 degree cone (cotangent 1) at the position, shining straight down.
inline ShadowCasterLightInfo MakeCullingTestDownwardSpot(const Vector3f& position, float range)
{
    ShadowCasterLightInfo light;
    light.m_Type = kShadowLightSpot;
    light.m_Position = position;
    light.m_Range = range;
    light.m_CotanHalfSpotAngle = 1.0f;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    localToWorld.SetColumn(1, Vector4f(0, 0, 1, 0));
    localToWorld.SetColumn(2, Vector4f(0, -1, 0, 0));
    localToWorld.SetPosition(position);
    localToWorld.Invert(light.m_WorldToLocal);
    return light;
}
