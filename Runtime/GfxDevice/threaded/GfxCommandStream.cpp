// The framing of the threaded device's commands.
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"

namespace
{
uint32_t PaddedToWords(uint32_t size) { return (size + 3u) & ~3u; }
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

void GfxCommandWriter::WriteStreamed(const void* data, uint32_t size)
{
    m_Stream->WriteStreamingData(data, size, 4, kGfxStreamingPieceSize);
    m_PayloadBytes += size;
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
    m_Stream.ReadStreamingData(destination, size, 4, kGfxStreamingPieceSize);
    m_PayloadBytes += size;
}
