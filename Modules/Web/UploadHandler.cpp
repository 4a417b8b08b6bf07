// Upload handlers: shared lifetime, the wrapper handle, and the raw handler's reads.
#include "Modules/Web/UploadHandler.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

// Serves an upload body from a private, 16-byte-aligned copy, so the caller's buffer may go once
// construction ends. ReadSpan and SpanProgress are static and work on the caller's pointer, length
// and position.
UploadHandlerRaw::UploadHandlerRaw(const void* data, uint64_t length) : m_Data(nullptr), m_Length(0), m_Position(0)
{
    if (data != nullptr && length != 0)
    {
        m_Data = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemWebRequest, length, 16));
        std::memcpy(m_Data, data, length);
        m_Length = length;
    }
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Data != nullptr)
        ENGINE_FREE(kMemWebRequest, m_Data);
}

uint64_t UploadHandler::ReadSpan(const uint8_t* data, uint64_t length, uint64_t& position, void* destination,
                                 size_t elementSize, size_t count)
{
    // Tested before the position, so a handler without data answers kReadFailed and not an end of
    // data.
    if (data == nullptr)
        return kReadFailed;
    if (position >= length)
        return 0;
    uint64_t wanted = static_cast<uint64_t>(elementSize) * count;
    // With 10 bytes, position 8 and a request for 4, only 2 are copied.
    if (wanted > length - position)
        wanted = length - position;
    std::memcpy(destination, data + position, wanted);
    position += wanted;
    return wanted;
}

float UploadHandler::SpanProgress(uint64_t position, uint64_t length)
{
    // Avoids 0/0; an empty body counts as fully sent.
    if (length == 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(position) / static_cast<double>(length));
}
