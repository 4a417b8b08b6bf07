// The media loader playing a clip's audio into the engine's video audio tracks: the track's sample
// provider on its audio source receives the decoded samples through its ring, exactly interleaved.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Video/AudioSampleRing.h"
#include "Modules/Video/VideoAudioTracks.h"
#include "Modules/Video/VideoSampleProvider.h"
#include "Platforms/iPhone/Media/Tests/MediaClipTestSupport.h"
#include "Platforms/iPhone/Media/VideoAudioTracksPlayback.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

namespace
{
// One audio source (instance ID 3) whose provider holds a second of stereo audio.
VideoSampleProvider* CreateProvider(int32_t, uint16_t, uint32_t)
{
    VideoSampleProvider* provider = new VideoSampleProvider;
    provider->ring.size = 1u << 19;
    provider->ring.data = new float[provider->ring.size / 4];
    return provider;
}
void ReleaseProvider(VideoSampleProvider* provider)
{
    delete[] provider->ring.data;
    delete provider;
}
bool ResolveSource(int32_t id)
{
    return id == 3;
}

class VideoAudioTracksPlaybackTest : public MediaClipTest
{
protected:
    void SetUp() override
    {
        VideoAudioSourceHooks hooks;
        hooks.resolveVideoAudioSource = &ResolveSource;
        hooks.createVideoSampleProvider = &CreateProvider;
        hooks.releaseVideoSampleProvider = &ReleaseProvider;
        m_PreviousHooks = SetVideoAudioSourceHooks(hooks);
        StartLoader(&playback);
    }
    void TearDown() override
    {
        MediaClipTest::TearDown();
        // The providers go back through this test's release hook, before the previous hooks return.
        tracks.SetTrackCount(0);
        SetVideoAudioSourceHooks(m_PreviousHooks);
    }

    VideoAudioSourceHooks m_PreviousHooks;
    VideoAudioTracks tracks;
    VideoAudioTracksPlayback playback{tracks};
};
} // namespace

TEST_F(VideoAudioTracksPlaybackTest, ATrackWithASourceFillsItsProvidersRing)
{
    tracks.SetTrackCount(2);
    tracks.SetTrackEnabled(0, true);
    tracks.SetTrackTarget(0, 3);
    tracks.SetTrackEnabled(1, true); // no source: plays directly
    OpenClip(2);
    const VideoTrackOutput* output = tracks.GetTrack(0);
    ASSERT_NE(output->provider, nullptr);
    EXPECT_EQ(output->channelCount, 2);
    EXPECT_EQ(tracks.GetTrack(1)->provider, nullptr);
    EXPECT_NE(loader->GetAudioTap(0), nullptr);
    EXPECT_EQ(loader->GetAudioTap(1), nullptr);

    loader->PumpAudioTo(0.3);
    AudioSampleRing& ring = output->provider->ring;
    std::vector<float> samples(ring.GetFilledBytes() / 4);
    ASSERT_GE(samples.size(), 2000u);
    ASSERT_EQ(AudioSampleRing::Read(ring, samples.data(), uint32_t(samples.size())), samples.size());
    // 16-bit PCM decodes to sample / 32768 exactly.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(ClipAudioSample(0, int(i % 2), int64_t(i / 2)) / 32768.0f, samples[i]) << i;
}

TEST_F(VideoAudioTracksPlaybackTest, WithoutAProviderTheMixStaysUninstalled)
{
    // Audio disabled: the source exists but no provider is made, so the set-up fails.
    VideoAudioSourceHooks hooks = GetVideoAudioSourceHooks();
    hooks.createVideoSampleProvider = nullptr;
    SetVideoAudioSourceHooks(hooks);
    tracks.SetTrackCount(1);
    tracks.SetTrackEnabled(0, true);
    tracks.SetTrackTarget(0, 3);
    OpenClip(1);
    EXPECT_EQ(tracks.GetTrack(0)->provider, nullptr);
    EXPECT_EQ(loader->GetAudioMixInstallCount(), 0);
}
