#pragma once
// The render-loop benchmarks' scene: one render node per cell of a grid of unit boxes in front of a
// camera at the origin looking along +z, node i drawing with material i % materials through the
// given single-draw callback. The entries hold the nodes' material data; the queue releases it.
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"

inline void FillNodeGrid(RenderNodeQueue& queue, std::vector<RenderNodeMaterial>& entries,
                         const std::vector<Material*>& materials, int count, int columns, RenderNodeDrawCallback draw)
{
    const float halfWidth = float(columns / 2);
    const float halfHeight = float((count / columns) / 2);
    queue.ReserveNodes(count);
    entries.resize(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        RenderNode& node = queue.GetNode(queue.AddNode());
        const Vector3f position(float(i % columns) - halfWidth, float(i / columns) - halfHeight, 20.0f + float(i % 7));
        node.m_WorldMatrix.SetTranslate(position);
        node.m_WorldBounds = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.m_RendererFlags = 1u | 0x540u;
        Material* material = materials[size_t(i) % materials.size()];
        RenderNodeMaterial& entry = entries[size_t(i)];
        entry.m_Material = material;
        entry.m_Shader = material->GetShader();
        entry.m_MaterialData = material->AcquireSharedMaterialData();
        node.m_Materials = &entry;
        node.m_MaterialCount = 1;
        node.m_DrawCallback = draw;
    }
}
