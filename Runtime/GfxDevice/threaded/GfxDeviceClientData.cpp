// The client's operations that carry caller data to the render thread: compute
// buffer contents, compute constant buffers, bone matrices and plugin events.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
// Sizes the stack array of backend handles in UpdateComputeConstantBuffers, so a larger count has
// to be refused before that array is filled.
const int kClientDataMaxConstantBuffers = 16;

// Callers ask this before Begin, so a refusal leaves no half-written command in the stream.
bool ClientDataFitsStream(const char* operation, uint64_t size)
{
    // The limit is inclusive because the callers narrow the size to uint32_t afterwards:
    // 4294967295 bytes pass, while 4294967296 would become 0 in that cast and is refused.
    if (size <= 0xFFFFFFFFu)
        return true;
    ErrorString(FormatToTempString("%s: %llu bytes are beyond what one command carries (4 GiB); nothing sent",
                                   operation, static_cast<unsigned long long>(size))
                    .c_str());
    return false;
}

// Writes what the Set and Get commands share and leaves the command open. The caller must add its
// own last part, the bytes for Set or the destination pointer for Get, and then call End. The code
// that reads the command has to take the fields in this same order and width.
void WriteComputeDataHead(GfxCommandWriter& writer, GfxCommandId id, ComputeBufferID buffer, size_t size,
                          size_t offset)
{
    writer.Begin(id);
    writer.Write(uint32_t(buffer), 4);
    writer.Write(uint64_t(size), 8);
    writer.Write(uint64_t(offset), 8);
}
} // namespace

// Runs once: the data is the caller's at the time of the call, not of a replay.
void GfxDeviceClient::Handle(GfxOpTag_SetComputeBufferData, ComputeBufferID buffer, const void* data, size_t size,
                             size_t offset)
{
    if (!m_Serialize)
        return m_Backend->SetComputeBufferData(buffer, data, size, offset);
    if (!ClientDataFitsStream("SetComputeBufferData", size))
        return;
    // Noted only after the size check, so a refused call does not make the recording unplayable.
    NoteRunsOnce();
    WriteComputeDataHead(m_Writer, kGfxCmdSetComputeBufferData, buffer, size, offset);
    // Streamed rather than written inline, since the size was checked against 4 GiB only and not
    // against MaxInPlaceBytes.
    m_Writer.WriteStreamed(data, uint32_t(size));
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_GetComputeBufferData, ComputeBufferID buffer, void* destination, size_t size,
                             size_t offset)
{
    if (!m_Serialize)
        return m_Backend->GetComputeBufferData(buffer, destination, size, offset);
    // The destination belongs to this one call, so a list that holds the command must not be
    // replayed later.
    NoteRunsOnce();
    WriteComputeDataHead(m_Writer, kGfxCmdGetComputeBufferData, buffer, size, offset);
    // Only the address travels. The result is written straight into the caller's memory, which
    // must hold at least size bytes.
    m_Writer.WritePointer(destination);
    m_Writer.End();
    // The caller may read the destination as soon as this returns, so the call blocks until the
    // worker has caught up.
    WaitForWorker();
}

// The operation names no data size; the command carries the extent the
// entries read (the furthest offset + size), which is what the device reads.
void GfxDeviceClient::Handle(GfxOpTag_UpdateComputeConstantBuffers, int count, const ConstantBufferHandle* buffers,
                             uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                             const int* bindPoints)
{
    // Zero buffers is a valid request for nothing and returns silently; a negative count is
    // reported below.
    if (count == 0)
        return;
    if (count < 0 || count > kClientDataMaxConstantBuffers)
    {
        ErrorString(FormatToTempString("UpdateComputeConstantBuffers: %d buffers; at most %d per call, nothing updated",
                                       count, kClientDataMaxConstantBuffers)
                        .c_str());
        return;
    }
    // The direct path hands over backend handles, since the backend does not know the client's
    // ThreadedConstantBuffer wrappers.
    if (!m_Serialize)
    {
        ConstantBufferHandle backends[kClientDataMaxConstantBuffers];
        for (int i = 0; i < count; ++i)
            if (buffers[i].object)
                backends[i] = static_cast<ThreadedConstantBuffer*>(buffers[i].object)->backend;
        return m_Backend->UpdateComputeConstantBuffers(count, backends, dirtyMask, data, sizes, offsets, bindPoints);
    }
    // The extent is the furthest end, not the sum of the sizes. Entries at offset 0 with size 64
    // and at offset 256 with size 32 give 288, not 96. Adding in 64 bits matters: offset
    // 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass the check below.
    uint64_t dataSize = 0;
    for (int i = 0; i < count; ++i)
        dataSize = std::max(dataSize, uint64_t(offsets[i]) + sizes[i]);
    if (!ClientDataFitsStream("UpdateComputeConstantBuffers", dataSize))
        return;
    m_Writer.Begin(kGfxCmdUpdateComputeConstantBuffers);
    m_Writer.Write(uint32_t(count), 4);
    m_Writer.Write(dirtyMask, 4);
    for (int i = 0; i < count; ++i)
    {
        // The client's own object is written here, not its backend as in the direct path, so
        // whoever reads the command has to resolve it.
        m_Writer.WritePointer(buffers[i].object);
        m_Writer.Write(sizes[i], 4);
        m_Writer.Write(offsets[i], 4);
        m_Writer.Write(int32_t(bindPoints[i]), 4);
    }
    // Follows the entries and precedes the bytes, so the reader knows how much data to expect.
    m_Writer.Write(dataSize, 8);
    m_Writer.WriteStreamed(data, uint32_t(dataSize));
    m_Writer.End();
}

// The bone record stays the caller's until the worker has used it.
void GfxDeviceClient::Handle(GfxOpTag_UpdateSkinBonesCompute, ComputeBufferID buffer, BoneMatricesRecord& bones)
{
    // Tests m_Threaded, not m_Serialize: without a worker the backend is called at once, even when
    // commands are being serialized.
    if (!m_Threaded)
        return m_Backend->UpdateSkinBonesCompute(buffer, bones);
    m_Writer.Begin(kGfxCmdUpdateSkinBonesCompute);
    m_Writer.Write(uint32_t(buffer), 4);
    m_Writer.WritePointer(&bones);
    m_Writer.End();
}

// Data with a size travels in the stream and the callback sees the copy; data
// without one is the caller's pointer, passed as it is.
void GfxDeviceClient::Handle(GfxOpTag_IssuePluginEventAndData, GfxPluginRenderEventAndData callback, int eventId,
                             void* data, size_t dataSize)
{
    if (!m_Serialize)
        return m_Backend->IssuePluginEventAndData(callback, eventId, data, 0);
    // The event data must lie in one piece in the stream, so the limit is MaxInPlaceBytes and not
    // 4 GiB. It is checked before Begin, so an oversized event leaves nothing behind.
    if (dataSize > MaxInPlaceBytes())
    {
        ErrorString(FormatToTempString("IssuePluginEventAndData: %llu bytes of event data are more than one command "
                                       "carries; event %d not sent",
                                       static_cast<unsigned long long>(dataSize), eventId)
                        .c_str());
        return;
    }
    m_Writer.Begin(kGfxCmdIssuePluginEventAndData);
    m_Writer.WritePointer(reinterpret_cast<const void*>(callback));
    m_Writer.Write(int32_t(eventId), 4);
    m_Writer.Write(uint64_t(dataSize), 8);
    // The size just written tells the reader which form follows: 16 means sixteen bytes in place,
    // 0 means a bare pointer. Whatever that pointer refers to must stay alive until the event has
    // run.
    if (dataSize != 0)
        m_Writer.WriteInline(data, uint32_t(dataSize));
    else
        m_Writer.WritePointer(data);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_IssuePluginCustomBlit, GfxPluginRenderEventAndData callback, void* blitData)
{
    // Works on a copy, so the direct path can replace the destination without changing the
    // caller's block, and the command does not depend on that block after the call. A non-null
    // blitData must have at least sizeof(record) readable bytes.
    GfxPluginBlitRecord record = {};
    if (blitData)
        std::memcpy(&record, blitData, sizeof(record));
    if (!m_Serialize)
    {
        // The backend needs its own surface, not the client's. The serialized path leaves the
        // surface as the caller gave it.
        record.destination = GetRealRenderSurface(record.destination);
        return m_Backend->IssuePluginCustomBlit(callback, blitData ? &record : nullptr);
    }
    m_Writer.Begin(kGfxCmdIssuePluginCustomBlit);
    m_Writer.WritePointer(reinterpret_cast<const void*>(callback));
    m_Writer.Write(record, 8);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_IssuePluginCustomTextureUpdate, GfxPluginTextureUpdate callback,
                             GfxTextureUpdateParams* params)
{
    if (!m_Serialize)
        return m_Backend->IssuePluginCustomTextureUpdate(callback, params);
    // The parameters are copied by value, so the caller's struct may go away after the call;
    // memory it points to is not copied. Null parameters travel as a zeroed record.
    GfxPluginTextureUpdateRecord record = {};
    if (params)
        std::memcpy(&record, params, sizeof(record));
    m_Writer.Begin(kGfxCmdIssuePluginCustomTextureUpdate);
    m_Writer.WritePointer(reinterpret_cast<const void*>(callback));
    m_Writer.Write(record, 8);
    m_Writer.End();
}
