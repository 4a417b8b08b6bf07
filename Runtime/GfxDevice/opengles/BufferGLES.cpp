// The GLES device buffer over pooled GL buffers.
#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

namespace
{
// Backs a buffer description with pooled GL storage and tells the device, through hooks, when
// compute buffers come and go. The constructor picks a usage, fills the data and counter slots
// through EnsureDataBuffer, then enters the compute record; the destructor hands the storage back
// and undoes the registration. All buffers share this one hook table, whose members may be null,
// so each is tested before its call.
BufferGLESDeviceHooks s_Hooks = {};

#define ENGINE_HOOK_TABLE BufferGLESDeviceHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/opengles/BufferGLESDeviceHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
} // namespace

void SetBufferGLESDeviceHooks(const BufferGLESDeviceHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : BufferGLESDeviceHooks();
}

// Compute bits win over index, and index over vertex, when several are set. Index usages 0 to 2
// are added to the static index kind, so usage 1 gives kDataBufferStaticIndex + 1; larger ones
// fall back to dynamic.
uint32_t GetBufferGLESUsage(const GfxBufferDesc& desc)
{
    if (desc.target & kBufferGLESComputeKinds)
        return kDataBufferCompute;
    if (desc.target & kBufferGLESIndex)
        return desc.usage < 3 ? kDataBufferStaticIndex + desc.usage : kDataBufferDynamicIndex;
    if (desc.target & kBufferGLESVertex)
        return desc.usage < 4 ? desc.usage : kDataBufferDynamicVertex;
    return kDataBufferStaticVertex;
}

BufferGLES::BufferGLES(const GfxBufferDesc& desc, const void* initialData, ComputeBufferID id) : GfxBuffer(desc)
{
    m_ComputeBufferID = id;
    const bool compute = (desc.target & kBufferGLESComputeKinds) != 0;
    // Without compute support a compute buffer has no storage at all.
    if (compute && (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
        return;
    m_Usage = GetBufferGLESUsage(desc);
    EnsureDataBuffer(m_Data, desc.size, m_Usage);
    if (desc.target & kBufferGLESCounterKinds)
        EnsureDataBuffer(m_Counter, 4, kDataBufferCompute);
    if (initialData != nullptr)
    {
        EnsureDataBuffer(m_Data, desc.size, m_Usage);
        m_Data->Upload(0, desc.size, initialData);
    }
    if (compute)
    {
        m_Compute = new ComputeBufferGLES();
        // The insert hook reads the owner and, through it, m_Compute, so both must be set before
        // the call.
        m_Compute->owner = this;
        if (s_Hooks.insertComputeBuffer != nullptr)
            s_Hooks.insertComputeBuffer(m_ComputeBufferID, m_Compute);
    }
}

BufferGLES::~BufferGLES()
{
    if (m_Data != nullptr)
        m_Data->Release();
    if (m_Counter != nullptr)
        m_Counter->Release();
    // The device's entry points at the compute record, so it has to go before the record is
    // deleted below.
    if (m_ComputeBufferID != 0 && s_Hooks.eraseComputeBuffer != nullptr)
        s_Hooks.eraseComputeBuffer(m_ComputeBufferID);
    if (m_Compute != nullptr)
    {
        if (s_Hooks.getRandomWriteTarget != nullptr && m_Compute->randomWriteIndex >= 0 &&
            s_Hooks.getRandomWriteTarget(m_Compute->randomWriteIndex) == m_Compute && s_Hooks.clearRandomWriteTarget)
            s_Hooks.clearRandomWriteTarget(m_Compute->randomWriteIndex);
        if (m_Compute->textureView != 0 && s_Hooks.deleteTexture != nullptr)
            s_Hooks.deleteTexture(m_Compute->textureView);
        delete m_Compute;
    }
}

// A swap does not carry the old contents over. A request for 256 bytes keeps an idle 512-byte
// buffer but replaces one that is in flight or has only 128 bytes.
void BufferGLES::EnsureDataBuffer(DataBufferGLES*& slot, uint64_t size, uint32_t usage)
{
    if (slot != nullptr)
    {
        if (slot->GetSize() >= size && !slot->IsInFlight())
        {
            if (usage == kDataBufferGPUWrittenVertex)
                slot->EnsureAllocated(size);
            return;
        }
        slot->Release();
        slot = nullptr;
    }
    slot = BufferManagerGLES::Get().Acquire(size, usage, (m_Desc.target & kBufferGLESComputeKinds) != 0);
    if (usage == kDataBufferGPUWrittenVertex)
        slot->EnsureAllocated(size);
}
