// Canvas-batch intermediate renderers: creation from the pool, the asset-user links, flattening
// into render nodes and the nodes' draw and clean-up.
#include "Runtime/Graphics/Camera/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/IntermediateRendererPools.h"
#include "Runtime/Graphics/Camera/RenderNodeScratch.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// Carries a canvas batch from its creation to its draw. Create builds a renderer in a pool block,
// links it to the canvas data and puts it in a camera's list; AddDrawCommand then fills its
// command array. Flattening copies buffers and commands into queue scratch and takes a fresh
// reference on each, so the draw callback reads the node's copy and not the renderer, and the
// clean-up callback gives those references back. When the canvas data goes, NotifyAssetGone
// empties its renderers, which from then on yield no node.
static_assert(sizeof(CanvasBatchIntermediateRenderer) <= kCanvasIntermediateRendererPoolBlockSize,
              "canvas-batch renderers come from the pool's blocks");

CanvasBatchBuffer::~CanvasBatchBuffer()
{
    // Without a device there is nothing to delete the buffer on, so the pointer is just dropped.
    if (m_Buffer != nullptr && IsGfxDevicePresent())
        GetGfxDevice().DeleteBuffer(m_Buffer);
}

// Works through the address of whichever pointer leads here, so the head and a middle node need no
// separate cases. A second call, or one on a node never linked, does nothing, which the destructor
// and Insert rely on.
void AssetUserNode::Unlink()
{
    if (previousNext == nullptr)
        return;
    *previousNext = next;
    // The follower must now point back at the pointer that used to lead to this node, or its own
    // later Unlink would write into this one.
    if (next != nullptr)
        next->previousNext = previousNext;
    next = nullptr;
    previousNext = nullptr;
}

CanvasAssetUsers::~CanvasAssetUsers()
{
    NotifyAssetGone();
}

// Nodes keep the address of m_First, so the list object has to stay at one address while it has
// users; copying is deleted.
void CanvasAssetUsers::Insert(AssetUserNode& node)
{
    node.Unlink();
    node.next = m_First;
    node.previousNext = &m_First;
    // The old first node is now reached through the new node's next pointer, so its back link
    // moves there before the head changes.
    if (m_First != nullptr)
        m_First->previousNext = &node.next;
    m_First = &node;
}

void CanvasAssetUsers::NotifyAssetGone()
{
    // Each Unlink moves m_First on to the next node, which is what ends the loop.
    while (m_First != nullptr)
    {
        AssetUserNode* node = m_First;
        // Unlinked first: the list must not keep pointing into data that goes away.
        node->Unlink();
        if (node->owner != nullptr)
            node->owner->ReleaseDrawData();
    }
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer()
    : IntermediateRenderer(kRendererTypeCanvasBatch), m_VertexBuffer(nullptr), m_IndexBuffer(nullptr),
      m_VertexStride(0), m_VertexDeclaration(nullptr), m_UIDrawOrder(0), m_Commands(kMemDynamicArray)
{
    // Lets the list get from a bare node back to the renderer whose data it must release.
    m_AssetUser.owner = this;
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    // Also runs after NotifyAssetGone has already emptied and unlinked the renderer; both calls
    // then find nothing left to do.
    ReleaseDrawData();
    m_AssetUser.Unlink();
}

void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    if (FixedSizeBlockPool* pool = GetCanvasBatchIntermediateRendererPool())
        pool->Deallocate(block);
}

CanvasBatchIntermediateRenderer*
CanvasBatchIntermediateRenderer::Create(CanvasAssetUsers* canvasData, CanvasBatchBuffer* vertexBuffer,
                                        VertexDeclaration* vertexDeclaration, uint32_t vertexStride,
                                        CanvasBatchBuffer* indexBuffer, const Matrix4x4f& matrix, int32_t uiDrawOrder,
                                        const AABB& localBounds, int32_t material, uint64_t layerAndCastShadows,
                                        bool receiveShadows, int32_t cameraInstanceID)
{
    FixedSizeBlockPool* pool = GetCanvasBatchIntermediateRendererPool();
    IntermediateRendererList* list = GetIntermediateRendererListForCamera(cameraInstanceID);
    // Both are checked before a block is taken, so this failure has nothing to undo. An exhausted
    // pool, below, returns null without a message.
    if (pool == nullptr || list == nullptr)
    {
        ErrorString("Canvas batch renderers need the runtime's renderer pools and lists");
        return nullptr;
    }
    void* block = pool->Allocate(sizeof(CanvasBatchIntermediateRenderer));
    if (block == nullptr)
        return nullptr;
    CanvasBatchIntermediateRenderer* renderer = new (block) CanvasBatchIntermediateRenderer();
    if (canvasData != nullptr)
        canvasData->Insert(renderer->m_AssetUser);
    renderer->m_UIDrawOrder = uiDrawOrder;
    // The renderer takes its own reference on each buffer, paired with the Release in
    // ReleaseDrawData; the caller keeps its own. Either buffer may be null.
    if (vertexBuffer != nullptr)
        vertexBuffer->Retain();
    if (indexBuffer != nullptr)
        indexBuffer->Retain();
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_VertexDeclaration = vertexDeclaration;
    renderer->m_VertexStride = vertexStride;
    // Splits the packed word: 0x0000000200000005 gives layer 5 and cast-shadows mode 2.
    renderer->Initialize(matrix, localBounds, material, int32_t(uint32_t(layerAndCastShadows)),
                         kSceneNodeDefaultSceneMask, uint32_t(layerAndCastShadows >> 32), receiveShadows);
    list->Add(renderer);
    return renderer;
}

void CanvasBatchIntermediateRenderer::AddDrawCommand(CanvasBatchIntermediateRenderer& renderer,
                                                     const DrawBuffersRange& range, ShaderPropertySheet* properties)
{
    if (properties != nullptr)
        properties->Retain();
    renderer.m_Commands.push_back(CanvasBatchDrawCommand{range, properties});
}

// Pointers are set to null and the array is emptied as references are dropped, so calling this
// twice releases nothing twice. Nodes already flattened are unaffected, as they hold references of
// their own.
void CanvasBatchIntermediateRenderer::ReleaseDrawData()
{
    for (CanvasBatchDrawCommand& command : m_Commands)
    {
        if (command.properties != nullptr)
            command.properties->Release();
        command.properties = nullptr;
    }
    if (m_VertexBuffer != nullptr)
        m_VertexBuffer->Release();
    m_VertexBuffer = nullptr;
    if (m_IndexBuffer != nullptr)
        m_IndexBuffer->Release();
    m_IndexBuffer = nullptr;
    m_Commands.clear_dealloc();
}

int32_t CanvasBatchIntermediateRenderer::FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
{
    // Tested before the base call, so that an empty or released renderer never takes a node in the
    // queue.
    if (m_Commands.empty())
        return -1;
    const int32_t index = BaseRenderer::FlattenToRenderNode(queue, lodFade);
    if (index < 0)
        return -1;
    PagedList& scratch = queue.GetMainThreadScratch();
    CanvasBatchNodeData* data =
        static_cast<CanvasBatchNodeData*>(AllocateRenderNodeScratch(scratch, sizeof(CanvasBatchNodeData)));
    CanvasBatchDrawCommand* commands = static_cast<CanvasBatchDrawCommand*>(
        AllocateRenderNodeScratch(scratch, sizeof(CanvasBatchDrawCommand) * m_Commands.size()));
    RenderNode& node = queue.GetNode(index);
    // The node is already in the queue by now, so its index is still returned. The null data is
    // what makes both callbacks return early.
    if (data == nullptr || commands == nullptr)
    {
        // No node data: the node draws nothing.
        node.m_CustomData = nullptr;
        return index;
    }
    node.m_CustomData = data;
    // The node keeps the draw order's low 16 bits.
    node.m_SortingValue = int16_t(uint16_t(uint32_t(m_UIDrawOrder) & 0xFFFFu));
    node.m_DrawCallback = &DrawCanvasBatchRenderNode;
    node.m_CleanupCallback = &CleanupCanvasBatchRenderNode;
    node.m_BatchDrawCallback = nullptr;
    // One reference for each node: a renderer flattened into two queues holds two more, each
    // dropped by that node's clean-up.
    if (m_VertexBuffer != nullptr)
        m_VertexBuffer->Retain();
    if (m_IndexBuffer != nullptr)
        m_IndexBuffer->Retain();
    data->vertexBuffer = m_VertexBuffer;
    data->indexBuffer = m_IndexBuffer;
    data->vertexStride = m_VertexStride;
    data->vertexDeclaration = m_VertexDeclaration;
    data->commandCount = uint32_t(m_Commands.size());
    data->commands = commands;
    for (size_t i = 0; i < m_Commands.size(); ++i)
    {
        // The copy brings over only the pointer to the properties, so the node's reference has to
        // be added by hand.
        commands[i] = m_Commands[i];
        if (commands[i].properties != nullptr)
            commands[i].properties->Retain();
    }
    return index;
}

void DrawCanvasBatchRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t subMeshIndex)
{
    (void)channels;
    (void)subMeshIndex;
    const CanvasBatchNodeData* data =
        static_cast<const CanvasBatchNodeData*>(queue.GetNode(int32_t(nodeIndex)).m_CustomData);
    // Covers both a node whose scratch allocation failed and a batch without a vertex buffer. The
    // index buffer is optional and is passed on as null.
    if (data == nullptr || data->vertexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    VertexStreamSource stream;
    stream.buffer = data->vertexBuffer->GetBuffer();
    stream.stride = data->vertexStride;
    GfxBuffer* indexBuffer = data->indexBuffer != nullptr ? data->indexBuffer->GetBuffer() : nullptr;
    for (uint32_t i = 0; i < data->commandCount; ++i)
    {
        const CanvasBatchDrawCommand& command = data->commands[i];
        if (command.properties != nullptr)
            device.SetShaderPropertiesShared(*command.properties);
        device.DrawBuffers(indexBuffer, &stream, 1, &command.range, 1, data->vertexDeclaration, 1);
    }
}

// Undoes the Retain calls made while flattening, and must run once the node has been drawn for the
// last time. The scratch memory itself is not freed here; the pointers are cleared so that a
// repeated call releases nothing.
void CleanupCanvasBatchRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    CanvasBatchNodeData* data = static_cast<CanvasBatchNodeData*>(queue.GetNode(int32_t(nodeIndex)).m_CustomData);
    if (data == nullptr)
        return;
    if (data->vertexBuffer != nullptr)
        data->vertexBuffer->Release();
    data->vertexBuffer = nullptr;
    if (data->indexBuffer != nullptr)
        data->indexBuffer->Release();
    data->indexBuffer = nullptr;
    for (uint32_t i = 0; i < data->commandCount; ++i)
    {
        if (data->commands[i].properties != nullptr)
            data->commands[i].properties->Release();
        data->commands[i].properties = nullptr;
    }
}
