// Audio clips: the kit mode a description opens with, the serialized form, opening on the loading
// thread or on demand, channels, release, and the chime's mix against its golden.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Modules/Audio/Public/Tests/AudioSoundTestFixture.h"
#include "Modules/Audio/TestSupport/DemoSounds.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
class AudioClipTest : public AudioSoundTest
{
protected:
    // SetLoading comes last and repeats the load type and preload given to NewClip, because it is
    // the call that carries the background flag.
    AudioClip* Describe(int32_t channels, float length, int32_t loadType, int32_t format, bool tracker = false,
                        bool background = false)
    {
        AudioClip* clip = NewClip(Resource("tone.wav"), loadType, true, length, channels);
        clip->SetCompressionFormat(format);
        clip->SetTracker(tracker);
        clip->SetLoading(loadType, true, background);
        return clip;
    }
};

constexpr FMOD_MODE kSoftware3D = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE;
} // namespace

// Neighbouring rows differ in one input to show where a choice flips. A stereo stream of 0.4 s
// opens as a compressed sample and one of 0.5 s as a stream, so the limit lies above 0.4 and no
// higher than 0.5. Six channels with load type 1 become a stream for format 1 but stay a
// compressed sample for format 0. Load type 7 matches no enum value and adds no creation flag at
// all.
TEST_F(AudioClipTest, TheModeFollowsChannelsLengthLoadTypeAndFormat)
{
    struct Case
    {
        const char* name;
        int32_t channels;
        float length;
        int32_t loadType, format;
        bool tracker, background;
        FMOD_MODE expected;
        // The value 1 is kHandleOneChannelPerInstance. In this table it goes with every row that
        // expects FMOD_CREATESTREAM and with the tracker row, and is 0 elsewhere.
        uint32_t handleFlags;
    } cases[] = {
        {"short stereo stream", 2, 0.4f, 2, 0, false, false, kSoftware3D | FMOD_CREATECOMPRESSEDSAMPLE, 0},
        {"stereo stream", 2, 0.5f, 2, 0, false, false, kSoftware3D | FMOD_CREATESTREAM, 1},
        {"6 channels, format 1", 6, 1.0f, 1, 1, false, false, kSoftware3D | FMOD_CREATESTREAM, 1},
        {"6 channels, format 0", 6, 1.0f, 1, 0, false, false, kSoftware3D | FMOD_CREATECOMPRESSEDSAMPLE, 0},
        {"format 8, load 0", 1, 1.0f, 0, 8, false, false, 0x132, 0},
        {"format 4 stream", 1, 1.0f, 2, 4, false, false, 0x32 | FMOD_CREATESTREAM, 1},
        {"background", 1, 1.0f, 0, 0, false, true, kSoftware3D | FMOD_CREATESAMPLE | FMOD_NONBLOCKING, 0},
        {"tracker", 1, 1.0f, 1, 0, true, false, kSoftware3D | FMOD_ACCURATETIME | FMOD_CREATECOMPRESSEDSAMPLE, 1},
        {"unknown load type", 1, 1.0f, 7, 0, false, false, kSoftware3D, 0},
    };
    StartAudio();
    for (const Case& c : cases)
    {
        // Nothing is opened here: mode and flags come from the description alone, so the test
        // needs no tone.wav on disk.
        AudioClip* clip = Describe(c.channels, c.length, c.loadType, c.format, c.tracker, c.background);
        EXPECT_EQ(clip->GetSoundMode(), c.expected) << c.name;
        EXPECT_EQ(clip->GetHandleFlags(), c.handleFlags) << c.name;
    }
}

TEST_F(AudioClipTest, ATrackerAskedToLoadInTheBackgroundLogsAndOpensBlocking)
{
    StartAudio();
    AudioClip* clip = Describe(2, 1.0f, 0, 0, true, true);
    LogCapture log;
    // The mode is read once into a local because working it out is what logs, and the check below
    // wants exactly one message.
    const FMOD_MODE mode = clip->GetSoundMode();
    EXPECT_EQ(mode & FMOD_NONBLOCKING, 0u);
    EXPECT_EQ(mode & FMOD_ACCURATETIME, FMOD_ACCURATETIME);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "At present background loading of tracked music files is not supported and will "
                                 "therefore block the system. Consider changing the load type of the AudioClip such "
                                 "that it is loaded when the scene is initialized.");
}

TEST_F(AudioClipTest, TheSerializedFormRoundTrips)
{
    StartAudio();
    AudioClip* clip =
        NewClip(Resource("sharedassets0.resource", 128, 4096), SampleClip::kCompressedInMemory, false, 0.75f, 2);
    clip->SetName("chime");
    clip->SetCompressionFormat(7);
    clip->SetSubsoundIndex(3);
    ByteArray bytes = WriteToBytes(*clip);
    {
        // The second clip is given none of the first one's settings, so what matches below has to
        // come from the bytes.
        AudioClip* read = NewClip(Resource(""));
        // Comparing the count with the full size shows that reading consumes exactly what writing
        // produced; a field added on one side only would shift everything after it.
        EXPECT_EQ(ReadFromBytes(bytes, *read), bytes.size());
        EXPECT_STREQ(read->GetName(), "chime");
        EXPECT_EQ(read->GetLoadType(), SampleClip::kCompressedInMemory);
        EXPECT_EQ(read->GetChannels(), 2);
        EXPECT_EQ(read->GetFrequency(), kRate);
        EXPECT_EQ(read->GetLength(), 0.75f);
        EXPECT_FALSE(read->GetPreloadAudioData());
        EXPECT_EQ(read->GetCompressionFormat(), 7);
        EXPECT_EQ(read->GetResource(), Resource("sharedassets0.resource", 128, 4096));
        // The mode is derived from several fields, among them the tracker and background flags,
        // which have no getter, so comparing it covers them too.
        EXPECT_EQ(read->GetSoundMode(), clip->GetSoundMode());
    }
}

TEST_F(AudioClipTest, APreloadedClipOpensOnTheLoadingThreadAndIntegratesAtAwake)
{
    StartAudio();
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate / 2, kRate));
    AudioClip* clip = NewClip(Resource("tone.wav"));
    // The join straight after the start fixes the order: the preparation has finished before the
    // main thread looks at the clip, so no check here races with it.
    std::thread loader([clip] { clip->PrepareOnLoadThread(); });
    loader.join();
    // A sound opened on the loading thread waits beside the clip's own handle. The load state
    // therefore stays None until AwakeAfterLoad moves the sound in on the main thread.
    EXPECT_TRUE(clip->HasPendingSound());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateNone);
    clip->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_FALSE(clip->HasPendingSound());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    // A count of one shows that awake took over the prepared sound and left no second one open
    // beside it.
    EXPECT_EQ(Sounds().CountLoaded(), 1);
    EXPECT_TRUE(clip->CreateChannel(false, 0).IsValid());
}

// Awake opens a sound only if the clip is preloaded and is not a stream. The two stream rows ask
// for preload and still stay closed, even when the load came from a file and PrepareOnLoadThread
// ran first.
TEST_F(AudioClipTest, WhatLoadsAtAwakeDependsOnPreloadAndLoadType)
{
    StartAudio();
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
    struct Case
    {
        const char* name;
        int32_t loadType;
        bool preload;
        int32_t awakeMode;
        int32_t expected;
    } cases[] = {
        {"preloaded sample", 0, true, 0, SoundHandle::kLoadStateLoaded},
        {"compressed sample", 1, true, 0, SoundHandle::kLoadStateLoaded},
        {"not preloaded", 0, false, 0, SoundHandle::kLoadStateNone},
        {"stream", 2, true, 0, SoundHandle::kLoadStateNone},
        {"stream from file", 2, true, kAwakeLoadedFromFile, SoundHandle::kLoadStateNone},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = NewClip(Resource("tone.wav"), c.loadType, c.preload, 1.0f);
        // Only the from-file case has a loading thread step before awake; the other rows go
        // straight to AwakeAfterLoad and open there or not at all.
        if (c.awakeMode == kAwakeLoadedFromFile)
            clip->PrepareOnLoadThread();
        clip->AwakeAfterLoad(c.awakeMode);
        EXPECT_EQ(clip->GetLoadState(), c.expected) << c.name;
        // The first play opens what awake left closed.
        EXPECT_TRUE(clip->CreateChannel(true, 0).IsValid()) << c.name;
        EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded) << c.name;
        // Each round removes its clip, so sounds and channels do not pile up across the rows.
        DestroyClip(clip);
    }
}

TEST_F(AudioClipTest, AClipWhoseResourceCannotOpenPlaysNothing)
{
    StartAudio();
    // No file of this name is written, so both the awake and the later play fail to open it.
    // Failure shows as an unchanged load state and an invalid channel, with the reason in the log.
    AudioClip* clip = NewClip(Resource("missing.wav"));
    LogCapture log;
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateNone);
    EXPECT_FALSE(clip->CreateChannel(false, 0).IsValid());
    // An assert rather than an expectation, because the next check indexes the first message.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_NE(log.Messages()[0].find("Error: Cannot create FMOD::Sound instance for resource missing.wav"),
              std::string::npos);
}

TEST_F(AudioClipTest, WithAudioDisabledAClipHasNoSoundAndNoChannel)
{
    // The manager is built by hand instead of through StartAudio, since audio has to be disabled
    // before AwakeAfterLoad runs.
    m_Manager = static_cast<AudioManager*>(Object::Produce(
        AudioManager::GetClassTypeRecord(), AudioManager::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
    SetManagerInTable(kAudioManagerSlot, m_Manager);
    m_Manager->SetDisableAudio(true);
    m_Manager->AwakeAfterLoad(0);
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
    AudioClip* clip = NewClip(Resource("tone.wav"));
    clip->PrepareOnLoadThread();
    clip->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_FALSE(clip->HasPendingSound());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateNone);
    // True here does not mean that a sound exists: with audio disabled there is nothing left to
    // wait for. Callers still have to check the channel they get.
    EXPECT_TRUE(clip->EnsureLoaded());
    EXPECT_FALSE(clip->CreateChannel(false, 0).IsValid());
}

TEST_F(AudioClipTest, AStartTimeDelaysTheChannelOnTheDSPClock)
{
    StartAudio();
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
    AudioClip* clip = NewClip(Resource("tone.wav"));
    clip->AwakeAfterLoad(0);
    // The start is one 64-bit tick, 2 x 2^32 + 5 = 8589934597, which FMOD takes as two 32-bit
    // words. Different values in each half reveal a lost high word or swapped halves.
    SoundChannel channel = clip->CreateChannel(true, (uint64_t(2) << 32) | 5u);
    ASSERT_TRUE(channel.IsValid());
    unsigned hi = 0, lo = 0;
    channel->GetFMODChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 2u);
    EXPECT_EQ(lo, 5u);
}

TEST_F(AudioClipTest, DestroyingAClipStopsItsChannelsAndFreesItsSound)
{
    StartAudio();
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
    AudioClip* clip = NewClip(Resource("tone.wav"));
    clip->AwakeAfterLoad(0);
    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    DestroyClip(clip);
    // The channel object outlives the clip but turns invalid with it, so holders must test IsValid
    // before each use.
    EXPECT_FALSE(channel.IsValid());
    // Disposed sounds are counted as well, so a sound merely parked for later release would fail
    // this check.
    EXPECT_EQ(Sounds().CountLoaded() + Sounds().CountDisposed(), 0);
}

TEST_F(AudioClipTest, ClosingTheSoundSystemReleasesEveryClipsSound)
{
    StartAudio();
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
    AudioClip* clip = NewClip(Resource("tone.wav"));
    clip->AwakeAfterLoad(0);
    // Without this assert the last check could pass on a clip that never had a sound.
    ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    m_Manager->CloseSoundSystem();
    // The clip itself is still alive; closing the system reached into it and emptied its handle,
    // so no clip keeps a pointer into a closed system.
    EXPECT_FALSE(clip->GetSoundHandle().HasInstance());
}

TEST_F(AudioClipTest, UnloadingAClipWhoseSoundIsStillOpeningWarnsAndStillUnloads)
{
    StartAudio();
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
    AudioClip* clip = NewClip(Resource("tone.wav"));
    // Background loading makes the open non-blocking, and holding the opens then keeps the sound
    // in the opening state for as long as the test needs.
    clip->SetLoading(SampleClip::kDecompressOnLoad, true, true);
    FMOD::Testing_HoldOpens(true);
    clip->AwakeAfterLoad(0);
    ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateContainerOpening);
    // Let the open finish while the unload waits for it.
    std::thread release(
        []
        {
            // The pause gives ReleaseSound time to begin while the open is still held. Were the
            // hold lifted first, the sound would already be loaded and no warning would come. The
            // hold must be lifted from another thread, because this one is waiting inside
            // ReleaseSound.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            FMOD::Testing_HoldOpens(false);
        });
    LogCapture log;
    clip->ReleaseSound();
    // Joined before the asserts, since a failed assert returns at once and destroying a thread
    // that is still joinable ends the program.
    release.join();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("is unloaded while its sound is still loading"), std::string::npos);
    EXPECT_FALSE(clip->GetSoundHandle().HasInstance());
    EXPECT_EQ(Sounds().CountLoading() + Sounds().CountLoaded() + Sounds().CountDisposed(), 0);
}

TEST_F(AudioClipTest, AResetOfTheSoundSystemRebuildsPreloadedClipsOnly)
{
    StartAudio();
    WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
    AudioClip* preloaded = NewClip(Resource("tone.wav"));
    // This clip differs only in not being preloaded. It is opened by a play, so both clips hold a
    // sound before the reset and only the preload flag decides which one gets it back.
    AudioClip* onDemand = NewClip(Resource("tone.wav"), SampleClip::kDecompressOnLoad, false);
    preloaded->AwakeAfterLoad(0);
    ASSERT_TRUE(onDemand->CreateChannel(true, 0).IsValid());
    m_Manager->ResetSoundSystem();
    ASSERT_NE(m_Manager->GetSoundManager(), nullptr);
    EXPECT_EQ(preloaded->GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_EQ(onDemand->GetLoadState(), SoundHandle::kLoadStateNone);
    // The clip left closed is not lost: its next play opens it in the new system.
    EXPECT_TRUE(onDemand->CreateChannel(true, 0).IsValid());
}

// The chime clip played in "FX_UseVol", as the demo's clip is. No published reference exists for
// this mix: the golden was made by this kit and checked by its envelope (660 Hz from 0.5 x sqrt(1/2),
// the centre of an equal-power pan, falling by exp(-5 t), silent from 0.6 s on).
TEST_F(AudioClipTest, TheChimeMixesAsItsGolden)
{
    StartAudio(true);
    WriteWav("chime.wav", demo_sounds::Chime());
    AudioClip* clip = NewClip(Resource("chime.wav"), SampleClip::kDecompressOnLoad, true, 0.6f);
    clip->AwakeAfterLoad(0);
    // Created paused, so that the group and loop setting are in place before the first sample is
    // mixed.
    SoundChannel channel = clip->CreateChannel(true, 0);
    ASSERT_TRUE(channel.IsValid());
    channel->setChannelGroup(m_Manager->GetChannelGroup_FX_UseVolume());
    // Clips open with FMOD_LOOP_NORMAL, so without this the chime could start again inside the
    // recorded span.
    channel->SetLoop(false);
    channel->SetPaused(false);
    channel->UpdatePauseState();
    // Throws away what was recorded so far, so that the mix below holds exactly the 30 blocks that
    // follow.
    TakeRecorded();
    // With the 1024-frame buffer and 48000 Hz that the frame tests expect, 30 blocks are 30720
    // frames or 0.64 s, just past the chime's end. The envelope starts near 0.354 and has fallen
    // to about 0.354 x exp(-3) = 0.018 at 0.6 s, so the silent tail is covered too.
    for (int i = 0; i < 30; ++i)
        Advance();
    std::vector<float> mix = TakeRecorded();
    // The factor 2 is the stereo pair: samples are interleaved, two to a frame.
    ASSERT_EQ(mix.size(), size_t(30 * kBlock * 2));
    const std::string golden = std::string(ENGINE_AUDIO_GOLDEN_DIR) + "/chime.wav";
    EXPECT_EQ(soundkit_test::CompareWithGoldenSound(golden, mix, 2, kRate), "");
}
