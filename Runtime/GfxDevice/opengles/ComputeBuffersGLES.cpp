// Compute buffers, counters, constant buffers and barrier stamps of the GLES device.
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

namespace
{
// Tracks compute buffers by ID, moves their counters in and out of one shared staging buffer, and
// issues memory barriers only where a write is newer than the last barrier of that kind. Buffers
// enter and leave through the hooks, which forward to the one state in s_HookState. Resources
// carry a stamp taken from m_Counter; it is compared with m_LastBarrier, and the barrier is then
// issued at once or left pending for IssueEagerBarriers. This table is indexed by BarrierKindGLES,
// so its order must match that enum.
const GLbitfield kBarrierBits[kBarrierKindCount] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,       GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,      GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT,
};

// The buffers call back into the device that registered them; one device at a time.
ComputeStateGLES* s_HookState = nullptr;

void HookInsert(ComputeBufferID id, ComputeBufferGLES* record)
{
    if (s_HookState != nullptr && id != 0 && record != nullptr)
        s_HookState->Insert(id, record->owner);
}
void HookErase(ComputeBufferID id)
{
    if (s_HookState != nullptr)
        s_HookState->Erase(id);
}
// Goes through Find, so an empty slot, an erased ID and a buffer without storage all give null.
ComputeBufferGLES* HookGetRandomWrite(int index)
{
    if (s_HookState == nullptr || index < 0 || index >= kRandomWriteTargetCount)
        return nullptr;
    ComputeBufferStateGLES* state = s_HookState->Find(s_HookState->randomWriteBuffers[index]);
    return state != nullptr ? state->record : nullptr;
}
void HookClearRandomWrite(int index)
{
    if (s_HookState != nullptr && index >= 0 && index < kRandomWriteTargetCount)
        s_HookState->randomWriteBuffers[index] = 0;
}
void HookDeleteTexture(TextureID texture)
{
    if (s_HookState != nullptr)
        s_HookState->GetDevice().DeleteTexture(texture);
}
} // namespace

ComputeStateGLES::ComputeStateGLES(GfxDevice& device, GLWrapperGLES& gl) : m_Device(device), m_GL(gl) {}

ComputeStateGLES::~ComputeStateGLES()
{
    // Another state may have taken the hooks over since; clearing them then would cut off its
    // buffers.
    if (s_HookState == this)
    {
        s_HookState = nullptr;
        SetBufferGLESDeviceHooks(nullptr);
    }
    // Back to the pool, which the device destroys after this state, deleting
    // their GL names with the context they were made in.
    if (m_Staging != nullptr)
        m_Staging->Release();
    for (auto& entry : m_ConstantBuffers)
        entry.second->Release();
}

uint32_t ComputeStateGLES::BarrierBit(int kind) const
{
    return kBarrierBits[kind];
}

// For work that depends on the barrier right now, such as a copy. With a last barrier of 2, a
// stamp of 4 and the counter at 5, it issues the barrier, records 5 and moves the counter to 6; a
// second call with stamp 4 returns at once.
void ComputeStateGLES::EnsureBarrier(int kind, uint64_t stamp)
{
    if (m_LastBarrier[kind] >= stamp)
        return;
    m_GL.gl.glMemoryBarrier(kBarrierBits[kind]);
    m_LastBarrier[kind] = m_Counter;
    ++m_Counter;
    m_Pending &= ~kBarrierBits[kind];
}

// Issues the pending bits that the eager mask allows and keeps the others pending. With only the
// command bit pending and the draw mask set, nothing is issued and the bit waits, yet the counter
// still advances.
void ComputeStateGLES::IssueEagerBarriers()
{
    if (m_Pending != 0)
    {
        const uint32_t issue = m_Pending & m_EagerMask;
        if (issue != 0)
        {
            m_GL.gl.glMemoryBarrier(issue);
            for (int kind = 0; kind < kBarrierKindCount; ++kind)
                if (issue & kBarrierBits[kind])
                    m_LastBarrier[kind] = m_Counter;
            m_Pending &= ~issue;
        }
        ++m_Counter;
    }
    // The mask holds for one call only, so a dispatch or indirect draw has to set its own mask
    // again each time.
    m_EagerMask = kEagerBarriersDraw;
}

void ComputeStateGLES::InstallBufferHooks()
{
    // A state that lost the hooks to another one fails the second test and installs itself again.
    if (m_HooksInstalled && s_HookState == this)
        return;
    static const BufferGLESDeviceHooks hooks = {&HookInsert, &HookErase, &HookGetRandomWrite, &HookClearRandomWrite,
                                                &HookDeleteTexture};
    SetBufferGLESDeviceHooks(&hooks);
    s_HookState = this;
    m_HooksInstalled = true;
}

void ComputeStateGLES::Insert(ComputeBufferID id, BufferGLES* buffer)
{
    // An ID already entered keeps its record.
    auto inserted = m_Buffers.emplace(id, ComputeBufferStateGLES());
    if (!inserted.second)
        return;
    ComputeBufferStateGLES& state = inserted.first->second;
    // The record is read from the buffer here, so the buffer must have created it before it is
    // inserted.
    state.buffer = buffer;
    state.record = buffer->GetComputeRecord();
}

void ComputeStateGLES::Erase(ComputeBufferID id)
{
    auto it = m_Buffers.find(id);
    if (it == m_Buffers.end())
        return;
    // Neither a staging slot nor a random-write slot may keep naming a buffer that is gone.
    if (it->second.stagingSlot >= 0 && m_SlotOwners[it->second.stagingSlot] == &it->second)
        m_SlotOwners[it->second.stagingSlot] = nullptr;
    for (ComputeBufferID& slot : randomWriteBuffers)
        if (slot == id)
            slot = 0;
    m_Buffers.erase(it);
}

// The pointer leads into the map and stays valid until that ID is erased, since map nodes do not
// move; m_SlotOwners relies on this. A buffer without data storage counts as not found.
ComputeBufferStateGLES* ComputeStateGLES::Find(ComputeBufferID id)
{
    if (id == 0)
        return nullptr;
    auto it = m_Buffers.find(id);
    return it != m_Buffers.end() && it->second.buffer->GetDataBuffer() != nullptr ? &it->second : nullptr;
}

// The result may be a different GL buffer than before, so callers must use the returned pointer
// and bind its name anew. Without keepContents, storage in flight is swapped and the old bytes are
// dropped.
DataBufferGLES* ComputeStateGLES::WritableData(ComputeBufferStateGLES& state, bool keepContents)
{
    BufferGLES& buffer = *state.buffer;
    DataBufferGLES*& slot = buffer.DataSlot();
    if (keepContents && slot != nullptr && slot->IsInFlight())
    {
        // A partial write into fresh storage would lose the bytes it does not
        // cover: the copy on the GPU runs after the work still reading the old one.
        DataBufferGLES* fresh = BufferManagerGLES::Get().Acquire(buffer.GetSize(), buffer.GetUsage(), false);
        fresh->CopyFrom(*slot, 0, 0, buffer.GetSize());
        slot->Release();
        slot = fresh;
        return slot;
    }
    buffer.EnsureDataBuffer(slot, buffer.GetSize(), buffer.GetUsage());
    return slot;
}

// Breaks the link on both sides, so owner and slot never disagree. The count is not saved here:
// whoever still needs it must copy it out before the slot is overwritten.
void ComputeStateGLES::ReleaseSlot(int slot)
{
    if (ComputeBufferStateGLES* owner = m_SlotOwners[slot])
        owner->stagingSlot = -1;
    m_SlotOwners[slot] = nullptr;
}

DataBufferGLES* ComputeStateGLES::CounterSource(const ComputeBufferStateGLES& state, uint64_t& offset)
{
    if (state.stagingSlot >= 0 && m_Staging != nullptr)
    {
        // Each counter takes four bytes, so slot 3 starts at byte 12.
        offset = uint64_t(state.stagingSlot) * 4;
        return m_Staging;
    }
    offset = 0;
    return state.buffer->GetCounterBuffer();
}

bool ComputeStateGLES::BindCounter(ComputeBufferStateGLES& state, int binding, int offset)
{
    // A negative binding or offset means there is no counter to bind, which is not an error.
    if (binding < 0 || offset < 0)
        return true;
    // The slot index comes from the program; one past the staging buffer would
    // write outside the slot table and the GL buffer.
    if (offset >= int(kCounterStagingBytes))
    {
        ErrorString(FormatString("Compute buffer counter offset %d is outside the %d-byte counter buffer", offset,
                                 int(kCounterStagingBytes))
                        .c_str());
        return false;
    }
    DataBufferGLES* counter = state.buffer->GetCounterBuffer();
    if (counter == nullptr)
        return true;
    state.counterBinding = binding;
    state.stagingOffset = offset;
    if (m_Staging == nullptr)
        m_Staging = BufferManagerGLES::Get().Acquire(kCounterStagingBytes, kDataBufferCounterStaging, true);
    // Offset 12 gives slot 3, and the highest aligned offset, 1020, gives slot 255, the last one.
    const int slot = offset / 4;
    ComputeBufferStateGLES* other = m_SlotOwners[slot];
    // The slot holds another buffer's live count. It is copied to that buffer's own counter before
    // the copy below overwrites it.
    if (other != nullptr && other != &state)
    {
        EnsureBarrier(kBarrierAtomicCounter, other->counterWritten);
        if (DataBufferGLES* home = other->buffer->GetCounterBuffer())
            home->CopyFrom(*m_Staging, uint64_t(slot) * 4, 0, 4);
        ReleaseSlot(slot);
    }
    // The source is looked up while stagingSlot still names the old place. A counter moving from
    // slot 2 to slot 5 is copied from byte 8 to byte 20 of the staging buffer; one without a slot
    // comes from its own buffer. If the slot is already its own, no copy is needed and the barrier
    // can wait for the next eager issue.
    if (m_SlotOwners[slot] != &state)
    {
        EnsureBarrier(kBarrierAtomicCounter, state.counterWritten);
        uint64_t sourceOffset = 0;
        DataBufferGLES* source = CounterSource(state, sourceOffset);
        m_Staging->CopyFrom(*source, sourceOffset, uint64_t(slot) * 4, 4);
    }
    else
        RequestIfWritten(kBarrierAtomicCounter, state.counterWritten);
    // Written by the next draw or dispatch, as every other resource stamp.
    state.counterWritten = m_Counter + 1;
    // ReleaseSlot resets stagingSlot to -1, so this must come after the copy and before the new
    // slot is stored.
    if (state.stagingSlot >= 0 && state.stagingSlot != slot)
        ReleaseSlot(state.stagingSlot);
    m_SlotOwners[slot] = &state;
    state.stagingSlot = slot;
    m_GL.BindAtomicCounterBuffer(binding, m_Staging->GetName());
    return true;
}

// Writes both places: the staged copy is the one in use while a slot is held, and CounterSource
// falls back to the buffer's own once it is not.
void ComputeStateGLES::SetCounterValue(ComputeBufferStateGLES& state, uint32_t value)
{
    if (DataBufferGLES* counter = state.buffer->GetCounterBuffer())
        counter->Upload(0, 4, &value);
    if (state.stagingSlot >= 0 && m_Staging != nullptr)
        m_Staging->Upload(uint64_t(state.stagingSlot) * 4, 4, &value);
}

ConstantBufferHandle ComputeStateGLES::CreateConstantBuffer(uint32_t size)
{
    const uint32_t id = m_NextConstantBufferID++;
    m_ConstantBuffers[id] = BufferManagerGLES::Get().Acquire(size, kDataBufferConstant, false);
    ConstantBufferHandle handle;
    // The handle carries the ID itself in its pointer field, so it must never be dereferenced. IDs
    // start at 1, which lets a null handle find nothing.
    handle.object = reinterpret_cast<void*>(uintptr_t(id));
    return handle;
}

DataBufferGLES* ComputeStateGLES::FindConstantBuffer(ConstantBufferHandle handle)
{
    auto it = m_ConstantBuffers.find(uint32_t(reinterpret_cast<uintptr_t>(handle.object)));
    return it != m_ConstantBuffers.end() ? it->second : nullptr;
}

// Overwrites the stored pointer without releasing it, so the caller must deal with the old buffer.
// The new one belongs to this state from here on.
void ComputeStateGLES::ReplaceConstantBuffer(ConstantBufferHandle handle, DataBufferGLES* data)
{
    auto it = m_ConstantBuffers.find(uint32_t(reinterpret_cast<uintptr_t>(handle.object)));
    if (it != m_ConstantBuffers.end())
        it->second = data;
}

// Only the handle passed in is cleared. Other copies keep the ID, which no longer finds anything.
void ComputeStateGLES::DestroyConstantBuffer(ConstantBufferHandle& handle)
{
    auto it = m_ConstantBuffers.find(uint32_t(reinterpret_cast<uintptr_t>(handle.object)));
    if (it == m_ConstantBuffers.end())
        return;
    it->second->Release();
    m_ConstantBuffers.erase(it);
    handle.object = nullptr;
}
