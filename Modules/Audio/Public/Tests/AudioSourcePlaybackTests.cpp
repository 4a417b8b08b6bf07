// Audio sources playing: refused plays, the resume of a second play in one frame, one-shots across a
// restart, scheduled starts and pauses on the DSP clock, what counts as playing, the pitch rules, the
// clip setter and play on awake without a listener.
#include <gtest/gtest.h>

#include "Modules/Audio/TestSupport/AudioSourceTestFixture.h"

namespace
{
class AudioSourcePlaybackTest : public AudioSourceTest
{
protected:
    static uint64_t StartDelay(const AudioSource& source)
    {
        unsigned hi = 0, lo = 0;
        source.GetMainChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
        // The start tick comes in two 32-bit halves. The high one is widened first, since shifting
        // a 32-bit value by 32 is undefined.
        return (uint64_t(hi) << 32) | lo;
    }

    static bool OnList(ListNode<AudioSource>& list, AudioSource* source)
    {
        // The list is circular and its head carries no source, so the walk starts after the head
        // and ends on returning to it; an empty list ends at once.
        for (ListNode<AudioSource>* node = list.GetNext(); node != &list; node = node->GetNext())
            if (node->GetOwner() == source)
                return true;
        return false;
    }
};
} // namespace

TEST_F(AudioSourcePlaybackTest, ADisabledSourceRefusesToPlayAndTellsNobody)
{
    NewListener();
    AudioSource* source = NewSource(NewClip("chime.wav", 0.5f));
    source->SetEnabled(false);
    // Drops what the setup logged, so the count below covers only the two refused calls.
    TakeLog();
    source->Play(0.0);
    source->PlayOneShot(m_Clips[0], 1.0f);
    const std::vector<std::string> log = TakeLog();
    // One message for Play and one for PlayOneShot; only the text of the first is compared.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Can not play a disabled audio source");
    EXPECT_EQ(audio_source_test::PlayNotices(), 0);
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    EXPECT_FALSE(source->IsPlaying());

    source->SetEnabled(true);
    source->Play(0.0);
    EXPECT_EQ(audio_source_test::PlayNotices(), 1);
    // No update has run since Play, so this shows that a source counts as playing before the
    // manager has handled it.
    EXPECT_TRUE(source->IsPlaying()) << "pending from Play on";
}

TEST_F(AudioSourcePlaybackTest, ASecondPlayInTheSameFrameResumesAndARestartKeepsTheOneShots)
{
    NewListener();
    AudioClip* clip = NewClip("chime.wav", 1.0f);
    AudioSource* source = NewSource(clip);
    source->Play(0.0);
    // A handle of the first channel: it stays live while that playback does.
    const SoundChannel first = source->GetMainChannel();
    ASSERT_TRUE(first.IsValid());
    // No Mix lies between the two calls, which is what makes this a resume; the Play after the
    // later mixes restarts instead.
    source->Play(0.0);
    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(source->GetMainChannel().GetInstance(), first.GetInstance()) << "resumed, not restarted";
    EXPECT_EQ(audio_source_test::PlayNotices(), 1) << "a resume tells nobody";

    Mix();
    source->PlayOneShot(clip, 0.5f);
    ASSERT_EQ(source->CountOneShots(), 1);
    // The handle is copied out of the record so that the channel can be compared after the
    // restart, even if the record were replaced.
    const SoundChannel shot = source->GetOneShots().GetNext()->GetOwner()->channel;
    Mix();
    source->Play(0.0);
    EXPECT_FALSE(first.IsValid()) << "a playing source restarts: the first channel ended";
    EXPECT_TRUE(source->GetMainChannel().IsValid());
    ASSERT_EQ(source->CountOneShots(), 1);
    ASSERT_TRUE(shot.IsValid());
    // The same instance proves that the shot kept running through the restart and was not started
    // anew.
    EXPECT_EQ(source->GetOneShots().GetNext()->GetOwner()->channel.GetInstance(), shot.GetInstance());
    bool playing = false;
    shot.GetInstance()->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

TEST_F(AudioSourcePlaybackTest, ADelayedStartCountsFromTheNextUpdateAndSkipsThePausedTicks)
{
    NewListener();
    AudioSource* source = NewSource(NewClip("chime.wav", 1.0f));
    // Moves the DSP clock away from zero, so a start counted from zero would not pass the bounds
    // below.
    Mix(4);
    // The negative argument asks for a delay in seconds: 0.5 s at 48000 is 24000 ticks. Until the
    // next update the source only waits on the scheduled list, with no start tick set.
    source->Play(-0.5);
    EXPECT_TRUE(OnList(m_Manager->GetScheduledSources(), source));
    EXPECT_FALSE(source->HasScheduledStart());
    // Must be read before Mix, because the bounds on the start tick are measured from here.
    const uint64_t updateClock = m_Manager->GetDSPClock();
    Mix();
    EXPECT_TRUE(OnList(m_Manager->GetPlayingSources(), source));
    ASSERT_TRUE(source->HasScheduledStart());
    // Half a second at 48000 after the clock the update read (mixing moves on after the update).
    const uint64_t start = StartDelay(*source);
    EXPECT_GE(start, updateClock + 24000u);
    // Two blocks, 2048 ticks, are allowed for the clock moving between this reading and the one
    // the update uses, so the start lies 24000 to 26048 ticks after the reading.
    EXPECT_LE(start, updateClock + 24000u + 2u * kBlock);

    m_Manager->SetApplicationPause(true);
    const uint64_t pausedAt = m_Manager->GetDSPClock();
    // 94 blocks are 96256 ticks, just over the 96000 of two seconds. The DSP clock keeps counting
    // during the pause.
    Mix(94); // two seconds
    m_Manager->SetApplicationPause(false);
    const uint64_t pausedTicks = m_Manager->GetDSPClock() - pausedAt;
    EXPECT_GE(pausedTicks, 2u * kRate);
    // The start moves by exactly the ticks that passed while paused, so the delay still to wait is
    // the same as before the pause.
    EXPECT_EQ(StartDelay(*source), start + pausedTicks);
}

TEST_F(AudioSourcePlaybackTest, PlayingFromPlayUntilOneUpdatePastTheLastOneShot)
{
    NewListener();
    AudioClip* shortClip = NewClip("tick.wav", 0.05f);
    // With no clip of its own, the source can count as playing only through its one-shot.
    AudioSource* source = NewSource(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    source->PlayOneShot(shortClip, 1.0f);
    EXPECT_TRUE(source->IsPlaying());
    int updates = 0;
    // Reads the first record without testing for an empty list. That works because the record
    // outlives its channel by one update, so it is still linked when the channel turns invalid.
    // The limit of 50 keeps a shot that does not end from hanging the test.
    while (source->GetOneShots().GetNext()->GetOwner()->channel.IsValid() && updates < 50)
    {
        EXPECT_TRUE(source->IsPlaying());
        Mix();
        ++updates;
    }
    ASSERT_LT(updates, 50) << "the one-shot ends";
    EXPECT_TRUE(source->IsPlaying()) << "until the next update frees the record";
    Mix();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->CountOneShots(), 0);
}

TEST_F(AudioSourcePlaybackTest, ANegativePitchNeedsAClipDecodedAtLoad)
{
    // A negative pitch is refused only when the clip is both compressed and streamed; either PCM
    // data or decompression at load is enough to allow it. A refused call leaves the pitch at 1
    // and logs one warning.
    struct Case
    {
        const char* name;
        int32_t compression;
        int32_t loadType;
        float expected;
        bool warns;
    } cases[] = {
        {"compressed, streamed", 1, SampleClip::kStreaming, 1.0f, true},
        {"compressed, decompressed at load", 1, SampleClip::kDecompressOnLoad, -1.0f, false},
        {"PCM, streamed", 0, SampleClip::kStreaming, -1.0f, false},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = NewClip("chime.wav", 0.5f, c.loadType);
        clip->SetCompressionFormat(c.compression);
        AudioSource* source = NewSource(clip);
        // Creating the clip and source may log too, so the log is emptied just before the call
        // under test.
        TakeLog();
        source->SetPitch(-1.0f);
        EXPECT_EQ(source->GetPitch(), c.expected) << c.name;
        const std::vector<std::string> log = TakeLog();
        ASSERT_EQ(log.size(), c.warns ? 1u : 0u) << c.name;
        if (c.warns)
        {
            EXPECT_EQ(log[0], "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is "
                              "only supported for AudioClips which are stored in an uncompressed format or will be "
                              "decompressed at load time.");
        }
    }
}

TEST_F(AudioSourcePlaybackTest, SettingTheSameClipStopsNothingAndAnotherStopsTheOneShotsToo)
{
    NewListener();
    AudioClip* clip = NewClip("chime.wav", 1.0f);
    AudioSource* source = NewSource(clip);
    source->Play(0.0);
    source->PlayOneShot(clip, 1.0f);
    Mix();
    // Assigning the clip already set must leave both the main channel and the one-shot running.
    source->SetAudioClip(clip);
    EXPECT_TRUE(source->GetMainChannel().IsValid());
    EXPECT_EQ(source->CountOneShots(), 1);
    // A different clip ends everything the source plays, including the shot of the old clip, and
    // takes the source off the playing list without waiting for an update.
    source->SetAudioClip(NewClip("tick.wav", 0.1f));
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    EXPECT_EQ(source->CountOneShots(), 0);
    EXPECT_FALSE(OnList(m_Manager->GetPlayingSources(), source));
}

TEST_F(AudioSourcePlaybackTest, PlayOnAwakeWithoutAListenerWaitsForTheFirstUpdate)
{
    // No listener exists yet, so the play on awake is held back: the source sits on the playing
    // list as pending, without a channel.
    AudioSource* playable = NewSource(NewClip("chime.wav", 1.0f), Vector3f::zero, true);
    // A clip that names no resource has no sound to play.
    AudioClip* empty = NewClip("unused.wav", 1.0f);
    empty->SetResource(StreamedResource());
    AudioSource* broken = NewSource(empty, Vector3f::zero, true);
    for (AudioSource* source : {playable, broken})
    {
        EXPECT_TRUE(source->IsPlayOnAwakePending());
        EXPECT_FALSE(source->GetMainChannel().IsValid());
        EXPECT_TRUE(OnList(m_Manager->GetPlayingSources(), source));
    }
    // The first update settles both pending sources: the playable one gets its channel, the other
    // is dropped from the lists.
    Mix();
    EXPECT_FALSE(playable->IsPlayOnAwakePending());
    EXPECT_TRUE(playable->GetMainChannel().IsValid());
    EXPECT_TRUE(playable->IsPlaying());
    EXPECT_FALSE(OnList(m_Manager->GetPlayingSources(), broken)) << "a clip that cannot play leaves at once";
    EXPECT_FALSE(OnList(m_Manager->GetScheduledSources(), broken));

    // With a listener the play is at once.
    NewListener();
    // Here the source goes straight to the scheduled list, as after an ordinary Play, and is never
    // marked pending.
    AudioSource* direct = NewSource(NewClip("tick.wav", 1.0f), Vector3f::zero, true);
    EXPECT_FALSE(direct->IsPlayOnAwakePending());
    EXPECT_TRUE(OnList(m_Manager->GetScheduledSources(), direct));
}

TEST_F(AudioSourcePlaybackTest, PausingTheListenerPausesEveryChannelOfThePlayingSources)
{
    NewListener();
    AudioClip* clip = NewClip("chime.wav", 1.0f);
    AudioSource* source = NewSource(clip);
    source->Play(0.0);
    source->PlayOneShot(clip, 1.0f);
    Mix();
    EXPECT_FALSE(source->GetMainChannel()->GetPaused());
    // Takes effect without a Mix in between, on the main channel and the one-shot alike.
    m_Manager->SetListenerPause(true);
    EXPECT_TRUE(source->GetMainChannel()->GetPaused());
    EXPECT_TRUE(source->GetOneShots().GetNext()->GetOwner()->channel->GetPaused());
    m_Manager->SetListenerPause(false);
    EXPECT_FALSE(source->GetMainChannel()->GetPaused());
    // Stopping is immediate as well: no update is needed before the source stops counting as
    // playing and leaves the list, although a one-shot was running.
    source->Stop(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(OnList(m_Manager->GetPlayingSources(), source));
}
