#pragma once
// The process-wide pool of 128 KiB buffers that carry a clip's bytes to the decoder without a copy.
// Buffers come back when the decoder drops them; a one-second trim tick frees the ones left idle.
#include <cstddef>
#include <cstdint>

enum
{
    kVideoDataBufferSize = 131072
};

// Takes the most recently returned buffer (last in, first out), else allocates one (label Video).
void* AcquireVideoDataBuffer();
// Returns a buffer at the back with age 0; the first entry of an empty pool starts the trim timer.
void ReleaseVideoDataBuffer(void* buffer);
// The timer's handler: frees entries by age (see the .cpp) and stops the timer once the pool is empty.
void TrimVideoDataBufferPool();

// Created in the runtime-initialize phase and destroyed, with every pooled buffer, at cleanup.
// Without a pool buffers are still handed out and freed on return, just not kept.
void InitializeVideoDataBufferPool();
void CleanupVideoDataBufferPool();

// The trim timer: first tick at once, then every second. Tests install one they tick by hand.
class VideoDataBufferPoolTimer
{
public:
    virtual ~VideoDataBufferPoolTimer() = default;
    // Calls handler from its own thread until Stop; Stop may be called from inside the handler.
    virtual void Start(void (*handler)()) = 0;
    virtual void Stop() = 0;
};
// Null restores the built-in thread timer. The caller keeps ownership.
void SetVideoDataBufferPoolTimer(VideoDataBufferPoolTimer* timer);

// For tests and benchmarks: entries in the pool, their ages front to back, whether a timer runs.
size_t GetVideoDataBufferPoolCount();
int32_t GetVideoDataBufferPoolAge(size_t index);
bool IsVideoDataBufferPoolTimerRunning();
