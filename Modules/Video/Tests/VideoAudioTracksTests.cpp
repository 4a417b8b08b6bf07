// Video audio output: the sample ring's writes in whole frames across the wrap, a full ring, the
// reader on another thread, and the track outputs with their providers and overflow warning.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Modules/Video/AudioSampleRing.h"
#include "Modules/Video/VideoAudioTracks.h"
#include "Modules/Video/VideoSampleProvider.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// A ring over a buffer the test owns, with both counters at the given byte count.
struct TestRing
{
    // Equal counters mean an empty ring, and a nonzero start places the write position anywhere in
    // the buffer. The -1 filler never occurs in the ramps written here, so an untouched float can
    // be told from a written one.
    explicit TestRing(uint32_t bytes, uint32_t counters = 0) : storage(bytes / 4, -1.0f)
    {
        ring.data = storage.data();
        ring.size = bytes;
        ring.read = counters;
        ring.write = counters;
    }
    std::vector<float> storage;
    AudioSampleRing ring;
};

// Every sample differs from its neighbours, so a lost, repeated or swapped one shows up. Whole
// numbers of this size are exact in a float, which allows plain equality checks.
std::vector<float> Ramp(size_t count, float start = 0.0f)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = start + float(i);
    return samples;
}
} // namespace

TEST(AudioSampleRingTest, WriteWrapsInWholeFrames)
{
    // Counter 1000 in a 1024-byte ring is byte 1000, so 24 bytes remain before the end and the
    // 48-byte write must split in two.
    TestRing t(1024, 1000);
    const std::vector<float> samples = Ramp(12); // 6 stereo frames, 48 bytes
    EXPECT_EQ(AudioSampleRing::Write(t.ring, samples.data(), 12, 2), 12u);
    // The counter runs on to 1048 instead of returning to 24; only the mask turns it into byte 24.
    EXPECT_EQ(t.ring.write.load(), 1048u);
    EXPECT_EQ(t.ring.read.load(), 1000u);
    // 3 frames at bytes 1000..1023 (floats 250..255), 3 frames at 0..23 (floats 0..5).
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(t.storage[250 + i], float(i));
        EXPECT_EQ(t.storage[i], float(6 + i));
    }
    // The first float after the wrapped piece keeps its filler, so the write did not run past its
    // 24 bytes.
    EXPECT_EQ(t.storage[6], -1.0f);
}

TEST(AudioSampleRingTest, WriteStopsAtAFrameThatDoesNotFit)
{
    // 3 channels: 12-byte frames. 24 bytes to the end and 40 free in all: two frames before the wrap,
    // then one more of the 16 bytes left after it.
    TestRing t(64, 40);
    t.ring.read = 16; // 64 - (40 - 16) = 40 bytes free
    const std::vector<float> samples = Ramp(30);
    // The first piece takes 24 bytes and the second 12 of the remaining 16, which makes 36 bytes
    // or 9 samples. The last 4 free bytes stay unused because a frame is never split.
    EXPECT_EQ(AudioSampleRing::Write(t.ring, samples.data(), 30, 3), 9u);
    EXPECT_EQ(t.ring.write.load(), 40u + 36u);
}

TEST(AudioSampleRingTest, ATailShorterThanAFrameIsSkippedInsteadOfHoldingEveryLaterWrite)
{
    // 6 channels: 24-byte frames. The write position sits 16 bytes before the end of 64 with the
    // ring empty; the tail is left silent and the frames go to the start.
    TestRing t(64, 48);
    const std::vector<float> samples = Ramp(12);
    // The result counts only the caller's samples, while the write counter also moves over the 16
    // skipped bytes: 48 + 16 + 48 = 112.
    EXPECT_EQ(AudioSampleRing::Write(t.ring, samples.data(), 12, 6), 12u);
    EXPECT_EQ(t.ring.write.load(), 48u + 16u + 48u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.storage[12 + i], 0.0f) << "the skipped tail";
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(t.storage[i], float(i));
    // Without room for the tail nothing moves.
    TestRing full(64, 48);
    // The subtraction wraps below zero on purpose: write minus read is still 50 in unsigned
    // arithmetic, which leaves 14 bytes free, less than the 16-byte tail.
    full.ring.read = 48 - 50;
    EXPECT_EQ(AudioSampleRing::Write(full.ring, samples.data(), 6, 6), 0u);
    EXPECT_EQ(full.ring.write.load(), 48u);
}

TEST(AudioSampleRingTest, FullRingOrNoChannelsWritesNothing)
{
    TestRing full(256, 0);
    // Both counters mask to position 0, as in an empty ring; only their difference of 256, the
    // whole size, tells that it is full.
    full.ring.write = 256;
    const std::vector<float> samples = Ramp(8);
    EXPECT_EQ(AudioSampleRing::Write(full.ring, samples.data(), 8, 2), 0u);
    EXPECT_EQ(full.ring.write.load(), 256u);

    TestRing empty(256);
    EXPECT_EQ(AudioSampleRing::Write(empty.ring, samples.data(), 8, 0), 0u) << "no frame size";
    // Masking a counter with size - 1 gives its place only for a power of two, so a size of 100 is
    // refused before any position is worked out.
    empty.ring.size = 100;
    EXPECT_EQ(AudioSampleRing::Write(empty.ring, samples.data(), 8, 2), 0u) << "not a power of two";
}

TEST(AudioSampleRingTest, CountersWrapAroundTheirRange)
{
    // The counter starts 16 below the 32-bit limit, at byte 48 of 64. The 32 bytes written split
    // into 16 and 16, and the counter passes zero to end at 0x10.
    TestRing t(64, 0xFFFFFFF0u);
    const std::vector<float> samples = Ramp(8);
    EXPECT_EQ(AudioSampleRing::Write(t.ring, samples.data(), 8, 2), 8u);
    EXPECT_EQ(t.ring.write.load(), 0x10u);
    std::vector<float> out(8);
    // The filled amount, 0x10 - 0xFFFFFFF0, is 32 in unsigned arithmetic, so the reader finds all
    // 8 samples although the write counter is now the smaller one.
    EXPECT_EQ(AudioSampleRing::Read(t.ring, out.data(), 8), 8u);
    EXPECT_EQ(out, samples);
}

TEST(AudioSampleRingTest, ReaderOnAnotherThreadGetsEverySampleInOrder)
{
    // The ring holds 64 floats, so 20000 samples pass through it many times over and both sides
    // meet it full or empty on the way.
    TestRing t(256);
    const uint32_t total = 20000;
    std::thread reader(
        [&]
        {
            std::vector<float> received;
            float buffer[24];
            // The loop ends only once everything has arrived, which relies on the writer below
            // retrying until all samples are sent.
            while (received.size() < total)
            {
                const uint32_t n = AudioSampleRing::Read(t.ring, buffer, 24);
                received.insert(received.end(), buffer, buffer + n);
                if (n == 0)
                    std::this_thread::yield();
            }
            // Checking waits until all samples are in: a failed ASSERT leaves the lambda, and
            // doing so earlier would stop the draining and leave the writer looping on a full
            // ring.
            for (uint32_t i = 0; i < total; ++i)
                ASSERT_EQ(received[i], float(i));
        });
    const std::vector<float> samples = Ramp(total);
    uint32_t sent = 0;
    while (sent < total)
    {
        // A nearly full ring takes fewer samples than offered, so sent advances by the returned
        // count and the rest is offered again. The total and the step of 10 are even, so each
        // offer is whole stereo frames.
        sent += AudioSampleRing::Write(t.ring, samples.data() + sent, std::min<uint32_t>(10, total - sent), 2);
        std::this_thread::yield();
    }
    // The thread uses the ring and total by reference, so it has to finish before they go out of
    // scope.
    reader.join();
}

namespace
{
// An audio system of one source (instance ID 5) whose providers own a ring of the given size.
struct FakeAudioSystem
{
    // The hooks are plain function pointers without a context argument, so the fake's settings and
    // counts have to be static.
    static inline uint32_t ringBytes = 1024;
    static inline bool audioDisabled = false;
    static inline int created = 0;
    static inline int released = 0;
    static inline uint32_t lastRate = 0;

    static bool Resolve(int32_t id) { return id == 5; }
    static VideoSampleProvider* Create(int32_t, uint16_t, uint32_t rate)
    {
        if (audioDisabled)
            return nullptr;
        // Counted only past the disabled check, so created matches the number of providers that
        // need a release.
        ++created;
        lastRate = rate;
        VideoSampleProvider* provider = new VideoSampleProvider;
        provider->ring.data = new float[ringBytes / 4];
        provider->ring.size = ringBytes;
        return provider;
    }
    static void Release(VideoSampleProvider* provider)
    {
        ++released;
        // The ring does not own its storage, so the buffer is deleted here before the provider
        // that points to it.
        delete[] provider->ring.data;
        delete provider;
    }
};

class VideoAudioTracksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeAudioSystem::ringBytes = 1024;
        FakeAudioSystem::audioDisabled = false;
        FakeAudioSystem::created = FakeAudioSystem::released = 0;
        VideoAudioSourceHooks hooks;
        hooks.resolveVideoAudioSource = &FakeAudioSystem::Resolve;
        hooks.createVideoSampleProvider = &FakeAudioSystem::Create;
        hooks.releaseVideoSampleProvider = &FakeAudioSystem::Release;
        m_Previous = SetVideoAudioSourceHooks(hooks);
    }
    // The test body's locals are already destroyed at this point, so their providers went back
    // through the fake's release hook.
    void TearDown() override { SetVideoAudioSourceHooks(m_Previous); }

    VideoAudioSourceHooks m_Previous;
};
} // namespace

TEST_F(VideoAudioTracksTest, IndicesBeyondTheCountAreNeitherEnabledNorTargeted)
{
    VideoAudioTracks tracks;
    tracks.SetTrackCount(2);
    tracks.SetTrackEnabled(1, true);
    tracks.SetTrackTarget(1, 5);
    EXPECT_FALSE(tracks.IsTrackEnabled(0));
    EXPECT_TRUE(tracks.IsTrackEnabled(1));
    EXPECT_TRUE(tracks.HasTarget(1));
    EXPECT_FALSE(tracks.IsTrackEnabled(2));
    EXPECT_FALSE(tracks.HasTarget(2));
    // The index is refused before the samples are looked at, so the null pointer is never read.
    EXPECT_FALSE(tracks.PushSamples(2, nullptr, 0));
}

TEST_F(VideoAudioTracksTest, ConfigureTrackMakesAProviderOnlyForARealFormatAndSource)
{
    // Success and having a provider are separate results: a track that cannot be heard still
    // succeeds, and only a source whose provider could not be made fails.
    struct Case
    {
        int32_t target;
        uint16_t channels;
        uint32_t rate;
        bool audioDisabled;
        bool succeeds;
        bool provider;
    } cases[] = {
        {5, 2, 0, false, true, false},     // no sample rate: nothing done
        {5, 0, 48000, false, true, false}, // no channels
        {0, 2, 48000, false, true, false}, // no audio source
        {7, 2, 48000, false, true, false}, // an ID that names no source
        {5, 2, 48000, true, false, false}, // audio disabled: no provider
        {5, 2, 48000, false, true, true},
    };
    for (const Case& c : cases)
    {
        FakeAudioSystem::audioDisabled = c.audioDisabled;
        VideoAudioTracks tracks;
        tracks.SetTrackCount(1);
        tracks.SetTrackTarget(0, c.target);
        EXPECT_EQ(tracks.ConfigureTrack(0, c.channels, c.rate), c.succeeds) << c.target << " " << c.rate;
        EXPECT_EQ(tracks.GetTrack(0)->provider != nullptr, c.provider) << c.target << " " << c.rate;
    }
    // Each case's tracks are destroyed at the end of its pass, so the one provider made, by the
    // last case, has been released by now.
    EXPECT_EQ(FakeAudioSystem::created, FakeAudioSystem::released) << "providers go with their tracks";
    EXPECT_EQ(FakeAudioSystem::lastRate, 48000u);
}

TEST_F(VideoAudioTracksTest, PushSamplesFillsTheProvidersRing)
{
    VideoAudioTracks tracks;
    tracks.SetTrackCount(1);
    tracks.SetTrackTarget(0, 5);
    EXPECT_FALSE(tracks.PushSamples(0, nullptr, 0)) << "not configured";
    ASSERT_TRUE(tracks.ConfigureTrack(0, 2, 44100));
    const std::vector<float> samples = Ramp(20);
    LogRecorder log;
    // The count is in frames: 10 stereo frames are 20 samples, or the 80 bytes checked below.
    EXPECT_TRUE(tracks.PushSamples(0, samples.data(), 10));
    EXPECT_TRUE(log.Entries().empty());
    AudioSampleRing& ring = tracks.GetTrack(0)->provider->ring;
    EXPECT_EQ(ring.write.load(), 80u);
    std::vector<float> out(20);
    EXPECT_EQ(AudioSampleRing::Read(ring, out.data(), 20), 20u);
    EXPECT_EQ(out, samples);

    tracks.GetTrack(0)->provider->stopped = true;
    EXPECT_FALSE(tracks.PushSamples(0, samples.data(), 10)) << "stopped provider";
    // The flag is cleared again so that the next refusal can come only from StopTrack.
    tracks.GetTrack(0)->provider->stopped = false;
    tracks.StopTrack(0);
    EXPECT_FALSE(tracks.PushSamples(0, samples.data(), 10)) << "not accepting";
}

TEST_F(VideoAudioTracksTest, OverflowDropsTheFramesThatDoNotFit)
{
    FakeAudioSystem::ringBytes = 64; // 8 stereo frames
    VideoAudioTracks tracks;
    tracks.SetTrackCount(1);
    tracks.SetTrackTarget(0, 5);
    ASSERT_TRUE(tracks.ConfigureTrack(0, 2, 44100));
    const std::vector<float> samples = Ramp(24);
    {
        LogRecorder log;
        // 12 frames are 24 samples and the ring takes 16, so 8 samples or 4 frames are dropped;
        // the push still returns true.
        EXPECT_TRUE(tracks.PushSamples(0, samples.data(), 12));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "VideoPlayback audio buffer overflow.  4 sample frames discarded.");
        EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    }
    // Full: nothing is written, and every frame pushed is reported.
    LogRecorder log;
    EXPECT_TRUE(tracks.PushSamples(0, samples.data(), 3));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "VideoPlayback audio buffer overflow.  3 sample frames discarded.");
    EXPECT_EQ(tracks.GetTrack(0)->provider->ring.write.load(), 64u);
}

TEST(VideoSampleProviderTest, WithoutAnAudioSystemNoSourceIsFound)
{
    // A default set has every hook null, as before any audio system is installed.
    VideoAudioSourceHooks previous = SetVideoAudioSourceHooks(VideoAudioSourceHooks());
    EXPECT_FALSE(ResolveVideoAudioSource(5));
    EXPECT_EQ(CreateVideoSampleProvider(5, 2, 48000), nullptr);
    VideoAudioTracks tracks;
    tracks.SetTrackCount(1);
    tracks.SetTrackTarget(0, 5);
    EXPECT_TRUE(tracks.ConfigureTrack(0, 2, 48000)) << "a track without a source still plays, unheard";
    EXPECT_EQ(tracks.GetTrack(0)->provider, nullptr);
    // The tracks outlive this restore, which is harmless because they hold no provider to release.
    SetVideoAudioSourceHooks(previous);
}
