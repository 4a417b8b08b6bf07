// The per-object light list's tests: whether a spot light's cone can reach a renderer, and how much a
// light matters to a renderer, which orders the renderer's list of lights.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

enum ObjectLightType
{
    kObjectLightSpot = 0,
    kObjectLightDirectional = 1,
    kObjectLightPoint = 2,
    kObjectLightArea = 3,
};

enum ObjectLightRenderMode
{
    kObjectLightRenderAuto = 0,
    kObjectLightRenderImportant = 1,
    kObjectLightRenderNotImportant = 2,
};

// A visible light as the light setup prepares it for the per-object lists.
struct ObjectLightRecord
{
    int m_Type = kObjectLightPoint;
    int m_RenderMode = kObjectLightRenderAuto;
    int m_BakeMode = 0;
    uint32_t m_CullingMask = ~0u;
    // Intensity times the luminance of the colour (0.3 r + 0.59 g + 0.11 b).
    float m_Importance = 0.0f;
    float m_Range = 0.0f;
    // The range an area light reaches, used in place of m_Range for area lights.
    float m_AreaRange = 0.0f;
    float m_CotanHalfSpotAngle = 1.0f;
    bool m_CastsShadows = false;
    Vector3f m_Position;
    // Light space has the light shining along +z.
    Matrix4x4f m_WorldToLight = Matrix4x4f::identity;
    AABB m_Bounds;
};

struct LightScoreEntry
{
    int32_t m_LightIndex;
    float m_Score;
};

typedef dynamic_array<LightScoreEntry> LightScoreList;

struct ObjectLightListContext
{
    const ObjectLightRecord* m_Lights = nullptr;
};

// Near and far planes of the cone used for culling; kept apart so that a zero range still makes a frustum.
void CalculateSpotCullingNearFar(float range, float& nearPlane, float& farPlane);

// True when the light is skipped for the renderer: baked light on a lightmapped renderer, a culling mask
// without the renderer's layer, bounds that do not overlap, or a box outside the spot's cone.
bool SpotConeTest(const ObjectLightRecord& light, uint32_t rendererLayerBit, bool rendererLightmapped,
                  const AABB& rendererBox);

// For area lights the range the area reaches, else the light's range.
inline float GetObjectLightRange(const ObjectLightRecord& light)
{
    return light.m_Type == kObjectLightArea ? light.m_AreaRange : light.m_Range;
}

// Important lights rank above every automatic one, not-important ones below; an unknown mode ranks as
// automatic rather than reading past the table.
inline float GetLightRenderModeBias(int renderMode)
{
    constexpr float kBias[] = {0.0f, 1000.0f, -1000.0f};
    return renderMode >= 0 && renderMode < 3 ? kBias[renderMode] : 0.0f;
}

// The light's importance for a renderer whose box is centred at the point, with its render mode's bias.
// Inline with AddLightScore: they run for every light of every renderer.
inline float CalculateLightScore(const ObjectLightRecord& light, const Vector3f& rendererCenter)
{
    float value = light.m_Importance;
    if (light.m_Type == kObjectLightDirectional)
    {
        if (light.m_CastsShadows)
            value *= 16.0f;
    }
    else
    {
        const float sqrDistance = SqrMagnitude(rendererCenter - light.m_Position);
        const float range = GetObjectLightRange(light);
        value *= 1.0f / (25.0f * sqrDistance / (range * range) + 1.0f);
    }
    return value + GetLightRenderModeBias(light.m_RenderMode);
}

// Appends (light index, score) to the renderer's list; a full list doubles its capacity (or takes 1).
inline void AddLightScore(const ObjectLightListContext& context, const Vector3f& rendererCenter, int32_t lightIndex,
                          LightScoreList& list)
{
    list.push_back({lightIndex, CalculateLightScore(context.m_Lights[lightIndex], rendererCenter)});
}

// Highest score first; NaN scores go last, so a corrupt light cannot break the sort's ordering.
void SortLightScores(LightScoreEntry* begin, LightScoreEntry* end);
