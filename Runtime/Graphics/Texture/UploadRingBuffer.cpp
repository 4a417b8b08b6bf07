// Ring allocation: at the head while it fits, else from the start of a new lap.
#include "Runtime/Graphics/Texture/UploadRingBuffer.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"

// Hands out blocks of one power-of-two buffer in ring order. Allocate places a block at the head
// or, when only the start has room, records where the old lap ended and restarts the head at 0;
// Free moves the tail over the blocks in the order they were taken and follows the head into the
// new lap. A size above 2^31 rounds to 2^32, which becomes capacity 0, so no memory is taken and
// Allocate returns null.
uint32_t NextPowerOfTwoAtLeast(uint64_t value)
{
    uint64_t power = 1;
    while (power < value)
        power <<= 1;
    return power > UINT32_MAX ? 0 : uint32_t(power);
}

UploadRingBuffer::UploadRingBuffer(uint32_t size) : m_Capacity(NextPowerOfTwoAtLeast(size))
{
    if (m_Capacity != 0)
        m_Data = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemGfxDevice, m_Capacity, 16));
}

UploadRingBuffer::~UploadRingBuffer()
{
    if (m_Data)
        ENGINE_FREE(kMemGfxDevice, m_Data);
}

uint8_t* UploadRingBuffer::Allocate(uint32_t size)
{
    const uint32_t tail = m_Tail.load(), head = m_Head.load();
    uint32_t available = 0, place = head;
    if (m_Lap.load() == 1)
        available = tail > head ? tail - head - 1 : 0;
    else if (tail <= head)
    {
        const uint32_t atEnd = m_Capacity - head;
        const uint32_t atStart = tail < head ? tail : m_Capacity;
        // With capacity 1024, head 900 and tail 600, a request of 200 does not fit the 124 bytes
        // at the end but fits the 600 at the start, so it goes to offset 0 and m_LapEnd becomes
        // 900.
        if (atEnd >= size || atStart < size)
            available = atEnd;
        else
        {
            available = atStart;
            place = 0;
        }
    }
    if (m_Data == nullptr || available < size)
        return nullptr;
    if (place == 0 && head != 0)
    {
        m_LapEnd.store(head);
        m_Head.store(0);
        m_Lap.fetch_add(1);
    }
    m_Head.store(place + size);
    return m_Data + place;
}

void UploadRingBuffer::Free(uint32_t size)
{
    const uint32_t tail = m_Tail.load(), head = m_Head.load();
    uint32_t amount = 0;
    if (m_Lap.load() == 1)
    {
        const uint32_t lapEnd = m_LapEnd.load();
        const uint32_t rest = lapEnd > tail ? lapEnd - tail : 0;
        if (head != 0 && rest == 0)
        {
            // The tail enters the new lap.
            amount = std::min(size, head);
            m_Tail.store(0);
            m_Lap.fetch_sub(1);
            m_Tail.fetch_add(amount);
            return;
        }
        amount = std::min(size, rest);
    }
    else
        amount = head > tail ? std::min(size, head - tail) : 0;
    m_Tail.fetch_add(amount);
}
