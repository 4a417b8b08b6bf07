#pragma once
// The GLES device's compute bookkeeping: compute buffers by ID with their
// counters and the shared counter staging buffer, random-write targets, compute
// constant buffers, and the stamps that decide when glMemoryBarrier is needed.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

class BufferGLES;
class GfxDevice;
class DataBufferGLES;
class GLWrapperGLES;
struct ComputeBufferGLES;

enum BarrierKindGLES
{
    kBarrierVertexAttribArray,
    kBarrierElementArray,
    kBarrierUniform,
    kBarrierTextureFetch,
    kBarrierImageAccess,
    kBarrierCommand,
    kBarrierPixelBuffer,
    kBarrierTextureUpdate,
    kBarrierBufferUpdate,
    kBarrierFramebuffer,
    kBarrierTransformFeedback,
    kBarrierAtomicCounter,
    kBarrierShaderStorage,
    kBarrierKindCount
};

enum : uint32_t
{
    kEagerBarriersDraw = 15407,         // all kinds but command, pixel buffer, texture and buffer update
    kEagerBarriersIndirectDraw = 15471, // the draw kinds and command
    kEagerBarriersDispatch = 14380,     // uniform, fetch, image, feedback, atomic counter, storage
    // The buffer target bit of indirect-argument buffers (among the compute kinds).
    kBufferGLESIndirectArguments = 0x40,
};

enum
{
    kRandomWriteTargetCount = 8,
    kCounterStagingBytes = 1024,
    kCounterStagingSlots = kCounterStagingBytes / 4,
};

// What the device keeps per compute buffer beside the buffer's own record.
struct ComputeBufferStateGLES
{
    BufferGLES* buffer = nullptr;
    ComputeBufferGLES* record = nullptr;
    uint64_t lastWritten = 0;
    int32_t counterBinding = -1;
    int32_t stagingOffset = -1;
    int32_t stagingSlot = -1;
    uint64_t counterWritten = 0;
    GLuint viewStorage = 0; // the GL buffer the texture view reads
};

class ComputeStateGLES
{
public:
    ComputeStateGLES(GfxDevice& device, GLWrapperGLES& gl);
    GfxDevice& GetDevice() { return m_Device; }
    // Gives the pool buffers it holds back (the pool must still exist).
    ~ComputeStateGLES();
    ComputeStateGLES(const ComputeStateGLES&) = delete;
    ComputeStateGLES& operator=(const ComputeStateGLES&) = delete;

    // Barriers.
    uint32_t BarrierBit(int kind) const;
    bool WrittenSince(int kind, uint64_t stamp) const { return m_LastBarrier[kind] < stamp; }
    void Request(int kind) { m_Pending |= BarrierBit(kind); }
    void RequestIfWritten(int kind, uint64_t stamp)
    {
        if (WrittenSince(kind, stamp))
            Request(kind);
    }
    void EnsureBarrier(int kind, uint64_t stamp);
    void IssueEagerBarriers();
    void SetEagerMask(uint32_t mask) { m_EagerMask = mask; }
    uint32_t GetEagerMask() const { return m_EagerMask; }
    uint32_t GetPending() const { return m_Pending; }
    uint64_t GetCounter() const { return m_Counter; }

    // Compute buffers.
    void Insert(ComputeBufferID id, BufferGLES* buffer);
    void Erase(ComputeBufferID id);
    ComputeBufferStateGLES* Find(ComputeBufferID id);
    // Makes sure the buffer's storage can be rewritten (a fresh pool buffer while
    // in flight, holding the old contents when keepContents is set).
    DataBufferGLES* WritableData(ComputeBufferStateGLES& state, bool keepContents);
    // Binds the buffer's counter at binding c from staging slot offset / 4.
    // False (with an error) for offsets outside the staging buffer.
    bool BindCounter(ComputeBufferStateGLES& state, int binding, int offset);
    void SetCounterValue(ComputeBufferStateGLES& state, uint32_t value);
    // Where the counter lives now: the staging buffer at its slot, or the buffer's own.
    DataBufferGLES* CounterSource(const ComputeBufferStateGLES& state, uint64_t& offset);
    DataBufferGLES* GetStaging() const { return m_Staging; }
    const ComputeBufferStateGLES* GetSlotOwner(int slot) const { return m_SlotOwners[slot]; }

    // Random-write targets.
    TextureID randomWriteTextures[kRandomWriteTargetCount] = {};
    ComputeBufferID randomWriteBuffers[kRandomWriteTargetCount] = {};
    int highestRandomWrite = -1;

    // Compute constant buffers.
    ConstantBufferHandle CreateConstantBuffer(uint32_t size);
    DataBufferGLES* FindConstantBuffer(ConstantBufferHandle handle);
    void ReplaceConstantBuffer(ConstantBufferHandle handle, DataBufferGLES* data);
    void DestroyConstantBuffer(ConstantBufferHandle& handle);

    // Makes the buffers' construction and destruction reach this state (the
    // last device to create a compute buffer owns the hooks).
    void InstallBufferHooks();

private:
    void ReleaseSlot(int slot);

    GfxDevice& m_Device;
    GLWrapperGLES& m_GL;
    uint64_t m_Counter = 0;
    uint64_t m_LastBarrier[kBarrierKindCount] = {};
    uint32_t m_Pending = 0;
    uint32_t m_EagerMask = kEagerBarriersDraw;
    std::map<ComputeBufferID, ComputeBufferStateGLES> m_Buffers;
    DataBufferGLES* m_Staging = nullptr;
    ComputeBufferStateGLES* m_SlotOwners[kCounterStagingSlots] = {};
    std::map<uint32_t, DataBufferGLES*> m_ConstantBuffers;
    uint32_t m_NextConstantBufferID = 1;
    bool m_HooksInstalled = false;
};

// What a compute program handle holds: the GL program and, per storage-buffer
// binding, the atomic counter the program keeps for that buffer.
struct ComputeProgramGLES
{
    struct Counter
    {
        int32_t storageBinding;
        int32_t counterBinding;
        int32_t offset;
    };
    GLuint program = 0;
    std::vector<Counter> counters;
};
