#pragma once
// The intermediate renderer of one canvas draw batch: the batch's vertex and index buffers and its
// draw commands, drawn through its render node's single-draw callback. Its node holds references of
// its own, so a node stays drawable after the renderer (or the canvas data) is gone.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Camera/IntermediateRenderer.h"

class CanvasBatchIntermediateRenderer;
class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

// A device buffer shared by counted references; the last one deletes the buffer on the device.
class CanvasBatchBuffer : public ThreadSharedObject<CanvasBatchBuffer>
{
public:
    CanvasBatchBuffer(MemoryLabel label, GfxBuffer* buffer) : ThreadSharedObject(label), m_Buffer(buffer) {}
    ~CanvasBatchBuffer();
    GfxBuffer* GetBuffer() const { return m_Buffer; }

private:
    GfxBuffer* m_Buffer;
};

// The link of a renderer in the list of users of the canvas data it came from.
struct AssetUserNode
{
    AssetUserNode* next = nullptr;
    // The previous node's next pointer (or the list's head); null while unlinked.
    AssetUserNode** previousNext = nullptr;
    CanvasBatchIntermediateRenderer* owner = nullptr;

    bool IsLinked() const { return previousNext != nullptr; }
    void Unlink();
};

// The canvas data's side: the renderers made from it, told when it goes away.
class CanvasAssetUsers
{
public:
    CanvasAssetUsers() = default;
    // Tells every user, as NotifyAssetGone does.
    ~CanvasAssetUsers();
    CanvasAssetUsers(const CanvasAssetUsers&) = delete;
    CanvasAssetUsers& operator=(const CanvasAssetUsers&) = delete;

    // At the front of the list; a node linked elsewhere is unlinked first.
    void Insert(AssetUserNode& node);
    // Every user drops its draw data and leaves the list (the renderers stay in their lists).
    void NotifyAssetGone();
    const AssetUserNode* GetFirst() const { return m_First; }

private:
    AssetUserNode* m_First = nullptr;
};

struct CanvasBatchDrawCommand
{
    DrawBuffersRange range;
    // Counted; null for none.
    ShaderPropertySheet* properties;
};

// What a canvas-batch node points to, in the node queue's scratch.
struct CanvasBatchNodeData
{
    CanvasBatchBuffer* vertexBuffer;
    CanvasBatchBuffer* indexBuffer;
    uint32_t vertexStride;
    VertexDeclaration* vertexDeclaration;
    uint32_t commandCount;
    CanvasBatchDrawCommand* commands;
};

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    // Takes a block from the canvas-batch pool, links the renderer to the canvas data's users and
    // adds it to the camera's list (instance ID 0: the global list). The layer word carries the layer
    // in its low 32 bits and the cast-shadows mode in its high 32 bits. Null (reported) without a
    // pool or a list.
    static CanvasBatchIntermediateRenderer* Create(CanvasAssetUsers* canvasData, CanvasBatchBuffer* vertexBuffer,
                                                   VertexDeclaration* vertexDeclaration, uint32_t vertexStride,
                                                   CanvasBatchBuffer* indexBuffer, const Matrix4x4f& matrix,
                                                   int32_t uiDrawOrder, const AABB& localBounds, int32_t material,
                                                   uint64_t layerAndCastShadows, bool receiveShadows,
                                                   int32_t cameraInstanceID);
    // Appends a command; the property object gains a reference.
    static void AddDrawCommand(CanvasBatchIntermediateRenderer& renderer, const DrawBuffersRange& range,
                               ShaderPropertySheet* properties);

    ~CanvasBatchIntermediateRenderer() override;
    // Blocks go back to the pool they came from.
    static void operator delete(void* block);

    // -1 without commands; otherwise the node with copies of the buffers and commands.
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override;

    // Drops the commands' properties and both buffers and frees the command array; also what the
    // canvas data going away does.
    void ReleaseDrawData();
    CanvasBatchIntermediateRenderer* GetRenderer() { return this; }

    size_t GetCommandCount() const { return m_Commands.size(); }
    int32_t GetUIDrawOrder() const { return m_UIDrawOrder; }
    const AssetUserNode& GetAssetUserNode() const { return m_AssetUser; }
    CanvasBatchBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    CanvasBatchBuffer* GetIndexBuffer() const { return m_IndexBuffer; }

private:
    CanvasBatchIntermediateRenderer();
    static void* operator new(size_t, void* block) { return block; }
    static void operator delete(void* block, void* place) { (void)block, (void)place; }

    AssetUserNode m_AssetUser;
    CanvasBatchBuffer* m_VertexBuffer;
    CanvasBatchBuffer* m_IndexBuffer;
    uint32_t m_VertexStride;
    VertexDeclaration* m_VertexDeclaration;
    int32_t m_UIDrawOrder;
    dynamic_array<CanvasBatchDrawCommand> m_Commands;
};

// The node callbacks: draws each command with its properties; drops the node's references.
void DrawCanvasBatchRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t subMeshIndex);
void CleanupCanvasBatchRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex);
