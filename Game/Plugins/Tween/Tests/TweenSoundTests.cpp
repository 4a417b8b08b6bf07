// The sound families on live objects, over stand-in audio sources (the audio module is not part
// of these tests; each source's volume, pitch, clip and one-shots are kept here): a sound tween
// ends exactly at its end volume and pitch, one without a source never runs, a play-clip run lasts
// its clip's time at the pitch and plays it once, a sound return sets the state at once, and the
// follow step leaves the documented share of the difference.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"

using OrvixEngine::AudioClip;
using OrvixEngine::AudioSource;
// Runs the sound launchers and the follow step against audio calls that are kept in memory. SetUp
// registers a small function for each audio call, and these read and write s_Sources, a map from a
// source to its volume, pitch, clip and one-shots. A test makes a source with NewSource, hands it
// over in a launch table, lets frames run and then compares the map with the expected state. SetUp
// empties the map, so no source's state carries over from one test to the next.
typedef OrvixEngine::GameObject Thing;

namespace
{
// Its address is the non-null native pointer given to the sources and clips made below. The byte
// itself is not read or written in these tests, so all of them can share it.
char g_NativeStandIn;

struct SourceState
{
    float volume = 1.0f;
    float pitch = 1.0f;
    AudioClip* clip = nullptr;
    std::vector<AudioClip*> oneShots;
};
// The functions below use operator[], which adds an entry when the source is unknown. A source not
// made by NewSource would therefore read as volume 1 and pitch 1 with no clip, instead of failing.
std::map<const AudioSource*, SourceState> s_Sources;

float GetVolume(AudioSource* source)
{
    return s_Sources[source].volume;
}
void SetVolume(AudioSource* source, float value)
{
    s_Sources[source].volume = value;
}
float GetPitch(AudioSource* source)
{
    return s_Sources[source].pitch;
}
void SetPitch(AudioSource* source, float value)
{
    s_Sources[source].pitch = value;
}
AudioClip* GetClip(AudioSource* source)
{
    return s_Sources[source].clip;
}
void SetClip(AudioSource* source, AudioClip* clip)
{
    s_Sources[source].clip = clip;
}
// Records the clip and ignores the volume argument, so the tests can count plays but not how loud
// they were asked to be.
void OneShot(AudioSource* source, AudioClip* clip, float)
{
    s_Sources[source].oneShots.push_back(clip);
}
bool NotAmbisonic(AudioClip*)
{
    return false;
}
// Every clip is 3 seconds long; the expected duration of the play-clip run is worked out from
// this.
float ThreeSeconds(AudioClip*)
{
    return 3.0f;
}

class TweenSoundTest : public TweenWorld
{
protected:
    void SetUp() override
    {
        TweenWorld::SetUp();
        s_Sources.clear();
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"OrvixEngine.AudioSource::get_volume", reinterpret_cast<const void*>(&GetVolume)},
            {"OrvixEngine.AudioSource::set_volume", reinterpret_cast<const void*>(&SetVolume)},
            {"OrvixEngine.AudioSource::get_pitch", reinterpret_cast<const void*>(&GetPitch)},
            {"OrvixEngine.AudioSource::set_pitch", reinterpret_cast<const void*>(&SetPitch)},
            {"OrvixEngine.AudioSource::get_clip", reinterpret_cast<const void*>(&GetClip)},
            {"OrvixEngine.AudioSource::set_clip", reinterpret_cast<const void*>(&SetClip)},
            {"OrvixEngine.AudioSource::PlayOneShotHelper", reinterpret_cast<const void*>(&OneShot)},
            {"OrvixEngine.AudioClip::get_ambisonic", reinterpret_cast<const void*>(&NotAmbisonic)},
            {"OrvixEngine.AudioClip::get_length", reinterpret_cast<const void*>(&ThreeSeconds)},
        };
        for (const auto& call : calls)
            RegisterInternalCall(call.name, call.function);
    }

    // A live source the tables name under "soundsource".
    static AudioSource* NewSource(float volume = 1.0f, float pitch = 1.0f)
    {
        // The object is allocated directly from its managed class, so its native pointer has to be
        // filled in by hand before the engine code sees it.
        auto* source = static_cast<AudioSource*>(KestromAllocateObject(AudioSource::ManagedClass()));
        source->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
        s_Sources[source] = SourceState{volume, pitch, nullptr, {}};
        return source;
    }
    static AudioClip* NewClip()
    {
        auto* clip = static_cast<AudioClip*>(KestromAllocateObject(AudioClip::ManagedClass()));
        clip->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
        return clip;
    }
};

// The share of the difference left after one smoothing step that starts at rest, for a frame of
// 1/30 s. The fraction is the usual rational approximation of the damped spring's exponential
// decay. For a smoothing time of 0.1, x is 0.667 and the result is 1.667 / 1.950, about 0.855.
float Remaining(float smoothTime)
{
    const float x = 2.0f * (1.0f / 30.0f) / smoothTime;
    return (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

TEST_F(TweenSoundTest, ASoundTweenEndsExactlyAtItsVolumeAndPitch)
{
    Thing* thing = NewObject("Speaker");
    AudioSource* source = NewSource(1.0f, 1.0f);
    TweenEngine::StartSoundToEnd(thing, Table({{"soundsource", source},
                                               {"loudness", Boxed(0.2f)},
                                               {"pitchfactor", Boxed(2.0f)},
                                               {"duration", Boxed(0.5f)}}));
    // The component is looked up after a frame has run, so that the launch has been taken up and
    // its fields are filled.
    RunFrame();
    TweenEngine* tween = TweenOn(thing);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->curve, 21) << "the sound launchers' curve";
    EXPECT_EQ(tween->soundSource, source);
    // At 1/30 s a frame, 0.5 s takes about 15 frames, so 30 go well past the end. The comparisons
    // are exact on purpose: the end values must be set as given, not just approached by the curve.
    RunFrames(30);
    EXPECT_EQ(s_Sources[source].volume, 0.2f);
    EXPECT_EQ(s_Sources[source].pitch, 2.0f);
}

TEST_F(TweenSoundTest, ASoundTweenWithoutASourceIsRetiredBeforeItRuns)
{
    Thing* thing = NewObject("Silent");
    TweenEngine::StartSoundToEndFromValues(thing, 0.5f, 1.0f, 1.0f);
    RunFrame();
    EXPECT_EQ(CountLogged("a sound tween needs an AudioSource"), 1);
    TweenEngine* tween = TweenOn(thing);
    // Two outcomes are accepted after the first frame: the component is already gone, or it is
    // still attached but stopped and without a step to apply. After three more frames it has to be
    // gone.
    if (tween != nullptr)
    {
        EXPECT_FALSE(tween->running);
        EXPECT_EQ(tween->applyStep, nullptr);
    }
    RunFrames(3);
    EXPECT_EQ(TweenOn(thing), nullptr) << "the retired component is gone";
    EXPECT_EQ(CountLogged("a sound tween needs an AudioSource"), 1) << "logged once";
}

TEST_F(TweenSoundTest, APlayClipRunLastsTheClipAtThePitchAndPlaysItOnce)
{
    Thing* thing = NewObject("Player");
    AudioSource* source = NewSource();
    AudioClip* clip = NewClip();
    TweenEngine::StartPlayClip(
        thing,
        Table({{"soundsource", source}, {"soundclip", clip}, {"pitchfactor", Boxed(2.0f)}, {"loudness", Boxed(0.5f)}}));
    RunFrame();
    TweenEngine* tween = TweenOn(thing);
    ASSERT_NE(tween, nullptr);
    // The table gives no duration. The clip's 3 s are divided by the pitch of 2, because at double
    // pitch it plays in half the time.
    EXPECT_FLOAT_EQ(tween->duration, 1.5f) << "3 s at pitch 2";
    EXPECT_EQ(tween->variant, nullptr) << "no variant is written";
    EXPECT_EQ(s_Sources[source].clip, clip);
    EXPECT_EQ(s_Sources[source].volume, 0.5f);
    ASSERT_EQ(s_Sources[source].oneShots.size(), 1u);
    EXPECT_EQ(s_Sources[source].oneShots[0], clip);
    // Ten more frames are about a third of a second, well inside the 1.5 s run, so this checks the
    // steps while the tween is still going.
    RunFrames(10);
    EXPECT_EQ(s_Sources[source].oneShots.size(), 1u) << "the steps play nothing";
}

TEST_F(TweenSoundTest, ASoundReturnSetsTheStateAtOnceAndTweensBack)
{
    Thing* thing = NewObject("Returner");
    AudioSource* source = NewSource(0.8f, 1.5f);
    TweenEngine::StartSoundReturn(thing, Table({{"soundsource", source}, {"loudness", Boxed(0.0f)}}));
    // No frame has run since the launch, so the silence comes from the launcher itself and not
    // from a tween step.
    EXPECT_EQ(s_Sources[source].volume, 0.0f) << "silenced at once";
    EXPECT_EQ(s_Sources[source].pitch, 1.5f) << "the pitch stays";
    // The volume of 0.8 read at the launch is the tween's end. The pitch was not in the table, so
    // it is 1.5 at both ends and must come through unchanged.
    RunFrames(40);
    EXPECT_EQ(s_Sources[source].volume, 0.8f);
    EXPECT_EQ(s_Sources[source].pitch, 1.5f);
    Thing* bare = NewObject("NoSource");
    TweenEngine::StartSoundReturnFromValues(bare, 0.0f, 1.0f, 1.0f);
    // The error is counted without running a frame, as the launcher reports it during the call.
    EXPECT_EQ(CountLogged("a sound return needs an AudioSource"), 1);
    EXPECT_EQ(TweenOn(bare), nullptr) << "nothing launched";
}

TEST_F(TweenSoundTest, FollowSoundMovesOneSmoothingStepOrSaysThereIsNoSource)
{
    Thing* thing = NewObject("Follower");
    AudioSource* source = NewSource(1.0f, 1.0f);
    // A frame runs first so that there is a frame time to step by; a step over 0 seconds would
    // leave the volume at 1.
    RunFrame();
    TweenEngine::FollowSound(thing,
                             Table({{"soundsource", source}, {"loudness", Boxed(0.0f)}, {"duration", Boxed(2.0f)}}));
    // The duration of 2 scales the default smoothing time of 0.05 to 0.1. Going from 1 to 0, the
    // volume is itself the share that remains, about 0.855.
    EXPECT_NEAR(s_Sources[source].volume, Remaining(2.0f * 0.05f), 1e-5);
    EXPECT_EQ(s_Sources[source].pitch, 1.0f) << "no pitchfactor: the pitch stays";
    TweenEngine::FollowSound(NewObject("Mute"), 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(CountLogged("following a sound needs an AudioSource"), 1);
}

TEST_F(TweenSoundTest, ASourceOfAnotherClassIsAnInvalidCast)
{
    // A game object is passed where a source is expected. It must raise, and not be treated like a
    // table without a source, which just logs.
    Thing* thing = NewObject("Wrong");
    EXPECT_EQ(CatchRaised(
                  [&] {
                      TweenEngine::FollowSound(thing, Table({{"soundsource", thing}}));
                  })
                  .className,
              "InvalidCastException");
}
} // namespace
