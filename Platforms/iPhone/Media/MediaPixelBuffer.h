#pragma once
// A decoded frame as 32-bit BGRA rows, reference counted: the loader hands out a new reference that
// the caller releases.
#include <atomic>
#include <cstdint>

struct MediaPixelBuffer
{
    int width;
    int height;
    int bytesPerRow;
    uint8_t* pixels;
    double presentationSeconds;
    std::atomic<int32_t> references;

    static MediaPixelBuffer* Create(int width, int height);
    void Retain() { references.fetch_add(1, std::memory_order_relaxed); }
    // The last reference keeps the buffer as the one spare for the next Create of its size.
    void Release();
    // Frees the spare (at shutdown, and for allocation checks).
    static void FreeSpare();
};
