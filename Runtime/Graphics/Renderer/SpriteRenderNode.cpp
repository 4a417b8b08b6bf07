// Sprite render nodes: preparation, drawing alone and in dynamic batches, clean-up.
#include "Runtime/Graphics/Renderer/SpriteRenderNode.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Math/SpriteVertexTransform.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/RenderNodeInstancing.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/SpriteVertexRoutines.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
const DeviceStencilState* s_MaskStates[3] = {nullptr, nullptr, nullptr};

const uint32_t kNormalBit = 1u << kShaderChannelNormal;
const uint32_t kTangentBit = 1u << kShaderChannelTangent;

// A tangent needs the normal too: the copy kernels write both or neither.
uint32_t DrawLayoutMask(uint32_t requested)
{
    if (requested & kTangentBit)
        return requested | kNormalBit;
    return requested;
}

bool HasSpriteLayout(const VertexData& vertices)
{
    const VertexChannel& position = vertices.GetChannel(kShaderChannelVertex);
    const VertexChannel& uv = vertices.GetChannel(kShaderChannelTexCoord0);
    const uint32_t sprite = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    return vertices.GetChannelMask() == sprite && position.stream == 0 && uv.stream == 0 && position.offset == 0 &&
           position.dimension == 3 && position.format == kVertexFormatFloat32 && uv.offset == 12 && uv.dimension == 2 &&
           uv.format == kVertexFormatFloat32 && vertices.GetStream(0).stride == kSpriteVertexStride &&
           vertices.GetDataPtr() != nullptr;
}

const SpriteRenderNodeData& DataOf(const RenderNode& node)
{
    return *static_cast<const SpriteRenderNodeData*>(node.m_CustomData);
}

Matrix4x4f FlippedMatrix(const Matrix4x4f& world, const SpriteRenderNodeData& data)
{
    if (!data.flipX && !data.flipY)
        return world;
    Matrix4x4f flip = Matrix4x4f::identity;
    flip.SetScale(Vector3f(data.flipX ? -1.0f : 1.0f, data.flipY ? -1.0f : 1.0f, 1.0f));
    return world * flip;
}

void SetMaskState(GfxDevice& device, int32_t maskInteraction)
{
    if (maskInteraction > 0 && maskInteraction < 3 && s_MaskStates[maskInteraction] != nullptr)
        device.SetStencilState(s_MaskStates[maskInteraction], 0);
}

// The stencil state along one list of nodes: a masked node's state would otherwise stay set for the
// unmasked nodes drawn after it in the same list (the pass set the state only once, before the list).
class ListMaskState
{
public:
    // Before drawing nodes of this mask interaction whose draw sets a masked state itself.
    void Before(GfxDevice& device, int32_t maskInteraction)
    {
        if (maskInteraction != 0)
        {
            m_Masked = true;
            return;
        }
        if (m_Masked && s_MaskStates[0] != nullptr)
            device.SetStencilState(s_MaskStates[0], 0);
        m_Masked = false;
    }
    // Sets the state of the mask interaction (none for 0 outside a masked stretch).
    void Set(GfxDevice& device, int32_t maskInteraction)
    {
        Before(device, maskInteraction);
        SetMaskState(device, maskInteraction);
    }

private:
    bool m_Masked = false;
};

SpriteBatchCandidate CandidateOf(const SpriteRenderNodeData& data)
{
    return {data.vertexCount, data.indexBytes, data.presentChannels, data.maskInteraction, data.spriteLayout != 0};
}

// CanStartSpriteBatch with the number of requested channels counted once for a list.
inline bool CanStartSpriteBatchWith(const SpriteBatchCandidate& node, uint32_t requestedChannelCount)
{
    return node.batchableLayout && node.vertexCount <= kSpriteBatchMaxNodeVertices && node.indexBytes != 0 &&
           node.indexBytes < kSpriteBatchMaxNodeIndexBytes &&
           node.vertexCount * requestedChannelCount <= kSpriteBatchMaxVertexChannelProduct;
}

inline uint32_t CountChannels(uint32_t channels)
{
    return uint32_t(__builtin_popcount(channels));
}

// Whether nodes join the batch of a head, with what depends on the head and the requested channels
// worked out once per batch. A node that could not start a batch cannot join one either (a
// 301-vertex sprite is always drawn alone); the channel product folds into the node's vertex limit
// (for whole numbers, vertexCount * channels <= 900 exactly when vertexCount <= 900 / channels).
class SpriteJoinRule
{
public:
    SpriteJoinRule(const SpriteBatchCandidate& head, uint32_t requested)
        : m_MaxNodeVertices(NodeVertexLimit(CountChannels(requested))), m_Requested(requested),
          m_Present(head.presentChannels & requested), m_MaskInteraction(head.maskInteraction)
    {
    }
    // The node with the batch's totals so far.
    __attribute__((always_inline)) bool Allows(const SpriteBatchCandidate& node, uint32_t vertices,
                                               uint32_t indices) const
    {
        return AllowsNode(node) && TotalsAllow(vertices + node.vertexCount, indices + node.indexBytes / 2);
    }
    // The node itself, whatever the totals.
    __attribute__((always_inline)) bool AllowsNode(const SpriteBatchCandidate& node) const
    {
        return node.batchableLayout && node.vertexCount <= m_MaxNodeVertices && node.indexBytes != 0 &&
               node.indexBytes < kSpriteBatchMaxNodeIndexBytes && node.maskInteraction == m_MaskInteraction &&
               (node.presentChannels & m_Requested) == m_Present;
    }
    // The totals with the node in.
    static bool TotalsAllow(uint32_t vertices, uint32_t indices)
    {
        return vertices < kSpriteBatchVertexLimit && indices <= kSpriteBatchMaxIndices;
    }

private:
    static uint32_t NodeVertexLimit(uint32_t channelCount)
    {
        const uint32_t byProduct = channelCount != 0 ? kSpriteBatchMaxVertexChannelProduct / channelCount
                                                     : uint32_t(kSpriteBatchMaxNodeVertices);
        return byProduct < kSpriteBatchMaxNodeVertices ? byProduct : uint32_t(kSpriteBatchMaxNodeVertices);
    }

    uint32_t m_MaxNodeVertices;
    uint32_t m_Requested;
    uint32_t m_Present;
    int32_t m_MaskInteraction;
};

bool IsLinearColorSpace()
{
    return TextureHookActiveColorSpace() == 1;
}

typedef void (*SpriteVertexKernel)(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix, uint8_t* out,
                                   uint32_t packedColor);
SpriteVertexKernel KernelFor(uint32_t requested)
{
    const uint32_t mask = DrawLayoutMask(requested);
    if (mask & kTangentBit)
        return &TransformSpriteVerticesNormalTangent;
    return (mask & kNormalBit) ? &TransformSpriteVerticesNormal : &TransformSpriteVertices;
}

// A node's indices offset by its first vertex in the chunk, four at a time. From four on, the last
// four are written from the end, over some already written (with the same values): a quad's six
// take two writes (tested first, as most sprites are quads). Fewer than four go two, then one.
__attribute__((always_inline)) inline void WriteOffsetIndices(const uint8_t* source, uint32_t count, uint32_t base,
                                                              uint16_t* out)
{
    const __m128i offset = _mm_set1_epi16(int16_t(base));
    auto writeFour = [&](uint32_t at) __attribute__((always_inline))
    {
        const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + size_t(at) * 2));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_add_epi16(four, offset));
    };
    if (count == 6)
    {
        writeFour(0);
        writeFour(2);
        return;
    }
    if (count >= 4)
    {
        // The loop leaves four to seven, which the two writes after it cover.
        uint32_t i = 0;
        for (; i + 8 <= count; i += 4)
            writeFour(i);
        writeFour(i);
        writeFour(count - 4);
        return;
    }
    uint32_t i = 0;
    if (count >= 2)
    {
        int32_t two;
        std::memcpy(&two, source, 4);
        two = _mm_cvtsi128_si32(_mm_add_epi16(_mm_cvtsi32_si128(two), offset));
        std::memcpy(out, &two, 4);
        i = 2;
    }
    if (i < count)
    {
        uint16_t index;
        std::memcpy(&index, source + size_t(i) * 2, 2);
        out[i] = uint16_t(index + base);
    }
}

// One node's vertices through the kernel and its indices offset by baseVertex; the layout is known
// to be a sprite's.
void WriteSpriteGeometry(const SharedGeometry& geometry, const Matrix4x4f& matrix, SpriteVertexKernel kernel,
                         uint32_t packedColor, uint8_t* vertices, uint16_t* indices, uint32_t baseVertex)
{
    const VertexData& source = geometry.m_VertexData;
    const uint8_t* begin = source.GetDataPtr();
    kernel(begin, begin + size_t(source.GetVertexCount()) * kSpriteVertexStride, matrix, vertices, packedColor);
    WriteOffsetIndices(geometry.m_IndexBuffer.data(), uint32_t(geometry.m_IndexBuffer.size() / 2), baseVertex, indices);
}

// Tints packed with the last one remembered: the sprites of a run mostly share one. It starts from
// white already packed, so that no tint is ever "not remembered yet" (one test less per node).
class TintPacker
{
public:
    explicit TintPacker(bool linear)
        : m_Linear(linear), m_Packed(SpriteColorToVertexColor(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), linear))
    {
        const ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
        m_Last = BitsOf(white);
    }
    __attribute__((always_inline)) uint32_t Pack(const ColorRGBA& color)
    {
        if (!Matches(color))
        {
            m_Last = BitsOf(color);
            m_Packed = SpriteColorToVertexColor(color, m_Linear);
        }
        return m_Packed;
    }
    // Whether the tint is the one remembered, compared bit for bit (the packing depends on nothing
    // else); its packing is then Packed().
    __attribute__((always_inline)) bool Matches(const ColorRGBA& color) const
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(BitsOf(color), m_Last)) == 0xFFFF;
    }
    uint32_t Packed() const { return m_Packed; }

private:
    static __m128i BitsOf(const ColorRGBA& color)
    {
        static_assert(sizeof(ColorRGBA) == 16, "a tint is four floats");
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&color));
    }

    bool m_Linear;
    uint32_t m_Packed;
    __m128i m_Last;
};

__attribute__((always_inline)) inline void Prefetch(const void* address)
{
    __builtin_prefetch(address, 0, 3);
}

// The batch starting at first: its end (exclusive) and totals, the nodes' candidates taken through
// candidateAt. The head must be able to start a batch.
template <typename CandidateAt>
__attribute__((always_inline)) inline int ScanSpriteBatch(CandidateAt candidateAt, int count, int first,
                                                          uint32_t requested, uint32_t& vertices, uint32_t& indices)
{
    const SpriteBatchCandidate head = candidateAt(first);
    const SpriteJoinRule rule(head, requested);
    vertices = head.vertexCount;
    indices = head.indexBytes / 2;
    int end = first + 1;
    for (; end < count; ++end)
    {
        const SpriteBatchCandidate node = candidateAt(end);
        if (!rule.Allows(node, vertices, indices))
            break;
        vertices += node.vertexCount;
        indices += node.indexBytes / 2;
    }
    return end;
}

// How many items ahead the batch loop starts loading a node's vertices and indices (scattered over
// the geometries; the nodes and their records are read in order, which the processor sees itself).
enum
{
    kPrefetchVerticesAhead = 4,
};

// The sprite record of a run's item; null for a node without sprite data.
__attribute__((always_inline)) inline const SpriteRenderNodeData* RecordOf(const RenderNode* nodes,
                                                                           const RenderNodeRunItem& item)
{
    return static_cast<const SpriteRenderNodeData*>(nodes[item.node].m_CustomData);
}

__attribute__((always_inline)) inline const SpriteRenderNodeData* RecordAt(const RenderNode* nodes,
                                                                           const RenderNodeRunItem* items, int i)
{
    return RecordOf(nodes, items[i]);
}

// Always inlined: as a call of its own the compiler finds it has no effect and drops it.
__attribute__((always_inline)) inline void PrefetchSpriteRecord(const SpriteRenderNodeData* record)
{
    if (record != nullptr)
    {
        Prefetch(record->vertices);
        Prefetch(record->vertices + size_t(record->vertexCount) * kSpriteVertexStride - 1);
        Prefetch(record->indices);
    }
}

// The end (exclusive) and totals of the batch whose head is the item first.
int FindSpriteBatchEndIn(const RenderNode* nodes, const RenderNodeRunItem* items, int count, int first,
                         uint32_t requested, uint32_t& vertices, uint32_t& indices)
{
    auto candidateAt = [&](int i)
    {
        const SpriteRenderNodeData* data = RecordAt(nodes, items, i);
        return data != nullptr ? CandidateOf(*data) : SpriteBatchCandidate{};
    };
    return ScanSpriteBatch(candidateAt, count, first, requested, vertices, indices);
}

// Where a batch is written and how far it may grow.
struct SpriteBatchTarget
{
    uint8_t* vertices;
    uint16_t* indices;
    uint32_t maxVertices;
    uint32_t maxIndices;
};

// A batch as written: its end in the run (exclusive; -1 when a joining node did not fit the target)
// and its totals.
struct SpriteBatchWritten
{
    int end;
    uint32_t vertices;
    uint32_t indices;
};

// The bytes of a drawn vertex in each layout.
constexpr uint32_t DrawStrideOf(SpriteVertexLayout layout)
{
    return layout == kSpriteVertexNormalTangent ? 52 : layout == kSpriteVertexNormal ? 36 : 24;
}

SpriteVertexLayout DrawLayoutOf(uint32_t requested)
{
    const uint32_t mask = DrawLayoutMask(requested);
    if (mask & kTangentBit)
        return kSpriteVertexNormalTangent;
    return (mask & kNormalBit) ? kSpriteVertexNormal : kSpriteVertexPosition;
}

// What decides a node's place in a batch and its tint, as bits: its tint, vertex and index counts,
// channels and mask interaction (the 32 bytes from the tint on). A node whose key equals that of a
// node that passed the join rule passes it too if it has a sprite's layout (not part of the key).
struct SpriteNodeKey
{
    __m128i tint;
    __m128i counts;

    __attribute__((always_inline)) static SpriteNodeKey Of(const SpriteRenderNodeData& data)
    {
        static_assert(offsetof(SpriteRenderNodeData, vertexCount) == offsetof(SpriteRenderNodeData, color) + 16 &&
                          offsetof(SpriteRenderNodeData, indexBytes) == offsetof(SpriteRenderNodeData, color) + 20 &&
                          offsetof(SpriteRenderNodeData, presentChannels) ==
                              offsetof(SpriteRenderNodeData, color) + 24 &&
                          offsetof(SpriteRenderNodeData, maskInteraction) == offsetof(SpriteRenderNodeData, color) + 28,
                      "the key's fields follow the tint without a gap");
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&data.color);
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16))};
    }
    __attribute__((always_inline)) bool Equals(const SpriteNodeKey& other) const
    {
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(tint, other.tint), _mm_cmpeq_epi32(counts, other.counts));
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
    SpriteNodeKey Flipped() const
    {
        const __m128i ones = _mm_set1_epi32(-1);
        return {_mm_xor_si128(tint, ones), _mm_xor_si128(counts, ones)};
    }
};

// One node's vertices and indices at the batch's totals so far. What is read of the record is
// read before anything is written (the written bytes may alias it, so later reads would be made
// again).
template <SpriteVertexLayout kLayout>
__attribute__((always_inline)) inline void
WriteSpriteBatchNode(const SpriteRenderNodeData& data, const Matrix4x4f& matrix, uint32_t color,
                     const SpriteBatchTarget& target, uint32_t vertices, uint32_t indices)
{
    const uint8_t* source = data.vertices;
    const uint8_t* sourceIndices = data.indices;
    const uint32_t vertexCount = data.vertexCount;
    const uint32_t indexCount = data.indexBytes / 2;
    uint8_t* out = target.vertices + size_t(vertices) * DrawStrideOf(kLayout);
    // The kernel inlined: a call per node costs about as much as a quad's four vertices. A quad's
    // count is known here, so its four are written without a loop.
    if (vertexCount == 4)
        TransformSpriteVerticesInline<kLayout>(source, source + 4 * kSpriteVertexStride, matrix, out, color);
    else
        TransformSpriteVerticesInline<kLayout>(source, source + size_t(vertexCount) * kSpriteVertexStride, matrix, out,
                                               color);
    WriteOffsetIndices(sourceIndices, indexCount, vertices, target.indices + indices);
}

// A run of quads (four vertices, six indices, no flips) with the key of the quad written last, from
// item on while they fit the rooms: each one's vertices and indices written at the totals, which grow
// with it. Stops at the first item that is not such a quad, or that does not fit, leaving it to the
// general loop; returns that item.
template <SpriteVertexLayout kLayout>
__attribute__((always_inline)) inline const RenderNodeRunItem*
WriteSameKeyQuads(const RenderNode* nodes, const RenderNodeRunItem* item, const RenderNodeRunItem* end,
                  const RenderNodeRunItem* prefetchEnd, const SpriteNodeKey& key, uint32_t color,
                  const SpriteBatchTarget& target, uint32_t vertexRoom, uint32_t indexRoom, uint32_t& vertices,
                  uint32_t& indices)
{
    const uint32_t quadsByVertices = (vertexRoom - vertices) / 4;
    const uint32_t quadsByIndices = (indexRoom - indices) / 6;
    uint32_t quadsLeft = std::min(quadsByVertices, quadsByIndices);
    uint8_t* out = target.vertices + size_t(vertices) * DrawStrideOf(kLayout);
    uint16_t* outIndices = target.indices + indices;
    __m128i offset = _mm_set1_epi16(int16_t(vertices));
    const __m128i four = _mm_set1_epi16(4);
    const RenderNodeRunItem* const first = item;
    for (; item != end && quadsLeft != 0; ++item, --quadsLeft)
    {
        if (item < prefetchEnd)
            PrefetchSpriteRecord(RecordOf(nodes, item[kPrefetchVerticesAhead]));
        const RenderNode& node = nodes[item->node];
        const SpriteRenderNodeData* data = static_cast<const SpriteRenderNodeData*>(node.m_CustomData);
        if (data == nullptr || !SpriteNodeKey::Of(*data).Equals(key) || data->spriteLayout == 0 ||
            (data->flipX | data->flipY) != 0)
            break;
        // Everything read of the record is read before the writes (which may alias it).
        const uint8_t* source = data->vertices;
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data->indices));
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data->indices + 4));
        out = TransformSpriteVerticesInline<kLayout>(source, source + 4 * kSpriteVertexStride, node.m_WorldMatrix,
                                                     out, color);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outIndices), _mm_add_epi16(low, offset));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outIndices + 2), _mm_add_epi16(high, offset));
        outIndices += 6;
        offset = _mm_add_epi16(offset, four);
    }
    const uint32_t quads = uint32_t(item - first);
    vertices += 4 * quads;
    indices += 6 * quads;
    return item;
}

// Writes the batch whose head is the item first into the target: the head and the items after it
// that join it, straight from their nodes and sprite records. What the loop keeps is all local (the
// written bytes may alias anything reached through a pointer or a reference).
template <SpriteVertexLayout kLayout>
SpriteBatchWritten WriteSpriteBatch(const RenderNode* nodes, const RenderNodeRunItem* items, int first, int count,
                                    const SpriteBatchCandidate head, uint32_t requested, TintPacker& tintsOfRun,
                                    const SpriteBatchTarget target)
{
    // The head passes the rule itself (it can start a batch, and alone it is within the totals), so
    // it goes through the loop as the others do.
    const SpriteJoinRule rule(head, requested);
    const uint32_t vertexRoom = std::min(uint32_t(kSpriteBatchVertexLimit - 1), target.maxVertices);
    const uint32_t indexRoom = std::min(uint32_t(kSpriteBatchMaxIndices), target.maxIndices);
    TintPacker tints = tintsOfRun;
    // The write positions follow from the totals: fewer values for the loop to carry.
    uint32_t vertices = 0, indices = 0;
    const RenderNodeRunItem* item = items + first;
    const RenderNodeRunItem* const end = items + count;
    // Items before this one have an item kPrefetchVerticesAhead on to load.
    const RenderNodeRunItem* const prefetchEnd =
        count - first > kPrefetchVerticesAhead ? end - kPrefetchVerticesAhead : item;
    // The key of the last node that passed the rule, whose tint is then the one remembered; at first
    // one that no node has (every bit of the head's flipped), so that the head is tested in full.
    SpriteNodeKey key = SpriteNodeKey::Of(*RecordOf(nodes, items[first])).Flipped();
    enum Stop
    {
        kStopEnd,       // the run's end, or a node that does not join
        kStopNoRoom,    // a joining node past the target
        kStopOtherTint, // a node to write with a new tint or flipped
    };
    for (;;)
    {
        // Nodes with the tint remembered and no flips: the loop makes no call, so what it keeps
        // stays in registers (a call would take every vector register and most others).
        Stop stop = kStopEnd;
        while (item != end)
        {
            if (item < prefetchEnd)
                PrefetchSpriteRecord(RecordOf(nodes, item[kPrefetchVerticesAhead]));
            const RenderNode& node = nodes[item->node];
            const SpriteRenderNodeData* data = static_cast<const SpriteRenderNodeData*>(node.m_CustomData);
            if (data == nullptr)
                break;
            const SpriteNodeKey nodeKey = SpriteNodeKey::Of(*data);
            if (!nodeKey.Equals(key))
            {
                if (!rule.AllowsNode(CandidateOf(*data)))
                    break;
                key = nodeKey;
                if (!tints.Matches(data->color))
                {
                    stop = kStopOtherTint;
                    break;
                }
            }
            else if (data->spriteLayout == 0)
                break;
            // Within both rooms a node fits the batch and the target; past either, which one was
            // passed decides between ending the batch and abandoning the target.
            const uint32_t vertexCount = data->vertexCount;
            const uint32_t indexCount = data->indexBytes / 2;
            if (vertices + vertexCount > vertexRoom || indices + indexCount > indexRoom)
            {
                if (SpriteJoinRule::TotalsAllow(vertices + vertexCount, indices + indexCount))
                    stop = kStopNoRoom;
                break;
            }
            if (data->flipX | data->flipY)
            {
                stop = kStopOtherTint;
                break;
            }
            WriteSpriteBatchNode<kLayout>(*data, node.m_WorldMatrix, tints.Packed(), target, vertices, indices);
            vertices += vertexCount;
            indices += indexCount;
            ++item;
            // Most sprites are quads, and most of a run's nodes share their key: those after a quad
            // go through the loop for them, which needs none of the tests above.
            if (vertexCount == 4 && indexCount == 6)
                item = WriteSameKeyQuads<kLayout>(nodes, item, end, prefetchEnd, key, tints.Packed(), target,
                                                  vertexRoom, indexRoom, vertices, indices);
        }
        if (stop == kStopNoRoom)
            return {-1, vertices, indices};
        if (stop == kStopEnd)
            break;
        // The node that stopped the loop joins: if it fits (a new tint stops it before the test),
        // with its tint packed and its matrix flipped.
        const RenderNode& node = nodes[item->node];
        const SpriteRenderNodeData& data = *static_cast<const SpriteRenderNodeData*>(node.m_CustomData);
        if (vertices + data.vertexCount > vertexRoom || indices + data.indexBytes / 2 > indexRoom)
        {
            if (SpriteJoinRule::TotalsAllow(vertices + data.vertexCount, indices + data.indexBytes / 2))
                return {-1, vertices, indices};
            break;
        }
        const uint32_t color = tints.Pack(data.color);
        WriteSpriteBatchNode<kLayout>(data, FlippedMatrix(node.m_WorldMatrix, data), color, target, vertices, indices);
        vertices += data.vertexCount;
        indices += data.indexBytes / 2;
        ++item;
    }
    tintsOfRun = tints;
    return {int(item - items), vertices, indices};
}

typedef SpriteBatchWritten (*SpriteBatchWriter)(const RenderNode* nodes, const RenderNodeRunItem* items, int first,
                                                int count, const SpriteBatchCandidate head, uint32_t requested,
                                                TintPacker& tintsOfRun, const SpriteBatchTarget target);
SpriteBatchWriter BatchWriterFor(uint32_t requested)
{
    switch (DrawLayoutOf(requested))
    {
    case kSpriteVertexNormalTangent:
        return &WriteSpriteBatch<kSpriteVertexNormalTangent>;
    case kSpriteVertexNormal:
        return &WriteSpriteBatch<kSpriteVertexNormal>;
    default:
        return &WriteSpriteBatch<kSpriteVertexPosition>;
    }
}

// Batches of up to this many items are measured before their chunk is taken.
const int kSpriteBatchMeasuredItems = 64;

// What a longer batch reserves before its nodes are read: every index it can hold and, as a batch's
// nodes use each of their vertices, as many vertices as indices; never more than its items left can
// have. A batch with more vertices (some that no index uses) is written again at its exact size.
void ReserveSpriteBatch(int itemsLeft, uint32_t& vertices, uint32_t& indices)
{
    const uint64_t most = uint64_t(itemsLeft) * kSpriteBatchMaxNodeVertices;
    vertices = most < kSpriteBatchMaxIndices ? uint32_t(most) : uint32_t(kSpriteBatchMaxIndices);
    const uint64_t mostIndices = uint64_t(itemsLeft) * (kSpriteBatchMaxNodeIndexBytes / 2);
    indices = mostIndices < kSpriteBatchMaxIndices ? uint32_t(mostIndices) : uint32_t(kSpriteBatchMaxIndices);
}

uint32_t DrawChannelsOf(const ChannelLayout& layout)
{
    uint32_t channels = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (layout.channels[c].dimension != 0)
            channels |= 1u << c;
    return channels;
}

// One node of an instanced run: its view and what its view's mesh points at.
struct InstancedSpriteNode
{
    SpriteNodeGeometry geometry;
    RenderNodeMesh mesh;
};

// The whole list through the device's instanced path, drawn from the nodes' device buffers with the
// tint and flips as per-instance values. Nodes share a draw while they draw the same buffers; each
// stretch of one mask interaction is drawn with its stencil state.
void DrawSpriteRunInstanced(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeRun& run,
                            uint32_t requested)
{
    thread_local std::vector<RenderNodeView> views;
    thread_local std::vector<InstancedSpriteNode> described;
    thread_local std::vector<RenderNodeRunItem> items;
    thread_local std::vector<int32_t> masks;
    const size_t count = size_t(run.count);
    views.assign(count, RenderNodeView());
    described.resize(count);
    items.resize(count);
    masks.resize(count);
    uint32_t drawKey = 0;
    const MeshBuffers* lastBuffers = nullptr;
    const SharedGeometry* lastGeometry = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.items[i].node);
        // A sprite has one sub-mesh: the view's only one.
        items[i] = RenderNodeRunItem{int32_t(i), 0};
        RenderNodeView& view = views[i];
        view.world = node.m_WorldMatrix;
        view.transformType = node.m_TransformType;
        view.customProperties = node.m_CustomProperties;
        view.lodFade = node.m_LODFade;
        view.propertyKey = node.m_InstancingPropertiesHash;
        const SpriteRenderNodeData* data = static_cast<const SpriteRenderNodeData*>(node.m_CustomData);
        const MeshBuffers* buffers = data != nullptr ? data->buffers : nullptr;
        const SharedGeometry* geometry = data != nullptr ? data->geometry : nullptr;
        if (i == 0 || buffers != lastBuffers || geometry != lastGeometry)
            ++drawKey;
        lastBuffers = buffers;
        lastGeometry = geometry;
        view.drawKey = drawKey;
        masks[i] = data != nullptr ? data->maskInteraction : 0;
        if (data == nullptr)
            continue;
        // The tint as given: the shader's per-instance colour (vertex colours are the other path's).
        view.spriteColor = Vector4f(data->color.r, data->color.g, data->color.b, data->color.a);
        view.spriteFlipX = data->flipX != 0;
        view.spriteFlipY = data->flipY != 0;
        InstancedSpriteNode& entry = described[i];
        if (!DescribeSpriteNodeGeometry(*data, requested, entry.geometry))
            continue;
        RenderNodeMesh& mesh = entry.mesh;
        mesh = RenderNodeMesh();
        mesh.vertices = &geometry->m_VertexData;
        mesh.subMeshes = &entry.geometry.range;
        mesh.subMeshCount = 1;
        mesh.indexBuffer = entry.geometry.buffers.indexBuffer;
        mesh.streams = entry.geometry.buffers.streams;
        mesh.streamCount = entry.geometry.buffers.streamCount;
        mesh.declaration = entry.geometry.buffers.declaration;
        view.mesh = &mesh;
    }
    ListMaskState maskState;
    for (size_t begin = 0; begin < count;)
    {
        size_t end = begin + 1;
        while (end < count && masks[end] == masks[begin])
            ++end;
        maskState.Set(device, masks[begin]);
        RenderNodeRun part = run;
        part.items = items.data() + begin;
        part.count = int(end - begin);
        DrawRenderNodeRunInstanced(device, views.data(), part);
        begin = end;
    }
}

void SetNeutralRendererProperties(GfxDevice& device)
{
    static const int rendererColor = GetPropertyNameID("_RendererColor");
    static const int flip = GetPropertyNameID("_Flip");
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetVector(rendererColor, Vector4f(1.0f, 1.0f, 1.0f, 1.0f), 0);
    sheet.SetVector(flip, Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 0);
    device.SetShaderPropertiesCopied(sheet);
}
} // namespace

void SetSpriteMaskStencilState(int maskInteraction, const DeviceStencilState* state)
{
    if (maskInteraction >= 0 && maskInteraction < 3)
        s_MaskStates[maskInteraction] = state;
}

const DeviceStencilState* GetSpriteMaskStencilState(int maskInteraction)
{
    return maskInteraction >= 0 && maskInteraction < 3 ? s_MaskStates[maskInteraction] : nullptr;
}

SpriteGeometryCheck CheckSpriteGeometry(const SharedGeometry& geometry)
{
    if (geometry.m_SubMeshes.size() != 1 || geometry.m_IndexBuffer.size() < 2)
    {
        WarningString("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.");
        return kSpriteGeometryIncomplete;
    }
    if (geometry.m_VertexData.GetVertexCount() == 0)
        return kSpriteGeometryEmpty;
    return kSpriteGeometryDrawable;
}

void SpriteRenderNodeSource::GetSpriteDrawValues(SpriteRenderNodeData& data) const
{
    data.color = GetSpriteColor();
    data.flipX = GetSpriteFlipX() ? 1 : 0;
    data.flipY = GetSpriteFlipY() ? 1 : 0;
    data.maskInteraction = GetSpriteMaskInteraction();
    data.spriteID = GetSpriteRuntimeID();
}

bool FillSpriteRenderNode(SpriteRenderNodeSource& source, SpriteRenderData& renderData, SharedGeometry* geometry,
                          PagedList& scratch, RenderNode& node, float lodFade, bool checked,
                          BaseRenderer::CheckedMaterialLookup* materials, bool lightProbesAbsent)
{
    BaseRenderer& renderer = source.GetSpriteBaseRenderer();
    BaseRenderer::InitRenderNode(renderer, node, lodFade);
    BaseRenderer::PrepareRenderNodeTransform(renderer, node, lightProbesAbsent);
    void* memory = nullptr;
    const RenderNodePayload record = {int32_t(sizeof(SpriteRenderNodeData)), &memory};
    const bool withMaterials = checked
                                   ? BaseRenderer::AddMaterialsToNodeChecked(renderer, scratch, node, materials, record)
                                   : BaseRenderer::AddMaterialsToNode(renderer, scratch, node, record);
    if (!withMaterials)
    {
        // The node's own references (property block, materials) go with the node's release.
        node.m_CustomData = nullptr;
        node.m_DrawCallback = nullptr;
        node.m_CleanupCallback = nullptr;
        return false;
    }
    SpriteRenderNodeData* data = new (memory) SpriteRenderNodeData();
    data->buffers = renderData.AcquireBuffers();
    data->geometry = geometry;
    source.GetSpriteDrawValues(*data);
    const VertexData& vertices = geometry->m_VertexData;
    data->vertices = vertices.GetDataPtr();
    data->indices = geometry->m_IndexBuffer.data();
    data->vertexCount = vertices.GetVertexCount();
    data->indexBytes = uint32_t(geometry->m_IndexBuffer.size());
    data->presentChannels = vertices.GetChannelMask();
    data->spriteLayout = HasSpriteLayout(vertices) ? 1 : 0;
    node.m_InstanceID = renderer.GetRendererInstanceID();
    node.m_BatchingKey[0] = 1; // may be batched
    node.m_BatchingKey[1] = 0;
    node.m_TypeByte = uint8_t((node.m_TypeByte & ~kRenderNodeRendererTypeMask) | kRendererTypeSprite);
    node.m_CustomData = data;
    node.m_RenderCallback = nullptr;
    node.m_DrawCallback = &DrawSpriteRenderNode;
    node.m_AlternativeDrawCallback = nullptr;
    node.m_BatchDrawCallback = &DrawSpriteRenderNodes;
    node.m_CleanupCallback = &CleanupSpriteRenderNode;
    return true;
}

namespace
{
// The geometry to draw with a reference the caller owns, or null (reported when incomplete).
SharedGeometry* AcquireDrawableGeometry(SpriteRenderData& renderData)
{
    SharedGeometry* geometry = renderData.AcquireGeometry();
    if (geometry == nullptr)
        return nullptr;
    if (CheckSpriteGeometry(*geometry) != kSpriteGeometryDrawable)
    {
        geometry->Release();
        return nullptr;
    }
    return geometry;
}
} // namespace

int32_t AddSpriteRenderNode(SpriteRenderNodeSource& source, RenderNodeQueue& queue, float lodFade)
{
    if (!source.HasSpriteToDraw() || !source.PrepareForRendering())
        return -1;
    SpriteRenderData* renderData = source.GetRenderDataForDrawing();
    if (renderData == nullptr)
        return -1;
    SharedGeometry* geometry = AcquireDrawableGeometry(*renderData);
    if (geometry == nullptr)
        return -1;
    const int32_t index = queue.AddNode();
    if (index < 0)
    {
        geometry->Release();
        return -1;
    }
    RenderNode& node = queue.GetNode(index);
    if (!FillSpriteRenderNode(source, *renderData, geometry, queue.GetMainThreadScratch(), node, lodFade, false))
    {
        geometry->Release();
        return index; // a node without sprite data draws nothing
    }
    return index;
}

namespace
{
// How many items ahead preparation starts loading a renderer's lines, and then what the renderer
// points at (read from its own lines, by then in cache). The renderers lie scattered: without this
// each one's first read is a miss (the sprite source's table pointer, two-thirds of the loop's own
// time), and its property sheet another.
enum
{
    kRendererLinesAhead = 12,
    kRendererDependentsAhead = 6,
};

// What is loaded of a renderer, around its base part: the component's header lies before it (a
// sprite renderer's base part starts 56 bytes in) and the sprite fields after it (to about 470
// bytes past it). Only prefetched: bytes past another kind of renderer cost a wasted line at most.
const uintptr_t kRendererBytesBefore = 64;
const uintptr_t kRendererBytesAfter = 512;

__attribute__((always_inline)) inline void PrefetchRendererLines(const SceneNode& entry)
{
    if (entry.m_Renderer == nullptr)
        return;
    const uintptr_t base = reinterpret_cast<uintptr_t>(static_cast<const BaseRenderer*>(entry.m_Renderer));
    for (uintptr_t at = base - kRendererBytesBefore; at < base + kRendererBytesAfter; at += 64)
        Prefetch(reinterpret_cast<const void*>(at));
}

// The property sheet, whose count the node takes (written) and whose hashes it copies (two lines on).
__attribute__((always_inline)) inline void PrefetchRendererDependents(const SceneNode& entry)
{
    // A renderer on its way out is not read at all (the loop skips it).
    if (entry.IsPendingRemoval() || entry.m_Renderer == nullptr)
        return;
    const BaseRenderer& renderer = *static_cast<const BaseRenderer*>(entry.m_Renderer);
    if (const ShaderPropertySheet* sheet = renderer.GetRendererData().m_CustomProperties)
    {
        __builtin_prefetch(sheet, 1, 3);
        Prefetch(reinterpret_cast<const char*>(sheet) + 128);
    }
}
} // namespace

void PrepareSpriteRenderNodesChecked(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                     const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    BaseRenderer::CheckedMaterialLookup materials;
    // Asked once for the block: the probes cannot change while the scene's nodes are extracted.
    const bool lightProbesAbsent = BaseRenderer::LightProbesKnownAbsent();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + kRendererLinesAhead < count)
            PrefetchRendererLines(nodes[indices[i + kRendererLinesAhead]]);
        if (i + kRendererDependentsAhead < count)
            PrefetchRendererDependents(nodes[indices[i + kRendererDependentsAhead]]);
        const SceneNode& sceneNode = nodes[indices[i]];
        if (sceneNode.IsPendingRemoval() || sceneNode.m_Renderer == nullptr)
            continue;
        // The phase runs for the sprite renderer type, whose renderers are base renderers.
        SpriteRenderNodeSource* sprite = static_cast<BaseRenderer*>(sceneNode.m_Renderer)->GetSpriteRenderNodeSource();
        if (sprite == nullptr)
        {
            block.AddPendingItem(sceneNode);
            continue;
        }
        if (!sprite->HasSpriteToDraw())
            continue;
        // Never upload or regenerate here: what is not ready is prepared on the main thread.
        SpriteRenderData* renderData = sprite->IsReadyForRendering() ? sprite->GetRenderDataForDrawing() : nullptr;
        if (renderData == nullptr)
        {
            block.AddPendingItem(sceneNode);
            continue;
        }
        SharedGeometry* geometry = AcquireDrawableGeometry(*renderData);
        if (geometry == nullptr)
            continue;
        void* slot = block.AddUnfilledNode();
        if (slot == nullptr)
        {
            geometry->Release();
            return;
        }
        // The fill starts with InitRenderNode, which writes every field the start leaves.
        RenderNode* node = BaseRenderer::StartRenderNodeInSlot(slot);
        if (!FillSpriteRenderNode(*sprite, *renderData, geometry, block.GetScratch(), *node,
                                  source.GetLODFade(sceneNode), true, &materials, lightProbesAbsent))
        {
            geometry->Release();
            block.AddPendingItem(sceneNode);
        }
    }
}

void RegisterSpriteRenderNodeCallbacks()
{
    // The main-thread phase is the default: each pending renderer flattens (and prepares) itself.
    RegisterRenderNodeCallbacks(kRendererTypeSprite, &PrepareSpriteRenderNodesChecked, nullptr);
}

uint32_t SpriteColorToVertexColor(const ColorRGBA& color, bool linear)
{
    ColorRGBA c = color;
    if (linear)
    {
        c.r = GammaToLinearSpaceForDecode(c.r);
        c.g = GammaToLinearSpaceForDecode(c.g);
        c.b = GammaToLinearSpaceForDecode(c.b);
    }
    return PackedColorRGBA::FromColorRGBA(c).AsUInt32();
}

uint32_t GetSpriteDrawStride(uint32_t requestedChannels)
{
    return DrawStrideOf(DrawLayoutOf(requestedChannels));
}

bool WriteSpriteNodeVertices(const SpriteRenderNodeData& data, const Matrix4x4f& matrix, uint32_t requestedChannels,
                             uint32_t packedColor, uint8_t* vertices, uint16_t* indices, uint32_t baseVertex)
{
    const SharedGeometry& geometry = *data.geometry;
    if (!HasSpriteLayout(geometry.m_VertexData))
        return false;
    WriteSpriteGeometry(geometry, matrix, KernelFor(requestedChannels), packedColor, vertices, indices, baseVertex);
    return true;
}

bool CanStartSpriteBatch(const SpriteBatchCandidate& node, uint32_t requestedChannels)
{
    return CanStartSpriteBatchWith(node, CountChannels(requestedChannels));
}

int FindSpriteBatchEnd(const SpriteBatchCandidate* nodes, int count, int first, uint32_t requestedChannels)
{
    if (first >= count || !CanStartSpriteBatch(nodes[first], requestedChannels))
        return first;
    uint32_t vertices = 0, indices = 0;
    return ScanSpriteBatch([nodes](int i) { return nodes[i]; }, count, first, requestedChannels, vertices, indices);
}

SpriteBatchCandidate GetSpriteBatchCandidate(const RenderNode& node)
{
    return node.m_CustomData != nullptr ? CandidateOf(DataOf(node)) : SpriteBatchCandidate{};
}

void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t /*subMesh*/)
{
    const RenderNode& node = queue.GetNode(int32_t(nodeIndex));
    if (node.m_CustomData == nullptr)
        return;
    const SpriteRenderNodeData& data = DataOf(node);
    const SharedGeometry& geometry = *data.geometry;
    if (!HasSpriteLayout(geometry.m_VertexData))
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t requested = uint32_t(channels);
    const uint32_t vertexCount = geometry.m_VertexData.GetVertexCount();
    const uint32_t indexCount = uint32_t(geometry.m_IndexBuffer.size() / 2);
    const uint32_t stride = GetSpriteDrawStride(requested);
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    // The caller set the world matrix; only the flips are applied here.
    WriteSpriteNodeVertices(data, FlippedMatrix(Matrix4x4f::identity, data), requested,
                            SpriteColorToVertexColor(data.color, IsLinearColorSpace()), chunk.vertices, chunk.indices,
                            0);
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    if (node.m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(*node.m_CustomProperties);
    SetMaskState(device, data.maskInteraction);
    const ChannelLayout& layout = GetSpriteVertexLayout(DrawLayoutMask(requested));
    vbo.DrawChunk(chunk, DrawChannelsOf(layout), device.GetVertexDeclaration(layout));
}

void DrawSpriteRenderNodes(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels)
{
    if (run.count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Without device support the list is drawn as if no instancing had been asked for.
    if (run.instancing != nullptr && IsInstancingSupported())
    {
        DrawSpriteRunInstanced(device, queue, run, uint32_t(channels));
        return;
    }
    const RenderNode& firstNode = queue.GetNode(run.items[0].node);
    if (firstNode.m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(*firstNode.m_CustomProperties);
    // Colour and flips are in the vertices: the shader's own multipliers stay neutral.
    SetNeutralRendererProperties(device);

    const uint32_t requested = uint32_t(channels);
    const bool batching = run.dynamicBatchingAllowed && run.sharedBuffersAllowed;
    const SpriteBatchWriter writeBatch = BatchWriterFor(requested);
    const uint32_t drawChannels = DrawChannelsOf(GetSpriteVertexLayout(DrawLayoutMask(requested)));
    TintPacker tints(IsLinearColorSpace());
    ListMaskState maskState;
    auto drawAlone = [&](int item, int32_t maskInteraction)
    {
        const RenderNode& node = queue.GetNode(run.items[item].node);
        maskState.Before(device, maskInteraction);
        device.SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
        if (node.m_DrawCallback != nullptr)
            node.m_DrawCallback(queue, uint32_t(run.items[item].node), channels, run.items[item].subMesh);
    };

    // One pass over the nodes: a batch's chunk is taken when its head is met, each node that joins
    // is written straight into it, and the chunk is drawn when the next node cannot join.
    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t stride = GetSpriteDrawStride(requested);
    const uint32_t channelCount = CountChannels(requested);
    const RenderNode* nodes = queue.GetNodes();
    const RenderNodeRunItem* items = run.items;
    const int count = run.count;
    for (int i = 0; i < count;)
    {
        const SpriteRenderNodeData* first = RecordAt(nodes, items, i);
        const SpriteBatchCandidate head = first != nullptr ? CandidateOf(*first) : SpriteBatchCandidate{};
        if (!batching || !CanStartSpriteBatchWith(head, channelCount))
        {
            drawAlone(i, head.maskInteraction);
            ++i;
            continue;
        }
        maskState.Set(device, head.maskInteraction);
        // A batch that ends within the next few items is measured first (writing then reads its
        // nodes again from the cache); a longer one reserves the most it can hold.
        const int window = count - i < kSpriteBatchMeasuredItems ? count : i + kSpriteBatchMeasuredItems;
        uint32_t vertices = 0, indices = 0;
        int end = FindSpriteBatchEndIn(nodes, items, window, i, requested, vertices, indices);
        bool measured = end < window || window == count;
        DynamicVBOChunkHandle chunk;
        if (!measured)
        {
            uint32_t reservedVertices = 0, reservedIndices = 0;
            ReserveSpriteBatch(count - i, reservedVertices, reservedIndices);
            end = -1;
            if (vbo.GetChunk(stride, reservedVertices, reservedIndices, kPrimitiveTriangles, chunk))
            {
                const SpriteBatchTarget target{chunk.vertices, chunk.indices, reservedVertices, reservedIndices};
                const SpriteBatchWritten written = writeBatch(nodes, items, i, count, head, requested, tints, target);
                end = written.end;
                vertices = written.vertices;
                indices = written.indices;
                if (end < 0)
                    vbo.ReleaseChunk(chunk, 0, 0); // abandoned: the batch is larger than reserved
            }
            if (end < 0)
            {
                end = FindSpriteBatchEndIn(nodes, items, count, i, requested, vertices, indices);
                measured = true;
            }
        }
        if (measured)
        {
            // Without memory for the batch, its nodes are drawn one by one.
            if (!vbo.GetChunk(stride, vertices, indices, kPrimitiveTriangles, chunk))
            {
                for (; i < end; ++i)
                    drawAlone(i, head.maskInteraction);
                continue;
            }
            const SpriteBatchTarget target{chunk.vertices, chunk.indices, vertices, indices};
            writeBatch(nodes, items, i, count, head, requested, tints, target);
        }
        vbo.ReleaseChunk(chunk, vertices, indices);
        device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
        vbo.DrawChunk(chunk, drawChannels,
                      device.GetVertexDeclaration(GetSpriteVertexLayout(DrawLayoutMask(requested))));
        i = end;
    }
}

bool DescribeSpriteNodeGeometry(const SpriteRenderNodeData& data, uint32_t requestedChannels, SpriteNodeGeometry& out)
{
    out = SpriteNodeGeometry();
    const MeshBuffers* buffers = data.buffers;
    const SharedGeometry* geometry = data.geometry;
    if (buffers == nullptr || geometry == nullptr || buffers->vertexFormat == nullptr ||
        buffers->indexBuffer == nullptr)
        return false;
    const uint32_t vertexCount = geometry->m_VertexData.GetVertexCount();
    if (vertexCount == 0 || geometry->m_SubMeshes.empty())
        return false;
    out.buffers.indexBuffer = buffers->indexBuffer;
    AppendMeshStreams(out.buffers, *buffers);
    AddDefaultStreams(GetGfxDevice(), out.buffers, vertexCount, requestedChannels & 0xFFu,
                      buffers->vertexFormat->GetAvailableChannels());
    if (out.buffers.streamCount == 0)
        return false;
    out.buffers.declaration = buffers->vertexFormat->GetVertexDeclaration(requestedChannels);
    const SubMesh& sub = geometry->m_SubMeshes[0];
    const bool quads = sub.topology == kPrimitiveQuads;
    out.range.topology = quads ? kPrimitiveTriangles : GfxPrimitiveType(sub.topology);
    out.range.firstIndex = (quads ? sub.triangleListFirstByte : sub.firstByte) / 2;
    out.range.indexCount = quads ? sub.triangleListIndexCount : sub.indexCount;
    out.range.firstVertex = sub.firstVertex;
    out.range.vertexCount = sub.vertexCount;
    return true;
}

void CleanupSpriteRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(int32_t(nodeIndex));
    SpriteRenderNodeData* data = static_cast<SpriteRenderNodeData*>(node.m_CustomData);
    if (data == nullptr)
        return;
    if (data->geometry != nullptr)
        data->geometry->Release();
    if (data->buffers != nullptr)
        data->buffers->Release();
    data->geometry = nullptr;
    data->buffers = nullptr;
    node.m_CustomData = nullptr;
}
