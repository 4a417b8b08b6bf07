// The media loader's audio output: which tracks get taps into the engine, which play directly with
// a volume and mute, and cutting the engine off.
#include <algorithm>

#include "Platforms/iPhone/Media/AVFoundationMediaLoader.h"
#include "Platforms/iPhone/Media/AVFoundationVideoPlayback.h"
#include "Platforms/iPhone/Media/MediaDecoder.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"
#include "Platforms/iPhone/Media/VideoAudioTap.h"

namespace
{
// The largest block the decoder hands a tap; larger ones play through untouched.
const int64_t kMaxTapFrames = 16384;
} // namespace

// Sorts each decoder track into tapped, direct or disabled, then routes decoded blocks. A clip
// without audio tracks succeeds with no mix or sink installed; a refused engine output or a tap
// that can't be created returns false before the sink is set.
bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    if (m_Decoder == nullptr)
        return false;
    const std::vector<MediaAudioTrackInfo>& tracks = m_Decoder->GetAudioTracks();
    if (tracks.empty())
        return true;
    // Loaded once, so the playback asked below and the record handed to the taps belong together.
    // After StopOutput this is null and every track ends up disabled.
    PlayerPriv* priv = m_PlayerPriv.load(std::memory_order_acquire);
    AVFoundationVideoPlayback* playback = priv != nullptr ? priv->playback : nullptr;
    // Indexed by decoder track number, with null for tracks that have no tap, so GetNumAudioTracks
    // counts those too.
    m_AudioTaps.resize_initialized(tracks.size(), nullptr);
    m_AudioTrackEnabledOnItem.assign(tracks.size(), true);
    std::vector<MediaAudioMixInputParameters> mix;
    bool direct = false;
    for (uint16_t i = 0; i < tracks.size(); ++i)
    {
        bool enabled = playback != nullptr && playback->IsAudioTrackEnabled(i);
        m_AudioTrackEnabledOnItem[i] = enabled;
        m_Decoder->SetAudioTrackEnabled(i, enabled);
        // Enabled implies a non-null playback. With track 0 targeted, track 1 enabled without a
        // target and track 2 disabled, the taps become {tap, null, null}, the mix holds only track
        // 0, and three direct entries are created.
        if (enabled && playback->HasAudioTrackTarget(i))
        {
            if (!playback->SetupAudioTrackOutput(i, static_cast<uint16_t>(tracks[i].channels),
                                                 static_cast<uint32_t>(tracks[i].sampleRate)))
                return false;
            MediaAudioTap* tap = MediaAudioTap::Create(GetVideoAudioTapCallbacks(), priv);
            if (tap == nullptr)
                return false;
            m_AudioTaps[i] = tap;
            // Must be set before the sink below can deliver a block, since the callbacks are the
            // same for all tracks.
            static_cast<VideoAudioTapStorage*>(tap->GetStorage())->trackIndex = i;
            mix.push_back(MediaAudioMixInputParameters{i, 1.0f, tap});
        }
        else if (enabled)
            direct = true;
    }
    if (direct)
        m_DirectAudioInfos.resize_initialized(tracks.size(), DirectAudioInfo());
    m_AudioMix = mix;
    ++m_AudioMixInstalls;

    // The decoding pipeline hands each block of a tapped track to its tap; the rest play directly
    // (this build has no sound output of its own, so they are decoded and dropped).
    m_Decoder->SetAudioSink([this](int track, float* const* planes, int channels, int frames) {
        // Looked up per block rather than captured; untapped tracks give null and their block is
        // dropped.
        MediaAudioTap* tap = GetAudioTap(static_cast<uint16_t>(track));
        if (tap == nullptr)
            return;
        // Prepared on the first block, because the channel count is taken from the block itself;
        // later blocks reuse that preparation.
        if (!tap->IsPrepared())
        {
            MediaAudioFormat format{static_cast<uint32_t>(channels),
                                    static_cast<double>(m_Decoder->GetAudioTracks()[track].sampleRate)};
            tap->Prepare(kMaxTapFrames, format);
        }
        tap->ProcessBlock(planes, static_cast<uint32_t>(channels), frames);
    });
    return true;
}

void AVFoundationMediaLoader::StopOutput()
{
    // Cleared before the taps are stopped, so IsTerminated already holds while they shut down.
    m_PlayerPriv.store(nullptr, std::memory_order_release);
    for (const MediaAudioMixInputParameters& parameters : m_AudioMix)
        if (parameters.tap != nullptr)
            StopVideoAudioTap(*static_cast<VideoAudioTapStorage*>(parameters.tap->GetStorage()));
}

void AVFoundationMediaLoader::ReleaseAudioTaps()
{
    // The sink reads m_AudioTaps, so it is detached before the taps are released. The mix shares
    // these pointers and is cleared without a second Release.
    if (m_Decoder != nullptr)
        m_Decoder->SetAudioSink(nullptr);
    for (MediaAudioTap* tap : m_AudioTaps)
        if (tap != nullptr)
            tap->Release();
    m_AudioTaps.clear();
    m_AudioMix.clear();
    m_AudioTrackEnabledOnItem.clear();
}

core::string AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    if (m_Decoder == nullptr || track >= m_Decoder->GetAudioTracks().size())
        return core::string(kMemVideo);
    return core::string(m_Decoder->GetAudioTracks()[track].language.c_str(), kMemVideo);
}

uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint16_t track) const
{
    if (m_Decoder == nullptr || track >= m_Decoder->GetAudioTracks().size())
        return 0;
    return static_cast<uint16_t>(m_Decoder->GetAudioTracks()[track].channels);
}

void AVFoundationMediaLoader::InstallDirectMix(uint16_t track, float volume)
{
    // Only this track's parameters: the item's previous mix is replaced.
    m_AudioMix.assign(1, MediaAudioMixInputParameters{track, volume, nullptr});
    ++m_AudioMixInstalls;
}

void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    // While muted, the volume is only stored. Muting at 1.0 installs 0.0, setting 0.4 installs
    // nothing, and unmuting then installs 0.4.
    if (m_DirectAudioInfos[track].mute == 0.0f)
        InstallDirectMix(track, volume);
}

float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f;
}

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    // An unchanged state returns early, so the install count rises only on a real switch.
    if (track >= m_DirectAudioInfos.size() || (m_DirectAudioInfos[track].mute != 0.0f) == mute)
        return;
    m_DirectAudioInfos[track].mute = mute ? 1.0f : 0.0f;
    InstallDirectMix(track, mute ? 0.0f : m_DirectAudioInfos[track].volume);
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0.0f;
}

void AVFoundationMediaLoader::PumpAudioTo(double mediaSeconds)
{
    if (m_Decoder == nullptr)
        return;
    // Decoding up to this time is what feeds the sink; the returned frame is a reference owned
    // here and is dropped at once.
    if (MediaPixelBuffer* frame = m_Decoder->CopyFrameAt(mediaSeconds))
        frame->Release();
}
