// Sound handles and the sound manager: sharing opened sounds, streams, giving sounds up, the open
// that never ends, the create error, sub-sounds and loop points.
#include <gtest/gtest.h>

#include <chrono>

#include "Modules/Audio/Public/Tests/AudioSoundTestFixture.h"
#include "StandIns/SoundKit/SoundKitBank.h"

namespace
{
class SoundManagerTest : public AudioSoundTest
{
protected:
    void SetUp() override
    {
        AudioSoundTest::SetUp();
        StartAudio();
        // A tenth of a second, hence the length of 100 ms expected below. The size in bytes lets a
        // test name the whole file as an explicit region.
        m_ToneSize = WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate / 10, kRate));
    }

    // The clip comes before the flags here, while GetHandle takes the flags first. Both have
    // defaults, so most tests give only the resource and mode.
    SoundHandle Get(const StreamedResource& resource, FMOD_MODE mode, SampleClip* clip = nullptr, uint32_t flags = 0,
                    int subSound = 0)
    {
        return Sounds().GetHandle(resource, subSound, mode, flags, clip, false);
    }

    size_t m_ToneSize = 0;
};

constexpr FMOD_MODE kSample = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE | FMOD_CREATESAMPLE;
constexpr FMOD_MODE kStream = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE | FMOD_CREATESTREAM;
} // namespace

TEST_F(SoundManagerTest, ALoadedSoundIsSharedWhileOpeningOnesAreNot)
{
    // Sounds are matched by resource, region, sub-sound and mode together. A region that spans the
    // whole file still counts as a different one from no region at all.
    SoundHandle first = Get(Resource("tone.wav"), kSample);
    SoundHandle second = Get(Resource("tone.wav"), kSample);
    ASSERT_TRUE(first.HasInstance());
    EXPECT_EQ(first.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_EQ(first.GetInstance(), second.GetInstance());
    EXPECT_EQ(Sounds().CountLoaded(), 1);
    // Another region, sub-sound or mode is another sound.
    EXPECT_NE(Get(Resource("tone.wav", 0, m_ToneSize), kSample).GetInstance(), first.GetInstance());
    EXPECT_NE(Get(Resource("tone.wav"), kSample, nullptr, 0, 1).GetInstance(), first.GetInstance());
    EXPECT_NE(Get(Resource("tone.wav"), kSample | FMOD_LOOP_OFF).GetInstance(), first.GetInstance());

    // Holding opens keeps a nonblocking sound in its opening state for as long as the test needs,
    // whatever the speed of the machine.
    FMOD::Testing_HoldOpens(true);
    SoundHandle opening = Get(Resource("tone.wav"), kSample | FMOD_NONBLOCKING);
    SoundHandle alsoOpening = Get(Resource("tone.wav"), kSample | FMOD_NONBLOCKING);
    EXPECT_EQ(opening.GetLoadState(), SoundHandle::kLoadStateContainerOpening);
    // The length is not known before the open has finished, and reads as 0 until then.
    EXPECT_EQ(opening->GetLengthMS(), 0.0f);
    EXPECT_NE(opening.GetInstance(), alsoOpening.GetInstance());
    EXPECT_EQ(Sounds().CountLoading(), 2);
    // The hold must end before the wait below, or nothing would ever load.
    FMOD::Testing_HoldOpens(false);
    AdvanceUntilLoaded();
    EXPECT_EQ(opening.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_EQ(opening->GetLengthMS(), 100.0f);
}

TEST_F(SoundManagerTest, AStreamIsNeverSharedAndASecondPlayMovesTheHandleToANewStream)
{
    SoundHandle stream = Get(Resource("tone.wav"), kStream, nullptr, SoundHandle::Instance::kFlagStream);
    SoundHandle other = Get(Resource("tone.wav"), kStream, nullptr, SoundHandle::Instance::kFlagStream);
    ASSERT_TRUE(stream.HasInstance());
    EXPECT_NE(stream.GetInstance(), other.GetInstance());

    SoundHandle::Instance* original = stream.GetInstance();
    // The first play uses the handle's own stream, so the handle keeps its instance.
    SoundChannel first = stream.CreateChannel(false);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(stream.GetInstance(), original);
    // A stream has a single read position and cannot play twice at once. The second play therefore
    // opens another stream and moves the handle to it, while the first channel keeps the original
    // and plays on.
    SoundChannel second = stream.CreateChannel(false);
    ASSERT_TRUE(second.IsValid());
    EXPECT_NE(stream.GetInstance(), original);
    EXPECT_EQ(second->GetSound().GetInstance(), stream.GetInstance());
    EXPECT_EQ(first->GetSound().GetInstance(), original);
    bool playing = false;
    first->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

TEST_F(SoundManagerTest, TheLastHandleFreesALoadedSoundAtTheNextUpdateAndAnOpeningOneOnceLoaded)
{
    SoundHandle loaded = Get(Resource("tone.wav"), kSample);
    // Giving up the last handle moves a loaded sound to the disposed list. It is freed by the next
    // update, not here.
    loaded.Release();
    EXPECT_EQ(Sounds().CountDisposed(), 1);
    EXPECT_EQ(Sounds().CountLoaded(), 0);
    Advance();
    EXPECT_EQ(Sounds().CountDisposed(), 0);

    FMOD::Testing_HoldOpens(true);
    SoundHandle opening = Get(Resource("tone.wav"), kSample | FMOD_NONBLOCKING);
    SoundHandle::Instance* instance = opening.GetInstance();
    // A sound still opening is not disposed when its last handle goes. It stays in the loading
    // list and moves to the loaded one when the open ends, so the raw pointer stays valid for the
    // comparison below.
    opening.Release();
    EXPECT_EQ(Sounds().CountDisposed(), 0);
    EXPECT_EQ(Sounds().CountLoading(), 1);
    FMOD::Testing_HoldOpens(false);
    AdvanceUntilLoaded();
    // Kept in the loaded list, where asking again finds it.
    EXPECT_EQ(Sounds().CountLoaded(), 1);
    // FMOD_NONBLOCKING has to be given again, since the mode is part of what sounds are matched
    // by.
    EXPECT_EQ(Get(Resource("tone.wav"), kSample | FMOD_NONBLOCKING).GetInstance(), instance);
}

TEST_F(SoundManagerTest, ADisposedSoundStillOpeningIsKeptUntilItHasOpened)
{
    FMOD::Testing_HoldOpens(true);
    SoundHandle opening = Get(Resource("tone.wav"), kSample | FMOD_NONBLOCKING);
    SoundHandle::Instance* instance = opening.GetInstance();
    // Unlike the release of a handle, Dispose empties all handles at once and puts the sound on
    // the disposed list even while it is opening.
    instance->Dispose();
    EXPECT_FALSE(opening.HasInstance());
    // Updates that find the open unfinished must pass the sound over: freeing it now would pull it
    // away from under the kit.
    for (int i = 0; i < 3; ++i)
        Advance();
    EXPECT_EQ(Sounds().CountDisposed(), 1);
    FMOD::Testing_HoldOpens(false);
    // The open finishes in its own time, so the loop polls with short sleeps. The limit of 2000
    // rounds turns a sound that is never freed into a failed check instead of a hang.
    for (int i = 0; i < 2000 && Sounds().CountDisposed() > 0; ++i)
    {
        Advance(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Sounds().CountDisposed(), 0);
}

TEST_F(SoundManagerTest, PlayingADisposedSoundLogsAndGivesNoChannel)
{
    SoundHandle handle = Get(Resource("tone.wav"), kSample);
    // The instance is fetched first and played directly, without going through the handle. It can
    // still be used after DisposeSound because no update runs in between to free it.
    SoundHandle::Instance* instance = handle.GetInstance();
    Sounds().DisposeSound(instance);
    LogCapture log;
    SoundChannel channel = instance->CreateChannel(handle, false);
    EXPECT_FALSE(channel.IsValid());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Error: Trying to play disposed sound!\n");
}

TEST_F(SoundManagerTest, DisposingStopsTheSoundsChannelsAndEmptiesItsHandles)
{
    SoundHandle handle = Get(Resource("tone.wav"), kSample);
    SoundChannel playing = handle.CreateChannel(false);
    ASSERT_TRUE(playing.IsValid());
    // The channel has to end before the sound it plays is freed, so disposing stops it right away.
    // The sound itself waits for the next update.
    handle.GetInstance()->Dispose();
    EXPECT_FALSE(playing.IsValid());
    EXPECT_FALSE(handle.HasInstance());
    Advance();
    EXPECT_EQ(Sounds().CountDisposed(), 0);
}

TEST_F(SoundManagerTest, ASoundTheKitCannotOpenLogsTheCreateErrorAndGivesAnEmptyHandle)
{
    // Cut to 32 bits, the offset 0x100000000 would become 0 and the size 0x100000010 would become
    // 16. Both would quietly read from the start of the file, so each must give the error for a
    // bad argument instead.
    struct Case
    {
        StreamedResource resource;
        const char* expected;
    } cases[] = {
        {Resource("missing.wav"), "Error: Cannot create FMOD::Sound instance for resource missing.wav, (The file was "
                                  "not found.)"},
        // Ranges past 32 bits would be cut to the kit's arguments and read other bytes: refused.
        {Resource("tone.wav", 0x100000000ull, 64), "Error: Cannot create FMOD::Sound instance for resource tone.wav, "
                                                   "(An argument is out of range or missing.)"},
        {Resource("tone.wav", 0, 0x100000010ull), "Error: Cannot create FMOD::Sound instance for resource tone.wav, "
                                                  "(An argument is out of range or missing.)"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so exactly one message can be expected.
        LogCapture log;
        SoundHandle handle = Get(c.resource, kSample);
        EXPECT_FALSE(handle.HasInstance());
        EXPECT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateNone);
        ASSERT_EQ(log.Messages().size(), 1u) << c.expected;
        EXPECT_EQ(log.Messages()[0], c.expected);
    }
    // A failed open leaves no entry behind in any of the three lists.
    EXPECT_EQ(Sounds().CountLoaded() + Sounds().CountLoading() + Sounds().CountDisposed(), 0);
}

TEST_F(SoundManagerTest, ASoundInsideALargerFileOpensFromItsRegion)
{
    std::vector<uint8_t> tone = soundkit_test::EncodeWav(soundkit_test::Sine(440.0, kRate / 4, kRate), 1, kRate);
    // A hundred filler bytes come before the sound, so opening from the start of the file would
    // find no WAV header. The region begins at 100.
    WriteBytes("bundle.resource", tone, std::vector<uint8_t>(100, 0xAB));
    SoundHandle handle = Get(Resource("bundle.resource", 100, tone.size()), kSample);
    ASSERT_TRUE(handle.HasInstance());
    // A quarter of a second of samples.
    EXPECT_EQ(handle->GetLengthMS(), 250.0f);
}

TEST_F(SoundManagerTest, ABankPlaysItsSubSoundAndAnIndexItLacksPlaysTheContainer)
{
    // The two sounds last 100 and 200 ms, so the length alone tells which one was opened: index 1
    // must give 200.
    std::vector<uint8_t> bank =
        FMOD::WriteSoundBank({soundkit_test::EncodeWav(soundkit_test::Sine(440.0, kRate / 10, kRate), 1, kRate),
                              soundkit_test::EncodeWav(soundkit_test::Sine(440.0, kRate / 5, kRate), 1, kRate)});
    WriteBytes("sounds.bank", bank);
    SoundHandle second = Get(Resource("sounds.bank"), kSample, nullptr, 0, 1);
    ASSERT_TRUE(second.HasInstance());
    // The sub-sound is a separate kit object, and the instance keeps the bank it came from as its
    // container.
    EXPECT_NE(second.GetInstance()->GetFMODContainer(), nullptr);
    EXPECT_EQ(second->GetLengthMS(), 200.0f);
    // A plain file has no sub-sounds: the container is the sound, whatever index was asked for.
    SoundHandle plain = Get(Resource("tone.wav"), kSample, nullptr, 0, 3);
    ASSERT_TRUE(plain.HasInstance());
    EXPECT_EQ(plain.GetInstance()->GetFMODContainer(), nullptr);
    EXPECT_TRUE(plain.CreateChannel(false).IsValid());
}

TEST_F(SoundManagerTest, AClipOfFormatSevenGetsItsLoopPointsPadded)
{
    // The file holds 88200 frames, more than the loop end expected below, so the file's own length
    // does not limit it.
    WriteWav("long.wav", soundkit_test::Sine(440.0, 44100 * 2, 44100), 1, 44100);
    AudioClip* clip = NewClip(Resource("long.wav"));
    // The clip says 1.5 s, which is 1.5 * 44100 = 66150 frames. The loop is moved by the padding
    // of 2112: it starts there and ends at 2112 + 66150 = 68262. The length comes from the clip,
    // not from the two seconds in the file.
    clip->SetFormat(44100, 1, 16, 1.5f);
    clip->SetCompressionFormat(7);
    SoundHandle handle = Get(Resource("long.wav"), kSample, clip);
    ASSERT_TRUE(handle.HasInstance());
    unsigned start = 0, end = 0;
    handle.GetInstance()->GetFMODSound()->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 68262u);
}

// An open the kit never finishes must not hold the main thread: giving sounds up waits a bounded
// time, warns, and leaves the sound to a later update.
TEST_F(SoundManagerTest, GivingUpASoundWhoseOpenNeverEndsWaitsABoundedTime)
{
    FMOD::Testing_HoldOpens(true);
    SoundHandle opening = Get(Resource("tone.wav"), kSample | FMOD_NONBLOCKING);
    opening.GetInstance()->Dispose();
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    Sounds().FlushDisposedSounds();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound shows that the flush really waited for the open. The upper one leaves 3
    // seconds of slack for a slow machine.
    EXPECT_GE(waited, SoundManager::kOpenWaitSeconds);
    EXPECT_LT(waited, SoundManager::kOpenWaitSeconds + 3.0);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("did not finish opening"), std::string::npos);
    // Given up on for now but not forgotten: the sound stays listed until an update finds its open
    // finished.
    EXPECT_EQ(Sounds().CountDisposed(), 1);
    FMOD::Testing_HoldOpens(false);
    AdvanceUntilLoaded();
    for (int i = 0; i < 2000 && Sounds().CountDisposed() > 0; ++i)
    {
        Advance(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Sounds().CountDisposed(), 0);
}

TEST_F(SoundManagerTest, ClosingTheSoundSystemWithAnOpenThatNeverEndsDoesNotHang)
{
    FMOD::Testing_HoldOpens(true);
    SoundHandle opening = Get(Resource("tone.wav"), kSample | FMOD_NONBLOCKING);
    // The sound is still opening, so this channel is valid but has nothing to play on yet. Closing
    // has to deal with both.
    SoundChannel waiting = opening.CreateChannel(false);
    EXPECT_TRUE(waiting.IsValid());
    LogCapture log;
    m_Manager->CloseSoundSystem();
    // Sounds() must not be used from here on. Closing has also emptied both handles, so they hold
    // nothing of the closed system when they go out of scope.
    EXPECT_EQ(m_Manager->GetSoundManager(), nullptr);
    EXPECT_FALSE(opening.HasInstance());
    EXPECT_FALSE(waiting.IsValid());
    EXPECT_FALSE(log.Messages().empty());
    // The hold belongs to the kit and not to this test, so it is lifted for whatever runs next.
    FMOD::Testing_HoldOpens(false);
}
