#pragma once
// One output per audio track of a playing video: the audio source it plays on, the sample provider
// made there once the track's format is known, and the push of decoded frames into the provider's
// ring from the player's audio-processing thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct VideoSampleProvider;

struct VideoTrackOutput
{
    int32_t audioSourceInstanceID = 0;
    VideoSampleProvider* provider = nullptr;
    uint16_t channelCount = 0;
    uint8_t enabled = 0;
    uint8_t acceptingSamples = 0;
};

class VideoAudioTracks
{
public:
    VideoAudioTracks();
    // Releases every provider.
    ~VideoAudioTracks();
    VideoAudioTracks(const VideoAudioTracks&) = delete;
    VideoAudioTracks& operator=(const VideoAudioTracks&) = delete;

    // Main thread, before playback: tracks beyond the new count lose their providers.
    void SetTrackCount(uint16_t count);
    uint16_t GetTrackCount() const { return uint16_t(m_Tracks.size()); }
    void SetTrackEnabled(uint16_t index, bool enabled);
    // 0: no audio source.
    void SetTrackTarget(uint16_t index, int32_t audioSourceInstanceID);
    const VideoTrackOutput* GetTrack(uint16_t index) const;

    // False for an index at or beyond the count.
    bool IsTrackEnabled(uint16_t index) const;
    bool HasTarget(uint16_t index) const;

    // Either value 0 does nothing and succeeds. Without an audio source the track succeeds without a
    // provider; with one it succeeds when a provider was made (none is while audio is disabled).
    bool ConfigureTrack(uint16_t index, uint16_t channelCount, uint32_t sampleRate);
    // Audio-processing thread: false for an invalid index, a track not accepting samples, no provider
    // or a stopped one. Frames that do not fit are dropped with a warning.
    bool PushSamples(uint16_t index, const float* samples, uint32_t frameCount);
    // No more samples are taken until the track is configured again.
    void StopTrack(uint16_t index);

private:
    void ReleaseProvider(VideoTrackOutput& track);

    dynamic_array<VideoTrackOutput> m_Tracks;
};
