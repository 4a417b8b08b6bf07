#pragma once
// The sample provider a video's audio track feeds, as the audio system makes it on an audio source:
// a stopped flag that refuses samples and a ring the audio thread reads. Until an audio system
// installs its hooks no source is found and no provider is made.
#include <atomic>
#include <cstdint>

#include "Modules/Video/AudioSampleRing.h"

struct VideoSampleProvider
{
    std::atomic<bool> stopped{false};
    AudioSampleRing ring;
};

struct VideoAudioSourceHooks
{
    // True when the instance ID names an audio source that can play the track.
    bool (*resolveVideoAudioSource)(int32_t audioSourceInstanceID) = nullptr;
    // Null while audio is disabled.
    VideoSampleProvider* (*createVideoSampleProvider)(int32_t audioSourceInstanceID, uint16_t channelCount,
                                                      uint32_t sampleRate) = nullptr;
    void (*releaseVideoSampleProvider)(VideoSampleProvider* provider) = nullptr;
};

// Not installed in the player yet: the audio module's sources take no sample provider as input, so
// a video's audio tracks are configured without one and are not heard.
// Returns the previous hooks.
VideoAudioSourceHooks SetVideoAudioSourceHooks(const VideoAudioSourceHooks& hooks);
const VideoAudioSourceHooks& GetVideoAudioSourceHooks();

bool ResolveVideoAudioSource(int32_t audioSourceInstanceID);
VideoSampleProvider* CreateVideoSampleProvider(int32_t audioSourceInstanceID, uint16_t channelCount,
                                               uint32_t sampleRate);
void ReleaseVideoSampleProvider(VideoSampleProvider* provider);
