// BGRA pixel buffers, one allocation each (label Video), rows 16-byte aligned for the scaler.
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

MediaPixelBuffer* MediaPixelBuffer::Create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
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
    this->~MediaPixelBuffer();
    ENGINE_FREE(kMemVideo, this);
}
