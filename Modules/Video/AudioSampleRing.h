#pragma once
// A single-producer, single-consumer ring of 32-bit float samples, synchronised only by two byte
// counters that only grow: the writer changes the write counter, the reader the read counter, and a
// counter's place in the buffer is the counter AND (size - 1).
#include <atomic>
#include <cstdint>

struct AudioSampleRing
{
    float* data = nullptr;
    // In bytes; a power of two.
    uint32_t size = 0;
    std::atomic<uint32_t> read{0};
    std::atomic<uint32_t> write{0};

    // Writes whole frames of channelCount samples, at most what fits (after a wrap, in two pieces)
    // and returns the number of samples written; 0 for a ring without storage or a channel count of 0.
    // Producer side only; neither blocks nor allocates.
    static uint32_t Write(AudioSampleRing& ring, const float* samples, uint32_t sampleCount, uint32_t channelCount);
    // Reads up to sampleCount samples; returns the number read. Consumer side only.
    static uint32_t Read(AudioSampleRing& ring, float* samples, uint32_t sampleCount);

    uint32_t GetFilledBytes() const
    {
        return write.load(std::memory_order_acquire) - read.load(std::memory_order_acquire);
    }
};

// True for a size the ring can use (a power of two of at least 4 bytes).
bool IsValidAudioSampleRingSize(uint32_t size);
