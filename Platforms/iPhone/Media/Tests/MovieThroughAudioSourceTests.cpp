// A movie's stereo track tapped to an audio source: the media loader decodes it into the source's
// video audio provider, and the sound kit's file output holds it resampled to the mixer's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Modules/Audio/TestSupport/AudioSourceTestFixture.h"
#include "Modules/Video/VideoAudioTracks.h"
#include "Modules/Video/VideoSampleProvider.h"
#include "Platforms/iPhone/Media/Tests/MediaClipTestSupport.h"
#include "Platforms/iPhone/Media/VideoAudioTracksPlayback.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

namespace
{
class MovieThroughAudioSourceTest : public MediaClipTestOn<AudioSourceTest>
{
protected:
    void SetUp() override
    {
        MediaClipTestOn<AudioSourceTest>::SetUp();
        StartLoader(&playback);
    }
    void TearDown() override
    {
        // The loader stops feeding, the tracks give their providers back while audio still runs.
        loader.reset();
        DrainMediaMainQueue();
        tracks.SetTrackCount(0);
        MediaClipTestOn<AudioSourceTest>::TearDown();
    }
    const char* FileOutputName() const override { return "mix.wav"; }

    // The sample a linear resampler makes at output frame `frame` of a clip channel at `clipRate`.
    static double Resampled(int channel, int64_t frame, int clipRate)
    {
        const double position = double(frame) * clipRate / kRate;
        const int64_t index = int64_t(position);
        const double a = ClipAudioSample(0, channel, index) / 32768.0;
        const double b = ClipAudioSample(0, channel, index + 1) / 32768.0;
        return a + (b - a) * (position - double(index));
    }

    VideoAudioTracks tracks;
    VideoAudioTracksPlayback playback{tracks};
};
} // namespace

TEST_F(MovieThroughAudioSourceTest, TheFileOutputHoldsTheTrackResampledToTheMixersRate)
{
    NewListener();
    // A reset source is 2D, so the mix is the track's own balance.
    AudioSource* source = AddComponent<AudioSource>(NewGameObject("Screen"),
                                                    [](AudioSource& s)
                                                    {
                                                        s.SetDefaultValues();
                                                        s.SetPlayOnAwake(false);
                                                    });
    tracks.SetTrackCount(1);
    tracks.SetTrackEnabled(0, true);
    tracks.SetTrackTarget(0, source->GetInstanceID());
    const int clipRate = 44100;
    OpenClip(1, clipRate);
    const VideoTrackOutput* output = tracks.GetTrack(0);
    ASSERT_NE(output->provider, nullptr);
    ASSERT_EQ(output->channelCount, 2);
    // 0.3 s decoded into the ring: more than the blocks mixed below read.
    loader->PumpAudioTo(0.3);
    const int blocks = 8;
    Mix(blocks);

    std::vector<float> mix;
    int channels = 0;
    int rate = 0;
    ASSERT_TRUE(soundkit_test::ReadWav(At("mix.wav"), mix, channels, rate));
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(rate, kRate);
    ASSERT_EQ(mix.size(), size_t(blocks * kBlock * 2));
    for (size_t frame = 0; frame < mix.size() / 2; ++frame)
        for (int c = 0; c < 2; ++c)
            ASSERT_NEAR(mix[frame * 2 + size_t(c)], Resampled(c, int64_t(frame), clipRate), 1e-3)
                << "frame " << frame << ", channel " << c;
}
