// Sound channels: what the kit channel receives from setters made before and after it is attached,
// the mix inputs, seeks the kit is not ready for, stopping, and the main-thread rule.
#include <gtest/gtest.h>

#include <thread>

#include "Modules/Audio/Public/AudioManagerCallbacks.h"
#include "Modules/Audio/Public/Tests/AudioSoundTestFixture.h"

namespace
{
// Looping, so a channel does not reach its end by itself while a test is looking at it.
constexpr FMOD_MODE kSample = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE | FMOD_CREATESAMPLE;

class SoundChannelTest : public AudioSoundTest
{
protected:
    // Audio must be running before a sound can be opened. The open is a blocking one, so the
    // instance is ready when the handle comes back. If the assertion fails, gtest skips the test
    // body, and the tests can use m_Sound unchecked.
    void SetUp() override
    {
        AudioSoundTest::SetUp();
        StartAudio();
        WriteWav("tone.wav", soundkit_test::Sine(440.0, kRate, kRate));
        m_Sound = Sounds().GetHandle(Resource("tone.wav"), 0, kSample, 0, nullptr, false);
        ASSERT_TRUE(m_Sound.HasInstance());
    }
    void TearDown() override
    {
        // The handle is given up while the sound manager it belongs to is still there, before the
        // base fixture takes down its own state.
        m_Sound.Release();
        AudioSoundTest::TearDown();
    }

    // A kit channel for the test's sound, started paused as the sound manager starts them.
    FMOD::Channel* KitChannel()
    {
        // Stays null if the kit refuses to play, as the check below does not end the test. The
        // channel belongs to no SoundChannel until it is passed to SetFMODChannel, so a test that
        // never does so stops it itself.
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(m_Manager->GetFMODSystem()->playSound(FMOD_CHANNEL_FREE, m_Sound.GetInstance()->GetFMODSound(), true,
                                                        &channel),
                  FMOD_OK);
        return channel;
    }

    SoundHandle m_Sound;
};

struct SetterCase
{
    const char* name;
    void (*set)(SoundChannelInstance&);
    // The kit call, and what it received when the setter ran attached and when it ran buffered.
    const char* kitCall;
    // Kit calls with one value leave the second slot at 0.
    float attached[2];
    float buffered[2];
};

// An attached setter clamps: pan level to 0..1, spread to 0..360, the minimum distance to at least
// 0 and the maximum to at least the minimum. So (-2, -5) becomes (0, 0) and (3, 1) becomes (3, 3).
// A buffered setter stores the raw value, and attaching passes it on unclamped.
const SetterCase kSetterCases[] = {
    {"pan level 1.5",
     [](SoundChannelInstance& c) { c.set3DPanLevel(1.5f); },
     "Channel::set3DPanLevel",
     {1.0f, 0},
     {1.5f, 0}},
    {"pan level -1",
     [](SoundChannelInstance& c) { c.set3DPanLevel(-1.0f); },
     "Channel::set3DPanLevel",
     {0.0f, 0},
     {-1.0f, 0}},
    {"spread 400",
     [](SoundChannelInstance& c) { c.set3DSpread(400.0f); },
     "Channel::set3DSpread",
     {360.0f, 0},
     {400.0f, 0}},
    {"spread -5", [](SoundChannelInstance& c) { c.set3DSpread(-5.0f); }, "Channel::set3DSpread", {0.0f, 0}, {-5.0f, 0}},
    {"distances -2 -5",
     [](SoundChannelInstance& c) { c.set3DMinMaxDistance(-2.0f, -5.0f); },
     "Channel::set3DMinMaxDistance",
     {0.0f, 0.0f},
     {-2.0f, -5.0f}},
    {"distances 3 1",
     [](SoundChannelInstance& c) { c.set3DMinMaxDistance(3.0f, 1.0f); },
     "Channel::set3DMinMaxDistance",
     {3.0f, 3.0f},
     {3.0f, 1.0f}},
    {"distances 1 10",
     [](SoundChannelInstance& c) { c.set3DMinMaxDistance(1.0f, 10.0f); },
     "Channel::set3DMinMaxDistance",
     {1.0f, 10.0f},
     {1.0f, 10.0f}},
};
} // namespace

TEST_F(SoundChannelTest, SettersClampForAnAttachedChannelAndHandTheBufferOverAsStored)
{
    for (const SetterCase& c : kSetterCases)
    {
        // Each case runs twice, and only the moment of attaching differs. Attached first, the
        // setter makes the last kit call. Attached afterwards, the handover of the buffer makes
        // it. Either way the last arguments the kit recorded are the ones under test.
        for (bool buffered : {false, true})
        {
            SoundChannel channel = SoundChannel::Create(m_Sound, true);
            FMOD::Channel* kit = KitChannel();
            if (!buffered)
                channel->SetFMODChannel(kit);
            c.set(*channel.GetInstance());
            if (buffered)
                channel->SetFMODChannel(kit);
            // No case expects -99, so an argument that was not filled in cannot pass.
            float values[2] = {-99.0f, -99.0f};
            ASSERT_TRUE(FMOD::Testing_LastArguments(c.kitCall, &values[0], &values[1])) << c.name;
            // The second value means nothing for a call with one argument. It is set to 0 to match
            // the table.
            if (std::string(c.kitCall) != "Channel::set3DMinMaxDistance")
                values[1] = 0.0f;
            const float* expected = buffered ? c.buffered : c.attached;
            EXPECT_EQ(values[0], expected[0]) << c.name << (buffered ? " buffered" : " attached");
            EXPECT_EQ(values[1], expected[1]) << c.name << (buffered ? " buffered" : " attached");
            channel->Stop();
            EXPECT_FALSE(channel.IsValid());
        }
    }
}

TEST_F(SoundChannelTest, TwoBufferedMutesReachTheKitOnceWithTheLastValue)
{
    SoundChannel channel = SoundChannel::Create(m_Sound, true);
    channel->setMute(true);
    channel->setMute(false);
    channel->setMute(true);
    FMOD::Channel* kit = KitChannel();
    // A second setMute reaching the kit would fail and be logged.
    FMOD::Testing_FailCall("Channel::setMute", FMOD_ERR_INTERNAL, 1, 1);
    LogCapture log;
    channel->SetFMODChannel(kit);
    bool mute = false;
    kit->getMute(&mute);
    EXPECT_TRUE(mute);
    // The message is built only when the check fails. That matters, because indexing an empty list
    // would be invalid.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    channel->Stop();
}

TEST_F(SoundChannelTest, MixInputsWaitForTheKitChannelAndTheOneShotScaleApplies)
{
    SoundChannel channel = SoundChannel::Create(m_Sound, true);
    SoundChannelInstance* instance = channel.GetInstance();
    // Volume is 0.5 * 0.4 = 0.2 once the one-shot flag is set, since the flag is what brings the
    // scale in.
    instance->SetVolume(0.5f);
    instance->SetOneShotVolumeScale(0.4f);
    instance->SetFlags(SoundChannelInstance::kFlagOneShot);
    instance->SetPitch(2.0f);
    instance->SetPaused(false);
    // Nothing to send to yet.
    instance->UpdateVolume();
    instance->UpdatePitch();
    instance->UpdatePauseState();
    FMOD::Channel* kit = KitChannel();
    float baseFrequency = 0.0f;
    // Read before attaching: SetFMODChannel applies the pitch of 2, and afterwards the kit would
    // report the doubled frequency.
    kit->getFrequency(&baseFrequency);
    // Attaching sends volume, pitch and pause state by itself. No update call follows, so the
    // earlier ones made without a kit channel must not have lost anything.
    instance->SetFMODChannel(kit);
    float volume = 0.0f, frequency = 0.0f;
    bool paused = true;
    kit->getVolume(&volume);
    kit->getFrequency(&frequency);
    kit->getPaused(&paused);
    EXPECT_FLOAT_EQ(volume, 0.2f);
    EXPECT_EQ(frequency, 2.0f * baseFrequency);
    EXPECT_EQ(instance->GetBaseFrequency(), baseFrequency);
    EXPECT_FALSE(paused);
    instance->Stop();
}

TEST_F(SoundChannelTest, ADelayIsKeptAndReadBackWithOrWithoutTheKitChannel)
{
    SoundChannel channel = SoundChannel::Create(m_Sound, true);
    // The two numbers are the high and low halves of a 64-bit clock: 1 * 2^32 + 96000 =
    // 4295063296. Both halves must survive the buffer.
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 1, 96000);
    FMOD::Channel* kit = KitChannel();
    channel->SetFMODChannel(kit);
    unsigned hi = 0, lo = 0;
    kit->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 1u);
    EXPECT_EQ(lo, 96000u);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, 0, 5);
    // Primed with a value that neither half should have, so the read-back through the channel has
    // to write both.
    hi = lo = 7;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_END, &hi, &lo);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 5u);
    channel->Stop();
}

TEST_F(SoundChannelTest, ASeekTheKitIsNotReadyForIsRetriedEachFrameSilently)
{
    SoundChannel channel = m_Sound.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // Three failures are used up one by one: the first by SetPositionPCM itself, the next two by
    // the first two updates. The third update's attempt succeeds and clears the pending flag.
    FMOD::Testing_FailCall("Channel::setPosition", FMOD_ERR_NOTREADY, 3);
    LogCapture log;
    // The caller is told the seek worked although the kit refused it. The position is kept as
    // pending and sent again later.
    EXPECT_EQ(channel->SetPositionPCM(4800), FMOD_OK);
    EXPECT_TRUE(channel->GetParameterBuffer().positionPCMPending);
    Advance(0);
    EXPECT_TRUE(channel->GetParameterBuffer().positionPCMPending);
    Advance(0);
    EXPECT_TRUE(channel->GetParameterBuffer().positionPCMPending);
    Advance(0);
    EXPECT_FALSE(channel->GetParameterBuffer().positionPCMPending);
    unsigned position = 0;
    channel->GetFMODChannel()->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(position, 4800u);
    EXPECT_TRUE(log.Messages().empty());
    channel->Stop();
}

TEST_F(SoundChannelTest, ABufferingChannelAnswersAsNotPlayingAndStoppingItEndsItAtOnce)
{
    SoundChannel channel = SoundChannel::Create(m_Sound, false);
    SoundChannel copy = channel;
    // Both start at the opposite of the expected answer, so the channel must write them even
    // without a kit channel to ask.
    bool playing = true, isVirtual = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_EQ(channel->isVirtual(&isVirtual), FMOD_OK);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(isVirtual);
    channel->Stop();
    EXPECT_EQ(channel.GetInstance(), nullptr);
    // Copies share one instance, so stopping through one handle empties the others too.
    EXPECT_EQ(copy.GetInstance(), nullptr);
}

TEST_F(SoundChannelTest, DroppingEveryHandleStopsNothingAndTheKitsEndReportEndsTheChannel)
{
    // Must not loop, or the sound would never end. The different mode also makes it a separate
    // sound from m_Sound.
    SoundHandle once = Sounds().GetHandle(
        Resource("tone.wav"), 0, FMOD_LOOP_OFF | FMOD_3D | FMOD_SOFTWARE | FMOD_CREATESAMPLE, 0, nullptr, false);
    // Raw pointers outlive the handle in the block below. After the sound has ended they are not
    // used again.
    SoundChannelInstance* instance = nullptr;
    FMOD::Channel* kit = nullptr;
    {
        SoundChannel channel = once.CreateChannel(false);
        instance = channel.GetInstance();
        kit = channel->GetFMODChannel();
    }
    bool playing = false;
    EXPECT_EQ(kit->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    // The manager's list still holds the channel, which is what keeps it going without any handle.
    EXPECT_EQ(Sounds().GetChannelInstances().GetNext()->GetOwner(), instance);
    // A second of sound: the kit reports its end within 48 blocks.
    for (int i = 0; i < 50; ++i)
        Advance();
    EXPECT_TRUE(Sounds().GetChannelInstances().IsEmptyHead());
}

TEST_F(SoundChannelTest, TheEndReportLeavesChannelsOfOtherKindsAlone)
{
    FMOD::Channel* kit = KitChannel();
    int other = 5;
    // The first value is not the one that marks a sound channel's data. The callback must check it
    // before using the pointer, as here it leads to a plain int.
    SoundUserData foreign{12345, &other, "other"};
    kit->setUserData(&foreign);
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(reinterpret_cast<FMOD_CHANNEL*>(kit),
                                                        FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr),
              FMOD_OK);
    void* userData = nullptr;
    kit->getUserData(&userData);
    EXPECT_EQ(userData, &foreign);
    // The data lives on this test's stack, so the kit channel must let go of its address before
    // the test returns.
    kit->setUserData(nullptr);
    kit->stop();
}

TEST_F(SoundChannelTest, TheRolloffCallbackAnswersTheAttenuationStoredOnTheInstance)
{
    SoundChannel channel = m_Sound.CreateChannel(true);
    channel->SetDistanceAttenuation(0.25f);
    // The distance of 3 plays no part: the answer is the stored attenuation.
    EXPECT_EQ(AudioChannelRolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(channel->GetFMODChannel()), 3.0f), 0.25f);
    // A kit channel with no instance behind it gets 1, which means no attenuation.
    FMOD::Channel* bare = KitChannel();
    EXPECT_EQ(AudioChannelRolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(bare), 3.0f), 1.0f);
    bare->stop();
    channel->Stop();
}

TEST_F(SoundChannelTest, ACallFromAnotherThreadLogsItsSignatureAndTouchesNothing)
{
    SoundChannel channel = m_Sound.CreateChannel(true);
    SoundChannelInstance* instance = channel.GetInstance();
    instance->SetVolume(0.5f);
    instance->UpdateVolume();
    // Stored but not sent. If the other thread's UpdateVolume went through, the kit would move
    // from 0.5 to 0.1.
    instance->SetVolume(0.1f);
    LogCapture log;
    FMOD_RESULT result = FMOD_OK;
    std::thread other(
        [&]
        {
            instance->UpdateVolume();
            result = instance->setPan(0.75f);
        });
    // Joined before the checks, so the log, the result and the channel are read with no other
    // thread running.
    other.join();
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0], "Function void SoundChannelInstance::UpdateVolume() may only be called from main "
                                 "thread!");
    EXPECT_NE(result, FMOD_OK);
    float volume = 0.0f, pan = 1.0f;
    instance->GetFMODChannel()->getVolume(&volume);
    instance->GetFMODChannel()->getPan(&pan);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(pan, 0.0f);
    // The refused setter did not reach the buffer either, so no later handover can bring the pan
    // back.
    EXPECT_EQ(instance->GetParameterBuffer().pan, 0.0f);
    channel->Stop();
}

TEST_F(SoundChannelTest, ASpatializeChangeReachesTheKitOnlyWhenTheCountChanges)
{
    SoundChannel buffering = SoundChannel::Create(m_Sound, true);
    // Buffering: only stored.
    buffering->ApplySpatializeChange(2);
    buffering->Stop();
    SoundChannel channel = m_Sound.CreateChannel(true);
    // A probe: a change that reaches the kit asks for the cone orientation, fails and is logged.
    // The number of messages therefore shows whether the kit was touched.
    FMOD::Testing_FailCall("Channel::get3DConeOrientation", FMOD_ERR_INTERNAL, 5);
    LogCapture log;
    // A new channel starts at a count of 0, so 0 is no change and nothing is sent. The 1 after it
    // differs and is sent once.
    channel->ApplySpatializeChange(0);
    EXPECT_TRUE(log.Messages().empty());
    channel->ApplySpatializeChange(1);
    EXPECT_EQ(log.Messages().size(), 1u);
    channel->Stop();
}
