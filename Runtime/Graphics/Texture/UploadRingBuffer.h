#pragma once
// The staging ring of streamed texture uploads: blocks are taken at the head and
// given back in the order they were taken, so one pair of positions and a lap
// flag describe what is in use.
#include <atomic>
#include <cstdint>

class UploadRingBuffer
{
public:
    // Capacity is the smallest power of two not below size (data 16-aligned).
    explicit UploadRingBuffer(uint32_t size);
    ~UploadRingBuffer();
    UploadRingBuffer(const UploadRingBuffer&) = delete;
    UploadRingBuffer& operator=(const UploadRingBuffer&) = delete;

    // Null when the free space (at the head, or at the start after wrapping) is too small.
    uint8_t* Allocate(uint32_t size);
    // Gives back the oldest block of `size` bytes.
    void Free(uint32_t size);

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetHead() const { return m_Head.load(); }
    uint32_t GetTail() const { return m_Tail.load(); }
    bool IsDataValid() const { return m_Data != nullptr; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Capacity = 0;
    std::atomic<uint32_t> m_Tail{0};
    std::atomic<uint32_t> m_Head{0};
    // 1 while the head has wrapped to the start and the tail is still in the previous lap.
    std::atomic<uint32_t> m_Lap{0};
    std::atomic<uint32_t> m_LapEnd{0};
};

// Smallest power of two not below value (1 for 0); 0 when it does not fit 32 bits.
uint32_t NextPowerOfTwoAtLeast(uint64_t value);
