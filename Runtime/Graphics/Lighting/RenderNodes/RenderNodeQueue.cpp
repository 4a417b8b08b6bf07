// Render node storage and release.
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// Nodes are moved bytewise when the storage grows and when extraction closes the gaps between
// job blocks; the references they hold move with them.
static_assert(std::is_trivially_copyable_v<RenderNode>, "render nodes are moved bytewise");

enum
{
    // On a line boundary, so that a node's field groups fall on as few lines as its size allows.
    kRenderNodeAlignment = 64,
};

RenderNodeQueue::RenderNodeQueue(MemoryLabel label)
    : m_Nodes(nullptr), m_Label(label), m_NodeCount(0), m_NodeCapacity(0), m_ScratchPages(label, "RenderNodeQueue"),
      m_ExtraNodeCount(0)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

void ReleaseRenderNodeReference(RenderNodeSharedData* object)
{
    if (object != nullptr)
        object->Release();
}

void RenderNodeQueue::ReleaseNodes()
{
    for (int32_t i = 0; i < m_NodeCount; ++i)
    {
        if (m_Nodes[i].m_CleanupCallback != nullptr)
            m_Nodes[i].m_CleanupCallback(*this, static_cast<uint32_t>(i));
        // Read after the callback: it may have dropped the node's data itself.
        RenderNode& node = m_Nodes[i];
        ReleaseRenderNodeReference(node.m_SharedGeometry);
        if (node.m_CustomProperties != nullptr)
            node.m_CustomProperties->Release();
        for (int32_t m = 0; m < node.m_MaterialCount && node.m_Materials != nullptr; ++m)
        {
            ReleaseRenderNodeReference(node.m_Materials[m].m_SharedMaterialData);
            if (node.m_Materials[m].m_MaterialData != nullptr)
                node.m_Materials[m].m_MaterialData->Release();
        }
    }
}

void RenderNodeQueue::Cleanup()
{
    ClearKeepingStorage();
    if (m_Nodes != nullptr)
        FreeMemory(m_Nodes, m_Label);
    m_Nodes = nullptr;
    m_NodeCapacity = 0;
}

void RenderNodeQueue::ClearKeepingStorage()
{
    ReleaseNodes();
    m_NodeCount = 0;
    m_ExtraNodeCount = 0;
}

bool RenderNodeQueue::ReserveNodes(int32_t capacity)
{
    if (capacity <= m_NodeCapacity)
        return true;
    void* fresh = AllocateMemory(sizeof(RenderNode) * static_cast<size_t>(capacity), kRenderNodeAlignment, m_Label,
                                 kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (fresh == nullptr)
    {
        ErrorString("RenderNodeQueue: out of memory for the render nodes");
        return false;
    }
    if (m_NodeCount != 0)
        memcpy(fresh, m_Nodes, sizeof(RenderNode) * static_cast<size_t>(m_NodeCount));
    if (m_Nodes != nullptr)
        FreeMemory(m_Nodes, m_Label);
    m_Nodes = static_cast<RenderNode*>(fresh);
    m_NodeCapacity = capacity;
    return true;
}

int32_t RenderNodeQueue::AddNode()
{
    if (m_NodeCount == m_NodeCapacity && !ReserveNodes(m_NodeCapacity < 16 ? 16 : m_NodeCapacity * 2))
        return -1;
    new (&m_Nodes[m_NodeCount]) RenderNode();
    return m_NodeCount++;
}

void RenderNodeQueue::SetNodeCount(int32_t count)
{
    AssertMsg(count >= 0 && count <= m_NodeCapacity, "RenderNodeQueue: node count outside the reserve");
    m_NodeCount = count < 0 ? 0 : (count > m_NodeCapacity ? m_NodeCapacity : count);
}
