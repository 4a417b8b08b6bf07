// Forwards the media loader's audio calls to the video audio tracks.
#include "Platforms/iPhone/Media/VideoAudioTracksPlayback.h"

#include "Modules/Video/VideoAudioTracks.h"

bool VideoAudioTracksPlayback::IsAudioTrackEnabled(uint16_t trackIndex) const
{
    return m_Tracks.IsTrackEnabled(trackIndex);
}

// Separate from being enabled: an enabled track without a target plays directly and gets no tap.
bool VideoAudioTracksPlayback::HasAudioTrackTarget(uint16_t trackIndex) const
{
    return m_Tracks.HasTarget(trackIndex);
}

bool VideoAudioTracksPlayback::SetupAudioTrackOutput(uint16_t trackIndex, uint16_t channelCount, uint32_t sampleRate)
{
    return m_Tracks.ConfigureTrack(trackIndex, channelCount, sampleRate);
}

// Reached from the tap's process callback. Samples are interleaved and frameCount counts frames,
// not floats: 512 stereo frames are 1024 floats.
bool VideoAudioTracksPlayback::PushAudioTrackSamples(uint16_t trackIndex, const float* samples, uint32_t frameCount)
{
    return m_Tracks.PushSamples(trackIndex, samples, frameCount);
}
