// Tap callbacks of the media loader's audio output.
#include "Platforms/iPhone/Media/VideoAudioTap.h"

#include <new>
#include <thread>

#include "Platforms/iPhone/Media/AVFoundationVideoPlayback.h"
#include "Runtime/Core/Memory/MemoryManager.h"

void VideoAudioTapInit(MediaAudioTap*, void* clientInfo, void** storageOut)
{
    // The storage is built by placement new in kMemVideo memory, so VideoAudioTapFinalize has to
    // run the destructor and free it under the same label.
    void* memory = ENGINE_MALLOC_ALIGNED(kMemVideo, sizeof(VideoAudioTapStorage), 16);
    *storageOut = new (memory) VideoAudioTapStorage(static_cast<PlayerPriv*>(clientInfo));
}

void VideoAudioTapPrepare(MediaAudioTap* tap, int64_t maxFrames, const MediaAudioFormat& format)
{
    VideoAudioTapStorage& storage = *static_cast<VideoAudioTapStorage*>(tap->GetStorage());
    // Room for the largest block is made here so that VideoAudioTapProcess need not allocate. 4096
    // stereo frames take 8192 floats.
    size_t size = static_cast<size_t>(maxFrames) * format.channelsPerFrame;
    if (size > storage.interleaveBuffer.capacity())
        storage.interleaveBuffer.reserve(size);
    storage.interleaveBuffer.resize(size);
}

void VideoAudioTapProcess(MediaAudioTap* tap, int64_t frameCount, uint32_t, MediaAudioBufferList* buffers,
                          int64_t* framesOut, uint32_t* flagsOut)
{
    VideoAudioTapStorage& storage = *static_cast<VideoAudioTapStorage*>(tap->GetStorage());
    if (tap->GetSourceAudio(frameCount, buffers, flagsOut, framesOut) != 0)
    {
        *framesOut = 0;
        return;
    }
    const uint32_t n = buffers->numberBuffers;
    // Each buffer holds one channel, so n is the channel count. The product is taken in 64 bits so
    // that it cannot wrap and pass the check.
    if (static_cast<uint64_t>(n) * static_cast<uint64_t>(frameCount) > storage.interleaveBuffer.size())
        return; // this block plays through as it is; nothing reaches the engine
    float* out = storage.interleaveBuffer.data();
    for (uint32_t i = 0; i < n; ++i)
    {
        const float* in = buffers->buffers[i].data;
        // Sample f of channel i lands at f * n + i: in stereo, frame 3 of channel 1 goes to index
        // 7.
        for (int64_t f = 0; f < frameCount; ++f)
            out[f * n + i] = in[f];
        buffers->buffers[i].byteSize = 0;
    }
    *framesOut = 0;

    // The count is raised before the flag is read, while StopVideoAudioTap sets the flag before it
    // reads the count. In sequentially consistent order at least one side sees the other; with
    // either pair swapped, a push could still run after the stop had returned.
    storage.pushesInFlight.fetch_add(1, std::memory_order_seq_cst);
    if (!storage.stopped.load(std::memory_order_seq_cst))
    {
        AVFoundationVideoPlayback* playback = storage.playerPriv != nullptr ? storage.playerPriv->playback : nullptr;
        if (playback != nullptr)
            playback->PushAudioTrackSamples(storage.trackIndex, out, static_cast<uint32_t>(frameCount));
    }
    storage.pushesInFlight.fetch_sub(1, std::memory_order_seq_cst);
}

void VideoAudioTapFinalize(MediaAudioTap* tap)
{
    VideoAudioTapStorage* storage = static_cast<VideoAudioTapStorage*>(tap->GetStorage());
    if (storage == nullptr)
        return;
    storage->~VideoAudioTapStorage();
    ENGINE_FREE(kMemVideo, storage);
}

const MediaAudioTapCallbacks& GetVideoAudioTapCallbacks()
{
    // The entries are matched by position, so they must keep the order init, prepare, process,
    // finalize.
    static const MediaAudioTapCallbacks callbacks = {VideoAudioTapInit, VideoAudioTapPrepare, VideoAudioTapProcess,
                                                     VideoAudioTapFinalize};
    return callbacks;
}

// Must not be called from inside a push: the count would never reach zero and the wait would not
// end.
void StopVideoAudioTap(VideoAudioTapStorage& storage)
{
    storage.stopped.store(true, std::memory_order_seq_cst);
    // A push that saw the flag clear is a few hundred instructions from returning.
    while (storage.pushesInFlight.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}
