// Download handlers: shared lifetime, the wrapper handle, timing, and the in-memory collector.
#include "Modules/Web/DownloadHandler.h"

#include <cstdint>
#include <cstring>

#include "Modules/Web/WebRequestError.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Platform/PlatformTime.h"

DownloadHandler::DownloadHandler() : m_HeadersReceived(false), m_Done(false), m_ReceivedBytes(0), m_StartTime(0.0) {}

int32_t DownloadHandler::OnPrepare()
{
    m_StartTime = GetElapsedTimeSinceStart();
    return kWebErrorOK;
}

double DownloadHandler::GetRemainingTime() const
{
    const int32_t received = static_cast<int32_t>(GetReceivedBytes());
    double elapsed = GetElapsedTimeSinceStart() - m_StartTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    double left = static_cast<double>(GetDataLength()) - received;
    if (left < 0.0)
        left = 0.0;
    return left / (received / elapsed);
}

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Data(nullptr), m_Size(0), m_Capacity(0), m_Error(0) {}

DownloadHandlerBuffer::~DownloadHandlerBuffer()
{
    if (m_Data != nullptr)
        ENGINE_FREE(kMemWebRequest, m_Data);
}

void* DownloadHandlerBuffer::ResizeStorage(void* data, uint64_t newCapacity)
{
    if (newCapacity > SIZE_MAX / 2)
        return nullptr;
    return ReallocateMemory(data, static_cast<size_t>(newCapacity), 16, kMemWebRequest,
                            kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

bool DownloadHandlerBuffer::Reserve(uint64_t capacity, bool required)
{
    if (capacity <= m_Capacity.load(std::memory_order_relaxed))
        return true;
    void* grown = ResizeStorage(m_Data, capacity);
    if (grown == nullptr)
    {
        // An announced length is only a hint: the body may still fit as it comes.
        if (required)
            m_Error.store(kWebErrorOutOfMemory, std::memory_order_release);
        return false;
    }
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity.store(capacity, std::memory_order_release);
    return true;
}

uint64_t DownloadHandlerBuffer::ReceiveData(const void* data, uint64_t length)
{
    if (m_Error.load(std::memory_order_relaxed) != 0)
        return 0;
    const uint64_t size = m_Size.load(std::memory_order_relaxed);
    const uint64_t needed = size + length;
    if (needed < size)
    {
        m_Error.store(kWebErrorOutOfMemory, std::memory_order_release);
        return 0;
    }
    const uint64_t capacity = m_Capacity.load(std::memory_order_relaxed);
    if (needed > capacity)
    {
        const uint64_t doubled = capacity * 2 > capacity ? capacity * 2 : needed;
        if (!Reserve(doubled > needed ? doubled : needed, true))
            return 0;
    }
    if (length != 0)
        std::memcpy(m_Data + size, data, length);
    m_Size.store(needed, std::memory_order_release);
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length)
{
    if (m_Error.load(std::memory_order_relaxed) != 0)
        return;
    Reserve(length < kMaxAnnouncedReserve ? length : kMaxAnnouncedReserve, false);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const uint64_t capacity = GetReservedLength();
    if (capacity == 0)
        return 0.0f;
    const double progress = static_cast<double>(GetDataLength()) / static_cast<double>(capacity);
    return progress > 1.0 ? 1.0f : static_cast<float>(progress);
}
