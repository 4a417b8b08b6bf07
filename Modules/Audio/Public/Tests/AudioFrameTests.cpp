// The audio frame: pause accounting on the DSP clock, scheduled start ticks, the listener volume,
// distance attenuation, and the module interface with its player-loop steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/Tests/AudioSoundTestFixture.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
class AudioFrameTest : public AudioSoundTest
{
};

// Starts at -1, a value no test expects, so a getVolume that fails and writes nothing cannot pass
// as a real volume.
float Volume(FMOD::ChannelGroup* group)
{
    float volume = -1.0f;
    group->getVolume(&volume);
    return volume;
}
} // namespace

// The two pauses share one start tick, and the time is added to the total only when the last of
// them is lifted. Scheduled starts then use that total to skip the paused stretch.
TEST_F(AudioFrameTest, PauseTimeOnTheDSPClockIsCountedOnceAndLeftOutOfScheduledStarts)
{
    AudioManager* manager = StartAudio();
    Advance(10);
    const uint64_t pausedAt = manager->GetDSPClock();
    manager->SetListenerPause(true);
    EXPECT_EQ(manager->GetPauseStartDSPClock(), pausedAt);
    Advance(47);
    // Asking again, or asking for the other pause too, does not move the start.
    manager->SetListenerPause(true);
    manager->SetApplicationPause(true);
    EXPECT_EQ(manager->GetPauseStartDSPClock(), pausedAt);
    manager->SetApplicationPause(false);
    // The application pause has ended but the listener pause still holds, so the stretch is not
    // over and nothing is counted yet.
    EXPECT_EQ(manager->GetPausedDSPTicks(), 0u);
    manager->SetListenerPause(false);
    const uint64_t resumedAt = manager->GetDSPClock();
    EXPECT_EQ(manager->GetPausedDSPTicks(), resumedAt - pausedAt);
    EXPECT_EQ(manager->GetPauseStartDSPClock(), 0u);
    EXPECT_EQ(manager->GetPausedDSPTicks(), 47u * kBlock);

    const uint64_t paused = manager->GetPausedDSPTicks();
    // A positive time is a point on the clock that leaves pauses out: 2.0 s x 48000 = 96000 ticks,
    // with the paused ticks added back to reach the raw clock.
    EXPECT_EQ(manager->GetScheduledStartTick(2.0, resumedAt), 96000u + paused);
    // A negative time is a delay from now: 0.5 s x 48000 = 24000 ticks after the given clock.
    // Earlier pauses do not matter to it and are not added.
    EXPECT_EQ(manager->GetScheduledStartTick(-0.5, resumedAt), resumedAt + 24000u);
    // Zero means no schedule and stays 0, whatever the clock says.
    EXPECT_EQ(manager->GetScheduledStartTick(0.0, resumedAt), 0u);
    // A start from script beyond what the clock can count is its last tick, not a wrapped one.
    for (double start : {1e30, -1e30, std::nan(""), 3.9e14})
        EXPECT_EQ(manager->GetScheduledStartTick(start, resumedAt), UINT64_MAX) << start;
}

TEST_F(AudioFrameTest, WhichPauseASourceObeys)
{
    AudioManager* manager = StartAudio();
    manager->SetListenerPause(true);
    // The argument is true for a source that ignores the listener pause. Such a source still obeys
    // the application pause, as the last check shows.
    EXPECT_TRUE(manager->IsPausedFor(false));
    EXPECT_FALSE(manager->IsPausedFor(true));
    manager->SetApplicationPause(true);
    EXPECT_TRUE(manager->IsPausedFor(true));
}

TEST_F(AudioFrameTest, TheListenerVolumeNeedsASystemAndGoesToBothUseVolGroups)
{
    // Built by hand so that the volume can be set before AwakeAfterLoad has created the sound
    // system. That first call is dropped rather than remembered: the volume still reads 1.0.
    m_Manager = static_cast<AudioManager*>(Object::Produce(
        AudioManager::GetClassTypeRecord(), AudioManager::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
    SetManagerInTable(kAudioManagerSlot, m_Manager);
    m_Manager->SetListenerVolume(0.5f);
    EXPECT_EQ(m_Manager->GetListenerVolume(), 1.0f);
    m_Manager->AwakeAfterLoad(0);
    m_Manager->SetListenerVolume(0.25f);
    EXPECT_EQ(m_Manager->GetListenerVolume(), 0.25f);
    EXPECT_EQ(Volume(m_Manager->GetChannelGroup_FX_UseVolume()), 0.25f);
    EXPECT_EQ(Volume(m_Manager->GetChannelGroup_NoFX_UseVolume()), 0.25f);
    // The group that ignores the listener volume must stay at 1.0, or its sounds would be turned
    // down as well.
    EXPECT_EQ(Volume(m_Manager->GetChannelGroup_FX_IgnoreVolume()), 1.0f);
}

TEST_F(AudioFrameTest, DistanceAttenuationByRolloffMode)
{
    AudioManager* manager = StartAudio();
    // A straight line from 1 at distance 0 to 0 at the maximum.
    AnimationCurve falling;
    AnimationCurve::Keyframe start(0.0f, 1.0f), end(1.0f, 0.0f);
    // Slopes of -1 match the line between the keys, so the curve between them is straight. With
    // flat slopes it would ease in and out and give about 0.84 at a quarter instead of 0.75.
    start.inSlope = start.outSlope = end.inSlope = end.outSlope = -1.0f;
    falling.AddKey(start);
    falling.AddKey(end);
    struct Case
    {
        const char* name;
        float rolloffScale;
        int32_t mode;
        float minDistance, maxDistance, distance;
        const AnimationCurve* curve;
        float expected;
    } cases[] = {
        {"logarithmic inside the minimum", 1.0f, 0, 2.0f, 10.0f, 1.0f, nullptr, 1.0f},
        {"logarithmic at 0", 1.0f, 0, 1.0f, 10.0f, 0.0f, nullptr, 1.0f},
        {"logarithmic at 4", 1.0f, 0, 1.0f, 10.0f, 4.0f, nullptr, 0.25f},
        {"logarithmic scale 2", 2.0f, 0, 1.0f, 10.0f, 3.0f, nullptr, 0.2f},
        {"linear halfway", 1.0f, 1, 0.0f, 10.0f, 5.0f, nullptr, 0.5f},
        {"linear beyond the maximum", 1.0f, 1, 1.0f, 10.0f, 20.0f, nullptr, 0.0f},
        {"linear with min equal to max", 1.0f, 1, 5.0f, 5.0f, 2.0f, nullptr, 1.0f},
        {"custom with max 0", 1.0f, 2, 1.0f, 0.0f, 3.0f, &falling, 1.0f},
        {"custom at a quarter", 1.0f, 2, 1.0f, 8.0f, 2.0f, &falling, 0.75f},
        {"unknown mode", 1.0f, 5, 1.0f, 8.0f, 20.0f, nullptr, 1.0f},
    };
    for (const Case& c : cases)
    {
        // Set in each round because one manager serves all rows, and the row with scale 2 would
        // otherwise leak into those after it.
        manager->SetRolloffScale(c.rolloffScale);
        // The logarithmic rows fit 1 / (1 + scale x (distance - min)): 1 / (1 + 3) = 0.25 at 4,
        // and 1 / (1 + 2 x 2) = 0.2 with scale 2 at 3. Linear gives (10 - 5) / (10 - 0) = 0.5. The
        // custom curve is read at distance / max, 2 / 8 = 0.25. An empty range, a maximum of 0 and
        // an unknown mode give 1, so no row divides by zero.
        EXPECT_FLOAT_EQ(manager->GetDistanceAttenuation(c.mode, c.minDistance, c.maxDistance, c.curve, c.distance),
                        c.expected)
            << c.name;
    }
}

TEST_F(AudioFrameTest, TheModuleIsPublishedWhileInitialisedAndForwardsToTheManager)
{
    EXPECT_EQ(ModuleSlot<IAudio>::Get(), nullptr);
    InitializeAudioModuleInterface();
    IAudio* audio = ModuleSlot<IAudio>::Get();
    ASSERT_NE(audio, nullptr);
    // With no manager the interface still answers: audio counts as disabled and the clock as 0.
    // The same pointer reports real values once StartAudio has run, so it must not cache the
    // manager's absence.
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetDSPClock(), 0u);
    AudioManager* manager = StartAudio();
    EXPECT_FALSE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetOutputSampleRate(), 48000u);
    EXPECT_EQ(audio->GetDSPBufferSize(), 1024u);
    audio->SetApplicationPause(true);
    EXPECT_TRUE(manager->GetApplicationPause());
    audio->SetListenerPause(true);
    EXPECT_TRUE(manager->GetListenerPause());
    Advance(2);
    audio->Update();
    EXPECT_EQ(audio->GetDSPClock(), manager->GetDSPClock());
    CleanupAudioModuleInterface();
    EXPECT_EQ(ModuleSlot<IAudio>::Get(), nullptr);
}

TEST_F(AudioFrameTest, StreamURLsAreTypedByTheirExtension)
{
    // Type and streamability are separate answers. MPEG files have a known type but are not
    // streamable, and the upper-case OGG shows that case is ignored. An unknown or absent
    // extension gives type 0.
    struct Case
    {
        const char* url;
        int32_t type;
        bool streamable;
    } cases[] = {
        {"http://example.test/a.OGG", FMOD_SOUND_TYPE_OGGVORBIS, true},
        {"a.mp3", FMOD_SOUND_TYPE_MPEG, false},
        {"a.mp2", FMOD_SOUND_TYPE_MPEG, false},
        {"a.wav", FMOD_SOUND_TYPE_WAV, true},
        {"song.xm", FMOD_SOUND_TYPE_XM, true},
        {"song.it", FMOD_SOUND_TYPE_IT, true},
        {"song.s3m", FMOD_SOUND_TYPE_S3M, true},
        {"song.mod", FMOD_SOUND_TYPE_MOD, true},
        {"noextension", 0, false},
        {"a.flac", 0, false},
    };
    AudioModule module;
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetAudioTypeFromURL(c.url), c.type) << c.url;
        EXPECT_EQ(module.IsStreamableURL(c.url), c.streamable) << c.url;
    }
    LogCapture log;
    // The two calls fail at different steps: the first has no extension to take a type from, while
    // the second gets its type and is then turned down as a tracker.
    EXPECT_EQ(module.CreateClipFromStream(nullptr, "http://example.test/clip", true, 0), nullptr);
    EXPECT_EQ(module.CreateClipFromStream(nullptr, "song.xm", true, 0), nullptr);
    ASSERT_GE(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0], "Unable to determine the audio type from the URL (http://example.test/clip) . Please "
                                 "specify the type.");
    EXPECT_EQ(log.Messages()[1], "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                                 "downloaded before they can play.");
}

// Uses no fixture, so no audio manager is made and the loop steps have to cope without one.
TEST(AudioModuleRegistration, FillsTheThreeLoopStepsAndPublishesTheModuleWhileStarted)
{
    const EngineModule modules[] = {{"Audio", &RegisterAudioModule}};
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepAudioFixedUpdate), &PlayerLoopAudioFixedUpdate);
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepAudioUpdate), &PlayerLoopAudioUpdate);
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepAudioLateUpdate), &PlayerLoopAudioMediaFrame);
    ASSERT_EQ(host.StartupSteps().size(), 1u);
    // The test runs the recorded startup step itself, and the interface is expected in its slot
    // after that.
    host.StartupSteps()[0]();
    ASSERT_NE(ModuleSlot<IAudio>::Get(), nullptr);
    // Without an audio manager the steps run and change nothing.
    PlayerLoopAudioFixedUpdate();
    PlayerLoopAudioUpdate();
    PlayerLoopAudioMediaFrame();
    EXPECT_TRUE(ModuleSlot<IAudio>::Get()->IsAudioDisabled());
    host.ShutdownSteps()[0]();
    EXPECT_EQ(ModuleSlot<IAudio>::Get(), nullptr);
    host.Remove();
    // Removing the host empties the loop slots again, so the player loop is not left calling into
    // a module that is gone.
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepAudioUpdate), nullptr);
}
