// Video audio track outputs over the audio system's sample providers.
#include "Modules/Video/VideoAudioTracks.h"

#include <cinttypes>

#include "Modules/Video/AudioSampleRing.h"
#include "Modules/Video/VideoSampleProvider.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"

VideoAudioTracks::VideoAudioTracks() : m_Tracks(kMemVideo) {}

VideoAudioTracks::~VideoAudioTracks()
{
    for (VideoTrackOutput& track : m_Tracks)
        ReleaseProvider(track);
}

// Clearing the pointer makes a repeated call harmless, since a null provider is skipped on
// release.
void VideoAudioTracks::ReleaseProvider(VideoTrackOutput& track)
{
    track.acceptingSamples = 0;
    ReleaseVideoSampleProvider(track.provider);
    track.provider = nullptr;
}

void VideoAudioTracks::SetTrackCount(uint16_t count)
{
    // Track outputs have no destructor that frees their provider, so this must come before the
    // resize drops them. Going from 3 tracks to 1 releases tracks 1 and 2; growing releases
    // nothing.
    for (size_t i = count; i < m_Tracks.size(); ++i)
        ReleaseProvider(m_Tracks[i]);
    m_Tracks.resize_initialized(count, VideoTrackOutput());
}

void VideoAudioTracks::SetTrackEnabled(uint16_t index, bool enabled)
{
    if (index < m_Tracks.size())
        m_Tracks[index].enabled = enabled ? 1 : 0;
}

void VideoAudioTracks::SetTrackTarget(uint16_t index, int32_t audioSourceInstanceID)
{
    if (index < m_Tracks.size())
        m_Tracks[index].audioSourceInstanceID = audioSourceInstanceID;
}

const VideoTrackOutput* VideoAudioTracks::GetTrack(uint16_t index) const
{
    return index < m_Tracks.size() ? &m_Tracks[index] : nullptr;
}

bool VideoAudioTracks::IsTrackEnabled(uint16_t index) const
{
    return index < m_Tracks.size() && m_Tracks[index].enabled != 0;
}

bool VideoAudioTracks::HasTarget(uint16_t index) const
{
    return index < m_Tracks.size() && m_Tracks[index].audioSourceInstanceID != 0;
}

bool VideoAudioTracks::ConfigureTrack(uint16_t index, uint16_t channelCount, uint32_t sampleRate)
{
    // This comes before the index check and the release, so a format without channels or rate
    // succeeds for any index and leaves an existing provider in place.
    if (channelCount == 0 || sampleRate == 0)
        return true;
    if (index >= m_Tracks.size())
        return false;
    VideoTrackOutput& track = m_Tracks[index];
    // The old provider goes first, so each return below that makes no new one leaves the track
    // refusing samples.
    ReleaseProvider(track);
    track.channelCount = channelCount;
    if (!ResolveVideoAudioSource(track.audioSourceInstanceID))
        return true;
    track.provider = CreateVideoSampleProvider(track.audioSourceInstanceID, channelCount, sampleRate);
    if (track.provider == nullptr)
        return false;
    // Set last, once there is a provider to push into.
    track.acceptingSamples = 1;
    return true;
}

bool VideoAudioTracks::PushSamples(uint16_t index, const float* samples, uint32_t frameCount)
{
    if (index >= m_Tracks.size())
        return false;
    VideoTrackOutput& track = m_Tracks[index];
    VideoSampleProvider* provider = track.provider;
    if (track.acceptingSamples == 0 || provider == nullptr || provider->stopped.load(std::memory_order_acquire))
        return false;
    const uint32_t channels = track.channelCount;
    if (channels == 0)
        return false;
    // Counted in 64 bits: a frame count near the 32-bit limit times the channels would wrap.
    const uint64_t wanted = uint64_t(frameCount) * channels;
    // The clamp rounds down to whole frames: with 6 channels it gives 4294967292 samples, not
    // 4294967295.
    const uint32_t pushed = wanted > UINT32_MAX ? uint32_t(UINT32_MAX / channels * channels) : uint32_t(wanted);
    const uint32_t written = AudioSampleRing::Write(provider->ring, samples, pushed, channels);
    // Comparing with wanted rather than pushed also counts frames cut off by the clamp. Both
    // amounts are whole frames, so the division below is exact.
    if (written < wanted)
    {
        const uint64_t discarded = (wanted - written) / channels;
        core::string message = FormatToTempString("VideoPlayback audio buffer overflow.  %u sample frames discarded.",
                                                  unsigned(discarded));
        WarningString(message.c_str());
    }
    return true;
}

// The provider and its ring stay until the track is reconfigured, removed or destroyed.
void VideoAudioTracks::StopTrack(uint16_t index)
{
    if (index < m_Tracks.size())
        m_Tracks[index].acceptingSamples = 0;
}
