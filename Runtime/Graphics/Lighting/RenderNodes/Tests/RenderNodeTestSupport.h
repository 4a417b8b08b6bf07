// Renderers and shared data for the render-node tests: renderers that count what is asked of them
// and flatten themselves into a node that names them, and shared data that reports its destruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"
#include "Runtime/Graphics/Lighting/Scene/TestSupport/SilentSceneRenderer.h"

class TestSharedData : public RenderNodeSharedData
{
public:
    explicit TestSharedData(std::atomic<int>* destroyed) : RenderNodeSharedData(kMemRenderer), m_Destroyed(destroyed) {}
    ~TestSharedData() override { m_Destroyed->fetch_add(1); }

private:
    std::atomic<int>* m_Destroyed;
};

// Flattening writes the renderer's ID into the node's layer and its LOD fade into the node.
class TestRenderer : public SilentSceneRenderer
{
public:
    TestRenderer(int32_t id, uint32_t type) : m_ID(id), m_Type(type) {}

    uint32_t GetRendererType() const override { return m_Type; }

    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override
    {
        ++m_FlattenCount;
        const int32_t index = queue.AddNode();
        RenderNode& node = queue.GetNode(index);
        node.m_Layer = m_ID;
        node.m_LODFade = lodFade;
        node.m_Renderer = this;
        return index;
    }

    int32_t m_ID;
    uint32_t m_Type;
    int32_t m_FlattenCount = 0;
};

// A scene of renderers with the given type words, one node each, in handle order.
struct TestScene
{
    explicit TestScene(const std::vector<uint32_t>& types)
    {
        renderers.reserve(types.size());
        nodes.resize(types.size());
        for (size_t i = 0; i < types.size(); ++i)
        {
            renderers.emplace_back(static_cast<int32_t>(i), types[i]);
            nodes[i] = SceneNode(&renderers[i], 0);
        }
    }

    std::vector<TestRenderer> renderers;
    std::vector<SceneNode> nodes;
};

// The node layers of a queue in order: the IDs of the renderers that made them.
inline std::vector<int32_t> NodeLayers(const RenderNodeQueue& queue)
{
    std::vector<int32_t> layers;
    for (int32_t i = 0; i < queue.GetNodeCount(); ++i)
        layers.push_back(queue.GetNode(i).m_Layer);
    return layers;
}
