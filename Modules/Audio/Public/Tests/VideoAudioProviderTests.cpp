// A movie's sound through an audio source: the ring's capacity, the mixer-side read in whole frames
// with silence for what is missing, a read across the end of the ring, and the provider's channel.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/Audio/Public/VideoAudioProvider.h"
#include "Modules/Audio/TestSupport/AudioSourceTestFixture.h"

namespace
{
class VideoAudioProviderTest : public AudioSourceTest
{
};

// A ring over test storage with both counters at `counters`.
struct SmallRing
{
    explicit SmallRing(uint32_t bytes, uint32_t counters = 0) : storage(bytes / 4, 0.0f)
    {
        ring.data = storage.data();
        ring.size = bytes;
        ring.read = counters;
        ring.write = counters;
    }
    std::vector<float> storage;
    AudioSampleRing ring;
};
} // namespace

TEST(VideoAudioRingCapacity, TheLargestPowerOfTwoBelowTwoSecondsOfFloats)
{
    struct Case
    {
        int channels, rate;
        uint32_t capacity;
    } cases[] = {
        {2, 44100, 524288}, {1, 22050, 131072}, {2, 48000, 524288}, {8, 192000, 8388608}, {0, 44100, 0},
        {9, 44100, 0},      {2, 0, 0},          {2, 192001, 0},     {-1, 44100, 0},       {2, -48000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleRingBuffer::CapacityFor(c.channels, c.rate), c.capacity) << c.channels << " x " << c.rate;
}

TEST(VideoAudioRingRead, AReadAcrossTheEndJoinsTailAndHeadAndSkipsAPartialFrame)
{
    // Stereo frames of 8 bytes in a 32-byte ring; the read position 24 leaves one frame before the end.
    SmallRing t(32, 24);
    const float frames[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(AudioSampleRing::Write(t.ring, frames, 6, 2), 6u);
    float out[6] = {};
    EXPECT_EQ(SampleRingBuffer::Read(t.ring, out, 6, 8), 6u);
    EXPECT_EQ(std::vector<float>(out, out + 6), std::vector<float>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.ring.read.load(), 24u + 24u);

    // 6 channels: the 16 bytes before the end hold no whole frame and are passed over.
    SmallRing six(64, 48);
    const std::vector<float> samples = {10, 11, 12, 13, 14, 15};
    ASSERT_EQ(AudioSampleRing::Write(six.ring, samples.data(), 6, 6), 6u);
    float block[6] = {};
    EXPECT_EQ(SampleRingBuffer::Read(six.ring, block, 6, 24), 6u);
    EXPECT_EQ(std::vector<float>(block, block + 6), samples);
    EXPECT_EQ(six.ring.read.load(), six.ring.write.load());
}

TEST_F(VideoAudioProviderTest, TheReadCallbackFillsWhatIsMissingWithSilence)
{
    NewListener();
    AudioSource* source = NewSource(nullptr);
    VideoAudioProvider* provider = source->CreateVideoAudioProvider(2, 48000);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetRing().size, 524288u);
    // 60 frames readable of the 100 asked for.
    std::vector<float> written(120);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = 0.001f * float(i + 1);
    ASSERT_EQ(AudioSampleRing::Write(provider->GetRing(), written.data(), 120, 2), 120u);
    std::vector<float> out(200, -1.0f);
    FMOD_DSP_STATE state{};
    state.instance = reinterpret_cast<FMOD_DSP*>(provider->GetDSP());
    EXPECT_EQ(VideoAudioProvider::Read(&state, nullptr, out.data(), 100, 2, 2), FMOD_OK);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 120), written);
    EXPECT_EQ(std::vector<float>(out.begin() + 120, out.end()), std::vector<float>(80, 0.0f));
    // The video side may let go before the source does.
    ReleaseVideoSampleProvider(&provider->GetSampleProvider());
}

TEST_F(VideoAudioProviderTest, TheProviderPlaysAtOnceInTheDryGroupAndIsLetGoAtCleanUp)
{
    NewListener();
    AudioSource* source = NewSource(nullptr);
    VideoAudioProvider* provider = source->CreateVideoAudioProvider(1, 22050);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetRing().size, 131072u);
    SoundChannelInstance* channel = provider->GetChannel().GetInstance();
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->GetPaused());
    FMOD::ChannelGroup* group = nullptr;
    channel->GetFMODChannel()->getChannelGroup(&group);
    EXPECT_EQ(group, source->GetDryGroup());
    float frequency = 0.0f;
    channel->GetFMODChannel()->getFrequency(&frequency);
    EXPECT_EQ(frequency, 22050.0f);
    // A pause of the listener leaves it running.
    m_Manager->SetListenerPause(true);
    EXPECT_FALSE(channel->GetPaused());
    m_Manager->SetListenerPause(false);

    VideoSampleProvider* sample = &provider->GetSampleProvider();
    EXPECT_FALSE(sample->stopped.load());
    source->CleanupBeforeDestroy();
    EXPECT_TRUE(sample->stopped.load()) << "detached: the video side stops writing and owns the record";
    EXPECT_EQ(provider->GetDSP(), nullptr);
    ReleaseVideoSampleProvider(sample);
}

TEST_F(VideoAudioProviderTest, NoProviderWithAudioOffOrAFormatOutOfRange)
{
    AudioSource* source = NewSource(nullptr);
    const struct
    {
        int channels, rate;
    } refused[] = {{0, 48000}, {9, 48000}, {2, 0}, {2, 200000}};
    for (const auto& r : refused)
        EXPECT_EQ(source->CreateVideoAudioProvider(r.channels, r.rate), nullptr) << r.channels << " x " << r.rate;
    EXPECT_EQ(source->GetDryGroup(), nullptr) << "nothing was set up";
    m_Manager->SetDisableAudio(true);
    EXPECT_EQ(source->CreateVideoAudioProvider(2, 48000), nullptr);
    m_Manager->SetDisableAudio(false);

    // Through the video side's hooks, installed with the module.
    EXPECT_TRUE(ResolveVideoAudioSource(source->GetInstanceID()));
    EXPECT_FALSE(ResolveVideoAudioSource(m_Manager->GetInstanceID()));
    VideoSampleProvider* made = CreateVideoSampleProvider(source->GetInstanceID(), 2, 44100);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ring.size, 524288u);
    ReleaseVideoSampleProvider(made);
}
