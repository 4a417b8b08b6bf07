// The flat record a camera draws one renderer from, filled by the renderer's node preparation and
// held in a RenderNodeQueue; with the counted data the nodes of several queues and threads share.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"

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

struct RenderNode
{
    Matrix4x4f m_WorldMatrix;
    AABB m_WorldBounds;
    int32_t m_TransformType = 0;
    uint16_t m_SubMeshStart = 0;
    uint16_t m_SubMeshCount = 0;
    RenderNodeSharedData* m_SharedGeometry = nullptr;
    uint32_t m_Flags = 0;
    int32_t m_Layer = 0;
    int32_t m_MaterialCount = 0;
    RenderNodeMaterial* m_Materials = nullptr;
    void* m_CustomData = nullptr;
    RenderNodeRenderCallback m_RenderCallback = nullptr;
    RenderNodeDrawCallback m_DrawCallback = nullptr;
    RenderNodeCleanupCallback m_CleanupCallback = nullptr;

    ISceneRenderer* m_Renderer = nullptr;
    // Static index in the low half, realtime atlas index in the high half (0xFFFE, 0xFFFF reserved).
    uint32_t m_LightmapIndices = 0xFFFFFFFFu;
    // Renderer type in the low six bits, the mirrored flags in bits 6 and 7.
    uint8_t m_TypeByte = 0;
    uint8_t m_FlagsByte = 0;
    uint8_t m_HasCustomSortValue = 0;
    int16_t m_SortingValue = 0;
    float m_CustomSortValue = 0.0f;
    float m_LODFade = 0.0f;

    // What a renderer's node carries of its shared renderer data (see BaseRenderer).
    Matrix4x4f m_PreviousWorldMatrix;
    AABB m_LocalBounds;
    uint32_t m_SortKey = 0x80008000u;
    // Sorting-group ID in the upper 20 bits, order within the group in the lower 12.
    uint32_t m_SortingGroup = 0xFFFFF000u;
    // A reference the node holds; the two hash words are the sheet's, 0 without one.
    ShaderPropertySheet* m_CustomProperties = nullptr;
    uint32_t m_CustomPropertiesHash = 0;
    uint32_t m_InstancingPropertiesHash = 0;
    float m_LightmapST[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    float m_DynamicLightmapST[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    int32_t m_LastLightProbeCell = -1;
    // The renderer's flags word (type, shadow, probe and visibility bits).
    uint32_t m_RendererFlags = 0;
    int32_t m_BatchGroupKey = 0;
    uint16_t m_LightProbeProxyVolumeIndex = 0xFFFF;
    uint16_t m_ReflectionProbeIndex = 0xFFFF;
    float m_ProbeWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_ProbeCellIndex = 0;
    // Drawn through only when a caller asks for it (special passes); batched runs go to the batch
    // method, and nodes batch only with equal draw and batch methods and batching keys.
    RenderNodeDrawCallback m_AlternativeDrawCallback = nullptr;
    RenderNodeBatchDrawCallback m_BatchDrawCallback = nullptr;
    // Bit 0 of the first word: may be batched; bit 1: may be instanced; bit 2: procedural instancing.
    uint32_t m_BatchingKey[2] = {0, 0};
    // 0 for renderers that are not components.
    int32_t m_InstanceID = 0;

    uint32_t GetRendererType() const { return m_TypeByte & kRenderNodeRendererTypeMask; }
};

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
