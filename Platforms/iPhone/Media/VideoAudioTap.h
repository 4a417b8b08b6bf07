#pragma once
// The media loader's tap callbacks: decoded planar samples are interleaved into a buffer sized at
// prepare and pushed to the engine's playback object; the device gets silence for the track.
#include <atomic>
#include <cstdint>

#include "Platforms/iPhone/Media/MediaAudioTap.h"
#include "Runtime/Core/Containers/dynamic_array.h"

struct PlayerPriv;

struct VideoAudioTapStorage
{
    PlayerPriv* playerPriv;
    dynamic_array<float> interleaveBuffer;
    uint16_t trackIndex;
    // Set by StopOutput on the main thread, read by the audio thread; with the in-flight count it
    // lets StopOutput return only once no push is running or can start.
    std::atomic<bool> stopped;
    std::atomic<int32_t> pushesInFlight;

    explicit VideoAudioTapStorage(PlayerPriv* priv)
        : playerPriv(priv), interleaveBuffer(kMemVideo), trackIndex(0), stopped(false), pushesInFlight(0)
    {
    }
};

void VideoAudioTapInit(MediaAudioTap* tap, void* clientInfo, void** storageOut);
void VideoAudioTapPrepare(MediaAudioTap* tap, int64_t maxFrames, const MediaAudioFormat& format);
void VideoAudioTapProcess(MediaAudioTap* tap, int64_t frameCount, uint32_t flags, MediaAudioBufferList* buffers,
                          int64_t* framesOut, uint32_t* flagsOut);
void VideoAudioTapFinalize(MediaAudioTap* tap);

const MediaAudioTapCallbacks& GetVideoAudioTapCallbacks();

// Marks the storage stopped and waits until a push that read the flag before has returned.
void StopVideoAudioTap(VideoAudioTapStorage& storage);
