// The framing of the threaded device's commands.
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"

namespace
{
uint32_t PaddedToWords(uint32_t size) { return (size + 3u) & ~3u; }

// Streamed pieces are published (and released) in batches of this many bytes
// rather than one by one: each publication may wake the other thread, and a
// wake-up per 4096-byte piece made bulk data crawl. A batch held back must
// leave room for two pieces in the ring (a reservation that wraps waits for
// its own size from the previous lap), so small rings keep one per piece.
const uint32_t kStreamingBatchBytes = 64 * 1024;
uint32_t StreamingBatchBytes(const ThreadedStreamBuffer& stream)
{
    if (stream.GetMode() != ThreadedStreamBuffer::kModeThreaded || stream.GetCapacity() < 4 * kStreamingBatchBytes)
        return 0;
    return kStreamingBatchBytes;
}

// The piece size both sides derive from the ring, as the stream's own streaming does.
uint32_t StreamingPieceBytes(const ThreadedStreamBuffer& stream)
{
    return std::min<uint32_t>(kGfxStreamingPieceSize, stream.GetCapacity() / 2 / 4 * 4);
}
} // namespace

void GfxCommandWriter::Begin(GfxCommandId id)
{
    m_Stream->WriteValue(uint32_t(id));
    m_PayloadBytes = 0;
}

void GfxCommandWriter::End()
{
#if GFX_COMMAND_SIZE_CHECKS
    m_Stream->WriteValue(m_PayloadBytes);
#endif
    m_Stream->WriteSubmitData();
    m_DeferredCommands = 0;
    m_DeferredBytes = 0;
}

void GfxCommandWriter::EndDeferred()
{
    // Only a large ring can hold unpublished commands without a writer waiting for space it cannot get.
    m_DeferredBytes += m_PayloadBytes + 2 * sizeof(uint32_t);
    if (StreamingBatchBytes(*m_Stream) == 0 || ++m_DeferredCommands >= kGfxDeferredCommandLimit ||
        m_DeferredBytes >= kGfxDeferredByteLimit)
        return End();
#if GFX_COMMAND_SIZE_CHECKS
    m_Stream->WriteValue(m_PayloadBytes);
#endif
}

void GfxCommandWriter::WriteInline(const void* data, uint32_t size)
{
    if (size == 0)
        return;
    char* destination = static_cast<char*>(m_Stream->GetWriteDataPointer(PaddedToWords(size), 4));
    if (destination)
    {
        std::memcpy(destination, data, size);
        std::memset(destination + size, 0, PaddedToWords(size) - size);
    }
    m_PayloadBytes += size;
}

// The stream's streaming layout (a 4-byte length, then pieces of at most 4096
// bytes, each reserved on its own), published in batches.
void GfxCommandWriter::WriteStreamed(const void* data, uint32_t size)
{
    m_PayloadBytes += size;
    const uint32_t batch = StreamingBatchBytes(*m_Stream);
    if (batch == 0)
        return m_Stream->WriteStreamingData(data, size, 4, kGfxStreamingPieceSize);
    void* header = m_Stream->GetWriteDataPointer(sizeof(uint32_t), 1);
    if (header == nullptr)
        return;
    std::memcpy(header, &size, sizeof(uint32_t));
    // Alone, so that a first piece waiting for space does not keep the reader from the length.
    m_Stream->WriteSubmitData();
    const uint32_t piece = StreamingPieceBytes(*m_Stream);
    const char* source = static_cast<const char*>(data);
    uint32_t unpublished = 0;
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t length = std::min(piece, size - offset);
        void* destination = m_Stream->GetWriteDataPointer(PaddedToWords(length), 1);
        if (destination == nullptr)
            return;
        std::memcpy(destination, source + offset, length);
        offset += length;
        unpublished += length;
        if (unpublished >= batch)
        {
            m_Stream->WriteSubmitData();
            unpublished = 0;
        }
    }
    m_Stream->WriteSubmitData();
}

void GfxCommandWriter::WriteBufferData(const void* data, uint32_t size, bool byPointer)
{
    if (byPointer)
        WritePointer(data);
    else if (GfxStreamWantsStreaming(*m_Stream, size))
        WriteStreamed(data, size);
    else
        WriteInline(data, size);
}

uint32_t GfxCommandReader::Begin()
{
    uint32_t id = 0;
    m_Stream.ReadValue(id);
    m_PayloadBytes = 0;
    return id;
}

bool GfxCommandReader::End(uint32_t id)
{
#if GFX_COMMAND_SIZE_CHECKS
    uint32_t written = 0;
    m_Stream.ReadValue(written);
    if (written != m_PayloadBytes)
    {
        // The word read as the size is only that when the payloads agree.
        ErrorString(FormatToTempString("Gfx command %d: %u payload bytes read, the size word after them says %u",
                                       int(id), m_PayloadBytes, written)
                        .c_str());
        return false;
    }
#else
    (void)id;
#endif
    return true;
}

const void* GfxCommandReader::ReadInline(uint32_t size)
{
    m_PayloadBytes += size;
    if (size == 0)
        return nullptr;
    return m_Stream.GetReadDataPointer(PaddedToWords(size), 4);
}

void GfxCommandReader::ReadStreamed(void* destination, uint32_t size)
{
    m_PayloadBytes += size;
    const uint32_t batch = StreamingBatchBytes(m_Stream);
    if (batch == 0)
        return m_Stream.ReadStreamingData(destination, size, 4, kGfxStreamingPieceSize);
    const void* header = m_Stream.GetReadDataPointer(sizeof(uint32_t), 1);
    if (header == nullptr)
        return;
    uint32_t written = 0;
    std::memcpy(&written, header, sizeof(uint32_t));
    AssertMsg(written == size, "ThreadedStreamBuffer: streaming read size differs from the size written");
    m_Stream.ReadReleaseData();
    const uint32_t piece = StreamingPieceBytes(m_Stream);
    char* target = static_cast<char*>(destination);
    uint32_t unreleased = 0;
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t length = std::min(piece, size - offset);
        const void* source = m_Stream.GetReadDataPointer(PaddedToWords(length), 1);
        if (source == nullptr)
            return;
        if (target != nullptr)
            std::memcpy(target + offset, source, length);
        offset += length;
        unreleased += length;
        if (unreleased >= batch)
        {
            m_Stream.ReadReleaseData();
            unreleased = 0;
        }
    }
    m_Stream.ReadReleaseData();
}
