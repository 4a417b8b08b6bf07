#pragma once
// The media loader's playback record over the engine's video audio tracks: the loader's four audio
// calls go to the tracks of the playing video.
#include <cstdint>

#include "Platforms/iPhone/Media/AVFoundationVideoPlayback.h"

class VideoAudioTracks;

class VideoAudioTracksPlayback : public AVFoundationVideoPlayback
{
public:
    explicit VideoAudioTracksPlayback(VideoAudioTracks& tracks) : m_Tracks(tracks) {}

    bool IsAudioTrackEnabled(uint16_t trackIndex) const override;
    bool HasAudioTrackTarget(uint16_t trackIndex) const override;
    bool SetupAudioTrackOutput(uint16_t trackIndex, uint16_t channelCount, uint32_t sampleRate) override;
    bool PushAudioTrackSamples(uint16_t trackIndex, const float* samples, uint32_t frameCount) override;

private:
    VideoAudioTracks& m_Tracks;
};
