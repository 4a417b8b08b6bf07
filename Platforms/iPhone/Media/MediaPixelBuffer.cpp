// BGRA pixel buffers, one allocation each (label Video), rows 16-byte aligned for the scaler.
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// The last released buffer, kept for the next frame of the same size: a 720p frame is 3.7 MB, and
// a fresh block of that size costs a page fault per 4 KiB on every frame.
std::atomic<MediaPixelBuffer*> s_Spare{nullptr};

void FreeBuffer(MediaPixelBuffer* buffer)
{
    buffer->~MediaPixelBuffer();
    ENGINE_FREE(kMemVideo, buffer);
}
} // namespace

MediaPixelBuffer* MediaPixelBuffer::Create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (MediaPixelBuffer* spare = s_Spare.exchange(nullptr, std::memory_order_acquire))
    {
        if (spare->width == width && spare->height == height)
        {
            spare->presentationSeconds = 0.0;
            spare->references.store(1, std::memory_order_relaxed);
            return spare;
        }
        FreeBuffer(spare);
    }
    int bytesPerRow = (width * 4 + 63) & ~63;
    size_t header = (sizeof(MediaPixelBuffer) + 63) & ~size_t(63);
    void* memory = ENGINE_MALLOC_ALIGNED(kMemVideo, header + static_cast<size_t>(bytesPerRow) * height + 64, 64);
    MediaPixelBuffer* buffer = new (memory) MediaPixelBuffer();
    buffer->width = width;
    buffer->height = height;
    buffer->bytesPerRow = bytesPerRow;
    buffer->pixels = static_cast<uint8_t*>(memory) + header;
    buffer->presentationSeconds = 0.0;
    buffer->references.store(1, std::memory_order_relaxed);
    return buffer;
}

void MediaPixelBuffer::Release()
{
    if (references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    MediaPixelBuffer* expected = nullptr;
    if (!s_Spare.compare_exchange_strong(expected, this, std::memory_order_release, std::memory_order_relaxed))
        FreeBuffer(this);
}

void MediaPixelBuffer::FreeSpare()
{
    if (MediaPixelBuffer* spare = s_Spare.exchange(nullptr, std::memory_order_acquire))
        FreeBuffer(spare);
}
