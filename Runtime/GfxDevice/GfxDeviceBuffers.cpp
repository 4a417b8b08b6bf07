// The device buffer list, default vertex buffers and skinning through the
// built-in compute shader.
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"

namespace
{
// Tracks the device's buffers in an intrusive linked list, supplies vertex buffers filled with one
// repeated default vertex, and dispatches skinning to a compute shader. Default buffers are cached
// per kind, grow when a larger count is requested, and are dropped by ReleaseBaseResources.
// Skinning picks a kernel from the bone count and channel mask, and the bone matrices are uploaded
// separately by UpdateSkinBonesCompute.
struct DefaultVertexKind
{
    uint32_t stride;
    uint8_t bytes[28];
};

const float kNormalTangent[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};

// Any kind other than 1 and 2 gets the contents of kind 0, so the caller checks the range first.
// Unused bytes stay zero.
DefaultVertexKind MakeKind(int kind)
{
    DefaultVertexKind k{};
    if (kind == 2)
    {
        k.stride = 28;
        std::memcpy(k.bytes, kNormalTangent, sizeof(kNormalTangent));
    }
    else
    {
        k.stride = 8;
        const uint8_t kind0[8] = {255, 255, 255, 255, 0, 0, 0, 0};
        const uint8_t kind1[8] = {0, 0, 255, 0, 255, 0, 0, 0};
        std::memcpy(k.bytes, kind == 1 ? kind1 : kind0, 8);
    }
    return k;
}

// Rounds up, e.g. 5 to 8, and gives 1 for 0. n must not exceed 2^31, or the shift would run out of
// bits and the loop would not end; the caller's n comes from an int.
uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t count = 1;
    while (count < n)
        count <<= 1;
    return count;
}

constexpr int kSkinThreadGroupSize = 64;
constexpr uint32_t kChannelPosition = 1u << 0;
constexpr uint32_t kChannelNormal = 1u << 1;
constexpr uint32_t kChannelTangent = 1u << 7;
} // namespace

// The position must already be linked, as its next pointer is followed unchecked. This node must
// be unlinked, because its old neighbours are not updated.
void GfxListLink::InsertAfter(GfxListLink& position)
{
    prev = &position;
    next = position.next;
    position.next->prev = this;
    position.next = this;
}

void GfxListLink::RemoveFromList()
{
    // Keeps a node that is in no list from having its null neighbours dereferenced.
    if (!IsInList())
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void GfxDevice::RegisterBuffer(GfxBuffer* buffer)
{
    if (!buffer || static_cast<GfxListLink*>(buffer) == m_BufferListHead)
        return;
    // Unlinking first lets a buffer be registered twice: it just moves to the front instead of
    // corrupting its old neighbours.
    buffer->RemoveFromList();
    buffer->InsertAfter(*m_BufferListHead);
}

void GfxDevice::UnregisterBuffer(GfxBuffer* buffer)
{
    if (buffer)
        buffer->RemoveFromList();
}

void GfxDevice::ReleaseBaseResources()
{
    m_Immediate = GfxImmediateState();
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer)
            DeleteBuffer(buffer);
        // Clearing the slot makes the next GetDefaultVertexBuffer call create a new buffer instead
        // of returning a deleted one.
        buffer = nullptr;
    }
}

GfxBuffer* GfxDevice::GetDefaultVertexBuffer(int kind, int vertexCount, int* outStride)
{
    if (kind < 0 || kind >= kDefaultVertexBufferKindCount)
    {
        ErrorString("GetDefaultVertexBuffer: unknown kind");
        return nullptr;
    }
    const DefaultVertexKind contents = MakeKind(kind);
    // Written before the cache lookup, so the stride is also set when a cached buffer is returned;
    // an unknown kind leaves it untouched.
    if (outStride)
        *outStride = int(contents.stride);
    // Zero and negative counts still get a buffer of one vertex.
    const uint32_t n = vertexCount < 2 ? 1u : uint32_t(vertexCount);
    GfxBuffer*& cached = m_DefaultVertexBuffers[kind];
    if (cached && cached->GetSize() >= uint64_t(n) * contents.stride)
        return cached;
    // Growing deletes the old buffer, so a pointer returned earlier must not be kept across a call
    // that asks for more vertices.
    if (cached)
        DeleteBuffer(cached);
    cached = nullptr;

    // Rounding up saves re-creation: 5 vertices of kind 0 allocate 8 * 8 = 64 bytes, which also
    // serves 8, while 9 leads to a buffer for 16.
    const uint32_t count = NextPowerOfTwo(n);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.resize(size_t(count) * contents.stride);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(data.data() + size_t(i) * contents.stride, contents.bytes, contents.stride);
    GfxBufferDesc desc;
    desc.size = uint64_t(count) * contents.stride;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = contents.stride;
    cached = CreateBuffer(desc, data.data(), 0);
    return cached;
}

GfxBufferHandle::~GfxBufferHandle()
{
    // A handle can outlive the device; there is then nothing to hand the buffer back to.
    if (m_Buffer && IsGfxDevicePresent())
        GetGfxDevice().DeleteBuffer(m_Buffer);
}

void GfxDevice::SkinOnGPUCompute(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose,
                                 GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask)
{
    GfxSkinningComputeShader* (*find)() = GetGfxDeviceHooks().findSkinningShader;
    GfxSkinningComputeShader* shader = find ? find() : nullptr;
    if (!shader)
        return;
    // Positions are mandatory, and normals and tangents are the only channels that may accompany
    // them; any other mask returns without dispatching.
    if ((channelMask & ~(kChannelNormal | kChannelTangent)) != kChannelPosition)
        return;
    // Only 1, 2 and 4 bones have kernels; anything else would select a kernel that does not exist.
    if (bonesPerVertex != 1 && bonesPerVertex != 2 && bonesPerVertex != 4)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "SkinOnGPUCompute: %d bones per vertex is not supported (1, 2 or 4)",
                      bonesPerVertex);
        ErrorString(message);
        return;
    }
    if (vertexCount <= 0 || !source.buffer || !skinBuffer || !destination)
        return;
    const int32_t count = vertexCount;
    shader->SetValueParam("g_VertCount", &count, sizeof(count));
    // Integer division maps 1, 2 and 4 bones to 0, 1 and 2, giving groups of four kernels. Within
    // a group, normals add 1 and tangents 2, so 4 bones with both select 4 * 2 + 1 + 2 = 11. The
    // kernel order in the shader has to match.
    const int kernel = 4 * (bonesPerVertex / 2) + ((channelMask & kChannelNormal) ? 1 : 0) +
                       ((channelMask & kChannelTangent) ? 2 : 0);
    // Without a pose buffer, ID 0 is bound and the dispatch still goes ahead.
    shader->SetBuffer(kernel, "g_mBones", pose && pose->GetBuffer() ? pose->GetBuffer()->GetComputeBufferID() : 0);
    shader->SetBuffer(kernel, "g_SourceVBO", source.buffer->GetComputeBufferID());
    shader->SetBuffer(kernel, "g_SourceSkin", skinBuffer->GetComputeBufferID());
    shader->SetBuffer(kernel, "g_MeshVertsOut", destination->GetComputeBufferID());
    // Rounds up so that a partly filled last group still runs: 100 vertices need (100 + 63) / 64 =
    // 2 groups. The shader gets the exact count in g_VertCount.
    shader->Dispatch(kernel, (vertexCount + kSkinThreadGroupSize - 1) / kSkinThreadGroupSize, 1, 1);
}

void GfxDevice::UpdateSkinBonesCompute(ComputeBufferID buffer, BoneMatricesRecord& bones)
{
    // The matrices may still be being written by a job, so its fence is completed before they are
    // read.
    if (bones.fence && bones.fence->IsSet())
        bones.fence->Complete();
    // Each bone takes 64 bytes, a 4x4 matrix of floats. The record is released only after this
    // upload has read it.
    SetComputeBufferData(buffer, bones.matrices, size_t(bones.boneCount) * 64, 0);
    bones.Release();
}
