// The sample ring's two sides.
#include "Modules/Video/AudioSampleRing.h"

#include <algorithm>
#include <cstring>

bool IsValidAudioSampleRingSize(uint32_t size)
{
    return size >= 4 && (size & (size - 1)) == 0;
}

uint32_t AudioSampleRing::Write(AudioSampleRing& ring, const float* samples, uint32_t sampleCount,
                                uint32_t channelCount)
{
    if (ring.data == nullptr || !IsValidAudioSampleRingSize(ring.size) || channelCount == 0 || samples == nullptr)
        return 0;
    const uint64_t frameBytes = uint64_t(channelCount) * 4u;
    const uint64_t totalBytes = uint64_t(sampleCount) * 4u;
    const uint32_t size = ring.size;
    uint64_t written = 0;
    // At most two pieces: up to the end of the buffer, then from its start.
    for (int piece = 0; piece < 2 && written < totalBytes; ++piece)
    {
        const uint32_t w = ring.write.load(std::memory_order_relaxed);
        const uint32_t r = ring.read.load(std::memory_order_acquire);
        uint32_t position = w & (size - 1);
        uint32_t free = size - (w - r);
        // A tail shorter than a frame would hold every later write at the end of the buffer: it is
        // left silent and skipped, as the frame reader skips it.
        const uint32_t tail = size - position;
        if (tail < frameBytes && tail <= free && tail != size)
        {
            std::memset(reinterpret_cast<char*>(ring.data) + position, 0, tail);
            ring.write.fetch_add(tail, std::memory_order_acq_rel);
            position = 0;
            free -= tail;
        }
        uint64_t space = std::min<uint64_t>(std::min<uint64_t>(size - position, free), totalBytes - written);
        space -= space % frameBytes;
        if (space == 0)
            break;
        std::memcpy(reinterpret_cast<char*>(ring.data) + position, reinterpret_cast<const char*>(samples) + written,
                    size_t(space));
        // Publishes the copied bytes to the reader.
        ring.write.fetch_add(uint32_t(space), std::memory_order_acq_rel);
        written += space;
    }
    return uint32_t(written / 4u);
}

uint32_t AudioSampleRing::Read(AudioSampleRing& ring, float* samples, uint32_t sampleCount)
{
    if (ring.data == nullptr || !IsValidAudioSampleRingSize(ring.size) || samples == nullptr)
        return 0;
    const uint32_t size = ring.size;
    const uint64_t totalBytes = uint64_t(sampleCount) * 4u;
    uint64_t done = 0;
    for (int piece = 0; piece < 2 && done < totalBytes; ++piece)
    {
        const uint32_t r = ring.read.load(std::memory_order_relaxed);
        const uint32_t w = ring.write.load(std::memory_order_acquire);
        const uint32_t position = r & (size - 1);
        uint64_t count = std::min<uint64_t>(std::min<uint64_t>(size - position, w - r), totalBytes - done);
        count -= count % 4u;
        if (count == 0)
            break;
        std::memcpy(reinterpret_cast<char*>(samples) + done, reinterpret_cast<const char*>(ring.data) + position,
                    size_t(count));
        ring.read.fetch_add(uint32_t(count), std::memory_order_acq_rel);
        done += count;
    }
    return uint32_t(done / 4u);
}
