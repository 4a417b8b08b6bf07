// The worker's side of the commands that carry caller data: compute buffer
// contents, compute constant buffers, bone matrices and plugin events.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

namespace
{
// The worker's arrays hold as many constant buffers as one call may name.
const uint32_t kWorkerDataMaxConstantBuffers = 16;

// The buffer, size and offset that both directions of compute buffer data start with.
struct ComputeDataHead
{
    uint32_t buffer = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};
// The second argument of Read is the alignment of the value, not its size. With the identifier at
// an 8-aligned position, buffer lies at 4, size at 8 and offset at 16, so this order needs no
// padding. The reads must keep the order in which the client wrote the fields.
ComputeDataHead ReadComputeDataHead(GfxCommandReader& reader)
{
    ComputeDataHead head;
    reader.Read(head.buffer, 4);
    reader.Read(head.size, 8);
    reader.Read(head.offset, 8);
    return head;
}
} // namespace

bool GfxDeviceWorker::RunSetComputeBufferData(GfxCommandReader& reader)
{
    const ComputeDataHead head = ReadComputeDataHead(reader);
    // The scratch array is shared by the data commands, so its bytes hold only until the next one
    // resizes or refills it.
    m_Scratch.resize(size_t(head.size));
    reader.ReadStreamed(m_Scratch.data(), uint32_t(head.size));
    m_Device->SetComputeBufferData(head.buffer, m_Scratch.data(), size_t(head.size), size_t(head.offset));
    // Comes after the device call, which is the last use of the data.
    ReleaseBufferData(reader);
    return false;
}

bool GfxDeviceWorker::RunGetComputeBufferData(GfxCommandReader& reader)
{
    const ComputeDataHead head = ReadComputeDataHead(reader);
    // The result goes straight into the caller's memory; only its address travels in the stream.
    void* destination = reader.ReadPointer<void>();
    m_Device->GetComputeBufferData(head.buffer, destination, size_t(head.size), size_t(head.offset));
    // Wakes a client in WaitForSync. Signalled before the device call, it would let the client
    // read memory that is not filled yet.
    m_SyncSemaphore.Signal();
    return false;
}

bool GfxDeviceWorker::RunUpdateComputeConstantBuffers(GfxCommandReader& reader)
{
    uint32_t count = 0, dirtyMask = 0;
    reader.Read(count, 4);
    reader.Read(dirtyMask, 4);
    // Checked before the loop because the arrays below have 16 entries: 16 passes, 17 is refused.
    if (count > kWorkerDataMaxConstantBuffers)
    {
        // The client never writes more; the rest of this command cannot be read safely.
        ErrorString(FormatToTempString("UpdateComputeConstantBuffers: %u buffers in the stream; at most %u", count,
                                       kWorkerDataMaxConstantBuffers)
                        .c_str());
        return false;
    }
    ConstantBufferHandle backends[kWorkerDataMaxConstantBuffers];
    uint32_t sizes[kWorkerDataMaxConstantBuffers] = {};
    uint32_t offsets[kWorkerDataMaxConstantBuffers] = {};
    int32_t bindPoints[kWorkerDataMaxConstantBuffers] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        // The pointer is consumed even when it is null, and its three words follow either way, so
        // the reader stays in step with the entries.
        if (ThreadedConstantBuffer* handle = reader.ReadPointer<ThreadedConstantBuffer>())
            backends[i] = handle->backend;
        reader.Read(sizes[i], 4);
        reader.Read(offsets[i], 4);
        reader.Read(bindPoints[i], 4);
    }
    // The contents follow the entries as one block for all the buffers, with a byte count of its
    // own.
    uint64_t dataSize = 0;
    reader.Read(dataSize, 8);
    m_Scratch.resize(size_t(dataSize));
    reader.ReadStreamed(m_Scratch.data(), uint32_t(dataSize));
    m_Device->UpdateComputeConstantBuffers(int(count), backends, dirtyMask, m_Scratch.data(), sizes, offsets,
                                           bindPoints);
    ReleaseBufferData(reader);
    return false;
}

bool GfxDeviceWorker::RunUpdateSkinBonesCompute(GfxCommandReader& reader)
{
    uint32_t buffer = 0;
    reader.Read(buffer, 4);
    // The matrices travel by pointer. A null record skips the device call, but the command has
    // been read to its end.
    if (BoneMatricesRecord* bones = reader.ReadPointer<BoneMatricesRecord>())
        m_Device->UpdateSkinBonesCompute(buffer, *bones);
    return false;
}

bool GfxDeviceWorker::RunIssuePluginEventAndData(GfxCommandReader& reader)
{
    GfxPluginRenderEventAndData callback = reinterpret_cast<GfxPluginRenderEventAndData>(reader.ReadPointer<void>());
    int32_t eventId = 0;
    uint64_t size = 0;
    reader.Read(eventId, 4);
    reader.Read(size, 8);
    // The size selects the form: 24 means that 24 bytes lie in the stream itself, 0 means that the
    // caller's pointer follows and is passed on as it is. Inline bytes are a view into the stream
    // and last no longer than this command.
    void* data = size != 0 ? const_cast<void*>(reader.ReadInline(uint32_t(size))) : reader.ReadPointer<void>();
    m_Device->IssuePluginEventAndData(callback, eventId, data, 0);
    return false;
}

bool GfxDeviceWorker::RunIssuePluginCustomBlit(GfxCommandReader& reader)
{
    GfxPluginRenderEventAndData callback = reinterpret_cast<GfxPluginRenderEventAndData>(reader.ReadPointer<void>());
    GfxPluginBlitRecord record;
    reader.Read(record, 8);
    // The client names its own surface object, while the backend knows only the one behind it. The
    // swap is made in the local copy of the record; a null destination stays null.
    if (record.destination)
        record.destination = static_cast<ClientRenderSurface*>(record.destination)->backend;
    m_Device->IssuePluginCustomBlit(callback, &record);
    return false;
}

bool GfxDeviceWorker::RunIssuePluginCustomTextureUpdate(GfxCommandReader& reader)
{
    GfxPluginTextureUpdate callback = reinterpret_cast<GfxPluginTextureUpdate>(reader.ReadPointer<void>());
    GfxPluginTextureUpdateRecord record;
    reader.Read(record, 8);
    // The callback's parameters live in this stack copy, so the pointer is good only during the
    // call.
    m_Device->IssuePluginCustomTextureUpdate(callback, reinterpret_cast<GfxTextureUpdateParams*>(&record));
    return false;
}
