// The flat record a camera draws one renderer from, filled by the renderer's node preparation and
// held in a RenderNodeQueue; with the counted data the nodes of several queues and threads share.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class Material;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class RenderNodeQueue;
class ISceneRenderer;

// Geometry and material data that render nodes reference from any thread. The count is atomic
// and the last release destroys the object through its virtual destructor and frees it under its
// label, so derived types must keep this as their first (and only) base.
class RenderNodeSharedData : public ThreadSharedObject<RenderNodeSharedData>
{
public:
    explicit RenderNodeSharedData(MemoryLabel label) : ThreadSharedObject<RenderNodeSharedData>(label) {}
    virtual ~RenderNodeSharedData() = default;
};

struct RenderNodeMaterial
{
    RenderNodeSharedData* m_SharedMaterialData = nullptr;
    Material* m_Material = nullptr;
    Shader* m_Shader = nullptr;
    // The material's built data with a reference the node holds; the material's own queue, -1
    // when it has none or the slot is empty.
    SharedMaterialData* m_MaterialData = nullptr;
    int32_t m_CustomRenderQueue = -1;
};

typedef void (*RenderNodeRenderCallback)(const RenderNodeQueue& queue, uint32_t nodeIndex, void* context);
struct RenderNodeRun;

// How the render-node batcher draws a node: alone with the applied pass's vertex-input channels,
// or a run of nodes through the first node's batch method.
typedef void (*RenderNodeDrawCallback)(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels,
                                       int32_t subMeshIndex);
typedef void (*RenderNodeBatchDrawCallback)(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, uint32_t nodeIndex);

enum RenderNodeTypeBits : uint8_t
{
    kRenderNodeRendererTypeMask = 0x3F,
    kRenderNodeMirroredMask = 0xC0,
};

// The fields are ordered by the loops that read them, so that each loop touches as few cache lines
// of a node as it can: first what drawing a node and the forward walk read (the world matrix, the
// draw methods and the batching and state words), then what building the object lists, the draw
// orders' keys and the depth items read (materials, flags, sub-meshes, sort words, bounds), then the
// fields only some passes or set-ups read. The offsets are pinned below; a field added or moved
// belongs with the loops that read it.
struct RenderNode
{
    // Drawing and the forward walk.
    Matrix4x4f m_WorldMatrix;
    void* m_CustomData = nullptr;
    RenderNodeDrawCallback m_DrawCallback = nullptr;
    // Batched runs go to the batch method, and nodes batch only with equal draw and batch methods
    // and batching keys.
    RenderNodeBatchDrawCallback m_BatchDrawCallback = nullptr;
    // A reference the node holds; the two hash words are the sheet's, 0 without one.
    ShaderPropertySheet* m_CustomProperties = nullptr;
    // Bit 0 of the first word: may be batched; bit 1: may be instanced; bit 2: procedural instancing.
    uint32_t m_BatchingKey[2] = {0, 0};
    int32_t m_TransformType = 0;
    float m_LODFade = 0.0f;
    uint32_t m_InstancingPropertiesHash = 0;
    uint32_t m_CustomPropertiesHash = 0;
    RenderNodeCleanupCallback m_CleanupCallback = nullptr;

    // The object lists, the draw orders' keys and the depth items (the walk reads the first words).
    RenderNodeMaterial* m_Materials = nullptr;
    int32_t m_MaterialCount = 0;
    // The renderer's flags word (type, shadow, probe and visibility bits).
    uint32_t m_RendererFlags = 0;
    // Static index in the low half, realtime atlas index in the high half (0xFFFE, 0xFFFF reserved).
    uint32_t m_LightmapIndices = 0xFFFFFFFFu;
    uint16_t m_SubMeshStart = 0;
    uint16_t m_SubMeshCount = 0;
    int32_t m_BatchGroupKey = 0;
    uint32_t m_SortKey = 0x80008000u;
    // Sorting-group ID in the upper 20 bits, order within the group in the lower 12.
    uint32_t m_SortingGroup = 0xFFFFF000u;
    float m_CustomSortValue = 0.0f;
    AABB m_WorldBounds;
    RenderNodeSharedData* m_SharedGeometry = nullptr;
    int32_t m_Layer = 0;
    uint32_t m_Flags = 0;

    // Lightmaps and probes.
    float m_LightmapST[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    float m_DynamicLightmapST[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    uint16_t m_LightProbeProxyVolumeIndex = 0xFFFF;
    uint16_t m_ReflectionProbeIndex = 0xFFFF;
    int32_t m_ProbeCellIndex = 0;
    float m_ProbeWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_LastLightProbeCell = -1;
    // 0 for renderers that are not components.
    int32_t m_InstanceID = 0;

    ISceneRenderer* m_Renderer = nullptr;
    RenderNodeRenderCallback m_RenderCallback = nullptr;
    // Drawn through only when a caller asks for it (special passes).
    RenderNodeDrawCallback m_AlternativeDrawCallback = nullptr;
    // Renderer type in the low six bits, the mirrored flags in bits 6 and 7.
    uint8_t m_TypeByte = 0;
    uint8_t m_FlagsByte = 0;
    uint8_t m_HasCustomSortValue = 0;
    int16_t m_SortingValue = 0;

    // What a renderer's node carries of its shared renderer data (see BaseRenderer), for motion
    // vectors and per-object light tests.
    Matrix4x4f m_PreviousWorldMatrix;
    AABB m_LocalBounds;

    uint32_t GetRendererType() const { return m_TypeByte & kRenderNodeRendererTypeMask; }
};

// The bytes of a node that the hottest loops read, for the prefetches that run ahead of them: the
// forward walk and drawing read the first range (from the world matrix to the sub-mesh words), the
// object lists and the depth items the second (from the property hash to the world bounds); the walk
// reads up to the end of the third for lightmapped nodes and with reflection probes.
constexpr size_t kRenderNodeDrawBytesBegin = 0;
constexpr size_t kRenderNodeDrawBytesEnd = offsetof(RenderNode, m_SubMeshCount) + sizeof(uint16_t);
constexpr size_t kRenderNodeListBytesBegin = offsetof(RenderNode, m_CustomPropertiesHash);
constexpr size_t kRenderNodeListBytesEnd = offsetof(RenderNode, m_WorldBounds) + sizeof(AABB);
constexpr size_t kRenderNodeBakedBytesBegin = offsetof(RenderNode, m_LightmapST);
constexpr size_t kRenderNodeBakedBytesEnd = offsetof(RenderNode, m_ReflectionProbeIndex) + sizeof(uint16_t);
// The two ranges stay compact, and the node keeps no holes but the three bytes among the small words
// (389 bytes of fields): a field added out of its group, or into a hole, shows here.
static_assert(kRenderNodeDrawBytesEnd <= 160 && kRenderNodeListBytesEnd - kRenderNodeListBytesBegin <= 80);
static_assert(offsetof(RenderNode, m_PreviousWorldMatrix) == 304 && sizeof(RenderNode) == 392);

// A node outside every light-probe cell: no cell, no weights.
inline void ClearRenderNodeLightProbeCell(RenderNode& node)
{
    node.m_ProbeCellIndex = -1;
    for (float& weight : node.m_ProbeWeights)
        weight = 0.0f;
}

// Fetches the lines that hold bytes [begin, end) of a node.
inline void PrefetchRenderNodeBytes(const RenderNode& node, size_t begin, size_t end)
{
    const uintptr_t base = reinterpret_cast<uintptr_t>(&node);
    for (uintptr_t line = (base + begin) & ~uintptr_t(63); line < base + end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Copies a node into raw storage (a queue's slot) and returns it there. In two parts: the compiler
// copies a record of this size in one string move, which costs about twice the vector moves it uses
// for parts of up to 256 bytes, and extraction copies one node per visible renderer.
inline RenderNode* CopyRenderNodeTo(void* slot, const RenderNode& node)
{
    constexpr size_t kFirstPart = 256;
    static_assert(sizeof(RenderNode) > kFirstPart && sizeof(RenderNode) - kFirstPart <= kFirstPart);
    std::memcpy(slot, &node, kFirstPart);
    std::memcpy(static_cast<char*>(slot) + kFirstPart, reinterpret_cast<const char*>(&node) + kFirstPart,
                sizeof(RenderNode) - kFirstPart);
    return std::launder(static_cast<RenderNode*>(slot));
}
