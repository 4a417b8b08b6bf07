#pragma once
// One decoded block (or, for a streamed block, one window of it) in an archive
// reader's cache.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct ArchiveCacheEntry
{
    int32_t block = -1;
    uint32_t windowStart = 0;
    dynamic_array<uint8_t> data;
    std::atomic<int32_t> users{0};
    // 1 while one thread owns the entry: filling it, or reading a streamed block.
    std::atomic<int32_t> busy{0};
    int32_t stamp = 0;
    void* streamState = nullptr;
    uint32_t streamCompression = 0; // the code whose decompressor made the stream state
    dynamic_array<uint8_t> input;
    uint32_t inputPosition = 0;
    uint32_t storedFetched = 0;

    ArchiveCacheEntry(MemoryLabel label) : data(label), input(label) {}

    bool TryMakeBusy()
    {
        int32_t expected = 0;
        return busy.compare_exchange_strong(expected, 1);
    }
};
