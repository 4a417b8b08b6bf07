// The media loader's audio output: taps that interleave into the engine, direct tracks with volume
// and mute, and StopOutput racing the audio thread.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "Platforms/iPhone/Media/AVFoundationMediaLoader.h"
#include "Platforms/iPhone/Media/AVFoundationVideoPlayback.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Media/Tests/MediaClipTestSupport.h"
#include "Platforms/iPhone/Media/VideoAudioTap.h"
#include "Platforms/iPhone/Media/VideoDataBufferPool.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

namespace
{
// Exercises the two ways a clip's audio can go: through a tap, which interleaves samples and
// pushes them to the playback object, or as a direct track with its own volume and mute. A
// recording playback object answers which way each track goes and keeps what it receives. Loader
// tests fill in its track table before opening a clip; tap tests do without a loader and feed
// blocks by hand. Both groups check the cut-off: once output is stopped, no push may reach the
// playback object.
class RecordingPlayback : public AVFoundationVideoPlayback
{
public:
    struct Track
    {
        // Enabled with a target gives a tap, enabled without one a direct entry; a disabled track
        // gets no tap even if it has a target.
        bool enabled;
        bool target;
    };
    std::vector<Track> tracks;
    std::vector<std::vector<float>> received; // per track, interleaved
    // Channel count and rate in call order. The track number is dropped, so entry 0 is the first
    // track set up, not necessarily track 0.
    std::vector<std::pair<uint16_t, uint32_t>> setups;
    // Atomic because the stop test counts pushes on a second thread while the test thread reads.
    std::atomic<int> pushes{0};
    bool setupSucceeds = true;

    bool IsAudioTrackEnabled(uint16_t i) const override { return i < tracks.size() && tracks[i].enabled; }
    bool HasAudioTrackTarget(uint16_t i) const override { return i < tracks.size() && tracks[i].target; }
    bool SetupAudioTrackOutput(uint16_t, uint16_t channels, uint32_t rate) override
    {
        // Recorded before the result is chosen, so a setup told to fail still leaves an entry.
        setups.emplace_back(channels, rate);
        return setupSucceeds;
    }
    bool PushAudioTrackSamples(uint16_t track, const float* samples, uint32_t frames) override
    {
        ++pushes;
        if (received.size() <= track)
            received.resize(track + 1);
        // The first setup's channel count applies to whichever track pushes, with stereo assumed
        // if there was none: 4 frames copy 12 floats after a 3-channel setup, but 8 without it.
        uint16_t channels = setups.empty() ? 2 : setups[0].first;
        received[track].insert(received[track].end(), samples, samples + frames * channels);
        return true;
    }
};

class MediaAudioOutputTest : public MediaClipTest
{
protected:
    void SetUp() override { StartLoader(&playback); }

    // The loader reaches this object through a plain pointer in priv, so it must outlive the
    // loader; TearDown resets the loader before members are destroyed.
    RecordingPlayback playback;
};

TEST_F(MediaAudioOutputTest, ATrackWithATargetReachesTheEngineExactlyInterleaved)
{
    playback.tracks = {{true, true}, {true, false}};
    OpenClip(2);
    ASSERT_EQ(2, loader->GetNumAudioTracks());
    EXPECT_EQ(2, loader->GetNumAudioChannels(0));
    EXPECT_EQ(std::string(ClipAudioLanguage(1)), loader->GetAudioLanguageCode(1).c_str());
    EXPECT_EQ("", std::string(loader->GetAudioLanguageCode(2).c_str()));
    EXPECT_EQ(0, loader->GetNumAudioChannels(2));
    // Only track 0 has a target, so only it is set up with the engine.
    ASSERT_EQ(1u, playback.setups.size());
    EXPECT_EQ(2, playback.setups[0].first);
    EXPECT_EQ(48000u, playback.setups[0].second);
    EXPECT_NE(nullptr, loader->GetAudioTap(0));
    EXPECT_EQ(nullptr, loader->GetAudioTap(1));
    ASSERT_EQ(1u, loader->GetAudioMix().size());
    // Track 1 plays directly: two direct entries at volume 1, not muted.
    ASSERT_EQ(2u, loader->GetDirectAudioInfos().size());
    EXPECT_EQ(1.0f, loader->GetDirectAudioInfos()[1].volume);
    EXPECT_EQ(0.0f, loader->GetDirectAudioInfos()[1].mute);

    loader->PumpAudioTo(0.3);
    ASSERT_EQ(1u, playback.received.size());
    const std::vector<float>& samples = playback.received[0];
    // 0.3 s of 48000 Hz stereo is 28800 floats; the lower bound only keeps the loop below from
    // passing on next to no data.
    ASSERT_GE(samples.size(), 2000u);
    // 16-bit PCM decodes to sample / 32768 exactly.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(ClipAudioSample(0, static_cast<int>(i % 2), static_cast<int64_t>(i / 2)) / 32768.0f, samples[i])
            << i;

    // Cut off: later blocks are decoded and dropped, none reaches the engine.
    loader->StopOutput();
    // Read after the stop, so the comparison covers later blocks alone.
    const int pushes = playback.pushes.load();
    loader->PumpAudioTo(0.8);
    EXPECT_EQ(pushes, playback.pushes.load());
}

TEST_F(MediaAudioOutputTest, DisabledTracksAndClipsWithoutAudio)
{
    playback.tracks = {{false, true}, {true, true}};
    OpenClip(2);
    EXPECT_FALSE(loader->IsAudioTrackEnabledOnItem(0));
    EXPECT_TRUE(loader->IsAudioTrackEnabledOnItem(1));
    EXPECT_EQ(nullptr, loader->GetAudioTap(0));
    EXPECT_NE(nullptr, loader->GetAudioTap(1));
    EXPECT_TRUE(loader->GetDirectAudioInfos().empty());
    loader->Close();
    EXPECT_EQ(0, loader->GetNumAudioTracks());

    // The swap puts the new loader where OpenClip and TearDown find it; the closed one lives on in
    // the local until the test ends.
    auto silent = AVFoundationMediaLoader::Create(&priv, false);
    loader.swap(silent);
    OpenClip(0);
    EXPECT_EQ(0, loader->GetNumAudioTracks());
    EXPECT_EQ(0, loader->GetNumAudioChannels(0));
    EXPECT_EQ(0, loader->GetAudioMixInstallCount());
    EXPECT_EQ("", std::string(loader->GetAudioLanguageCode(0).c_str()));
}

TEST_F(MediaAudioOutputTest, AFailedEngineSetupLeavesTheMixUninstalled)
{
    playback.tracks = {{true, true}};
    playback.setupSucceeds = false;
    // OpenClip itself asserts readiness, so a failed audio setup must not keep the clip from
    // opening.
    OpenClip(1);
    EXPECT_TRUE(loader->IsReady());
    EXPECT_EQ(0, loader->GetAudioMixInstallCount());
}

TEST_F(MediaAudioOutputTest, DirectVolumeAndMute)
{
    playback.tracks = {{true, false}, {true, false}};
    OpenClip(2);
    // Opening may already have installed a mix, so later counts are relative to this one.
    const int installs = loader->GetAudioMixInstallCount();
    loader->SetDirectAudioVolume(1.0f, 0); // unchanged: nothing
    EXPECT_EQ(installs, loader->GetAudioMixInstallCount());
    // One install. The new mix names only track 1, at volume 0; track 0 is still at full volume
    // and has no entry.
    loader->SetDirectAudioMute(true, 1);
    ASSERT_EQ(1u, loader->GetAudioMix().size());
    EXPECT_EQ(1, loader->GetAudioMix()[0].trackIndex);
    EXPECT_EQ(0.0f, loader->GetAudioMix()[0].volume);
    // The volume of a muted track is stored without a new mix; unmuting applies it.
    loader->SetDirectAudioVolume(0.5f, 1);
    EXPECT_EQ(installs + 1, loader->GetAudioMixInstallCount());
    EXPECT_EQ(0.5f, loader->GetDirectAudioVolume(1));
    loader->SetDirectAudioMute(false, 1);
    EXPECT_EQ(0.5f, loader->GetAudioMix()[0].volume);
    EXPECT_TRUE(loader->GetDirectAudioMute(1) == false);
    // Out of range: 0, false, nothing stored.
    EXPECT_EQ(0.0f, loader->GetDirectAudioVolume(2));
    EXPECT_FALSE(loader->GetDirectAudioMute(2));
    loader->SetDirectAudioMute(true, 2);
    // Two installs in all, the mute and the unmute; the calls that changed nothing audible added
    // none.
    EXPECT_EQ(installs + 2, loader->GetAudioMixInstallCount());
}

TEST(VideoAudioTapTest, EmptyDirectListsAnswerFalseAndZero)
{
    auto loader = AVFoundationMediaLoader::Create(nullptr, false);
    EXPECT_FALSE(loader->GetDirectAudioMute(0));
    EXPECT_EQ(0.0f, loader->GetDirectAudioVolume(0));
    EXPECT_EQ(0, loader->GetNumAudioTracks());
}

// A tap fed by hand: three channels of known samples.
struct HandFedTap
{
    // Each sample is channel * 1000 + frame, so a value tells its origin: 2003 is channel 2, frame
    // 3. Planes hold 256 frames, the most a test may pass in one block.
    explicit HandFedTap(PlayerPriv* priv, int64_t maxFrames, uint32_t channels = 3)
    {
        tap = MediaAudioTap::Create(GetVideoAudioTapCallbacks(), priv);
        tap->Prepare(maxFrames, MediaAudioFormat{channels, 48000.0});
        for (uint32_t c = 0; c < channels; ++c)
        {
            planes.emplace_back(256);
            for (size_t f = 0; f < 256; ++f)
                planes[c][f] = static_cast<float>(c * 1000 + f);
            // Growing the outer vector moves the planes but not their heap buffers, so pointers
            // taken earlier stay valid.
            pointers.push_back(planes[c].data());
        }
    }
    ~HandFedTap() { tap->Release(); }
    // The cast is right only for a tap created with GetVideoAudioTapCallbacks, as the constructor
    // does.
    VideoAudioTapStorage& Storage() { return *static_cast<VideoAudioTapStorage*>(tap->GetStorage()); }
    MediaAudioTap* tap;
    std::vector<std::vector<float>> planes;
    std::vector<float*> pointers;
};

TEST(VideoAudioTapTest, InterleavesIntoTheEngineAndLeavesSilenceForTheDevice)
{
    RecordingPlayback playback;
    // No loader calls the setup here, so the channel count is entered by hand for the push to copy
    // 3 samples per frame.
    playback.setups.emplace_back(3, 48000);
    PlayerPriv priv{};
    priv.playback = &playback;
    HandFedTap fed(&priv, 256);
    fed.Storage().trackIndex = 0;
    // The result is the number of frames left for the device: 0, since the engine took all 4.
    EXPECT_EQ(0, fed.tap->ProcessBlock(fed.pointers.data(), 3, 4));
    ASSERT_EQ(1u, playback.received.size());
    std::vector<float> expected = {0, 1000, 2000, 1, 1001, 2001, 2, 1002, 2002, 3, 1003, 2003};
    EXPECT_EQ(expected, playback.received[0]);
}

TEST(VideoAudioTapTest, ABlockTooLargeForTheInterleaveBufferPlaysThrough)
{
    RecordingPlayback playback;
    PlayerPriv priv{};
    priv.playback = &playback;
    HandFedTap fed(&priv, 256);
    // Shrink the interleave buffer as a prepare for fewer frames would have.
    VideoAudioTapPrepare(fed.tap, 10, MediaAudioFormat{3, 48000.0});
    // 64 frames do not fit the 10 prepared for, so nothing is pushed and the whole block is left
    // to the device.
    EXPECT_EQ(64, fed.tap->ProcessBlock(fed.pointers.data(), 3, 64));
    EXPECT_EQ(0, playback.pushes.load());
}

TEST(VideoAudioTapTest, AfterStopNoPushStartsAndThePlaybackObjectMayGo)
{
    PlayerPriv priv{};
    // On the heap so that it can be destroyed while the audio thread may still be running.
    auto* playback = new RecordingPlayback();
    playback->setups.emplace_back(3, 48000);
    priv.playback = playback;
    HandFedTap fed(&priv, 256);
    std::atomic<int> processed{0};
    std::thread audio([&] {
        for (int i = 0; i < 20000; ++i)
        {
            fed.tap->ProcessBlock(fed.pointers.data(), 3, 16);
            processed.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Waits for 100 blocks so that the stop lands among live pushes; the spin limit keeps a stuck
    // thread from hanging the test.
    for (int spin = 0; spin < 1000000 && processed.load(std::memory_order_relaxed) < 100; ++spin)
        std::this_thread::yield();
    // The delete below relies on this call returning only when no push is in progress and none can
    // start.
    StopVideoAudioTap(fed.Storage());
    int pushesAtStop = playback->pushes.load();
    delete playback; // the engine lets go: no push may reach it now (AddressSanitizer would see one)
    // Joined after the delete on purpose: the remaining rounds process blocks with the playback
    // object gone. It must still come before fed and priv leave scope.
    audio.join();
    EXPECT_GT(pushesAtStop, 0);
}
} // namespace
