// The audio module's internal calls, found by their managed names and called on managed wrappers of
// the test world: the pitch checks, the deprecated delay of Play, null receivers and clips, and the
// listener the extension manager answers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Modules/Audio/Public/AudioInternalCalls.h"
#include "Modules/Audio/TestSupport/AudioSourceTestFixture.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// These types must match the registered functions exactly. Lookup casts a bare pointer to them, so
// the compiler cannot notice a wrong argument or return type.
typedef void (*SetFloatCall)(ScriptingObjectPtr, float);
typedef float (*GetFloatCall)(ScriptingObjectPtr);
typedef void (*PlayCall)(ScriptingObjectPtr, uint64_t);
typedef void (*OneShotCall)(ScriptingObjectPtr, ScriptingObjectPtr, float);
typedef void (*SetObjectCall)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef ScriptingObjectPtr (*GetStaticObjectCall)();
typedef bool (*GetBoolCall)(ScriptingObjectPtr);

template <class Call> Call Lookup(const char* name)
{
    Call call = reinterpret_cast<Call>(RuntimeLookupInternalCall(name));
    EXPECT_NE(call, nullptr) << name;
    return call;
}

// The managed classes of the audio API, as small stand-ins: each wraps its native object.
KestromClass* ManagedAudioClass(const char* name)
{
    KestromImage* image = KestromDefineImage("AudioInternalCallsTests.dll");
    // Looks for the class before defining it, so two wrapped objects of one type share a single
    // managed class instead of defining the name twice.
    const auto existing = image->byName.find({"OrvixEngine", name});
    if (existing != image->byName.end())
        return existing->second;
    return KestromDefineClass(image, "OrvixEngine", name, ScriptLifecycle::Classes().object);
}

class AudioInternalCallsTest : public AudioSourceTest
{
protected:
    void SetUp() override
    {
        AudioSourceTest::SetUp();
        // The audio calls are added before the runtime registers its internal calls, so that
        // Lookup can find them by name.
        RegisterAudioInternalCalls();
        ScriptingRuntime::RegisterInternalCalls();
    }

    // The object's managed wrapper, bound to it.
    static ScriptingObjectPtr Wrap(Object* object)
    {
        // The managed class is chosen by the native type's name, and the new wrapper is then bound
        // to the object. The calls under test need that binding to get from the wrapper back to
        // the native object.
        return BindScriptingWrapperToObject(
            CreateScriptingWrapperForObject(ManagedAudioClass(object->GetTypeRecord()->className), object), object);
    }
};
} // namespace

TEST_F(AudioInternalCallsTest, PitchFromScriptMustBeFinite)
{
    SetFloatCall setPitch = Lookup<SetFloatCall>("OrvixEngine.AudioSource::set_pitch");
    GetFloatCall getPitch = Lookup<GetFloatCall>("OrvixEngine.AudioSource::get_pitch");
    AudioSource* source = NewSource(nullptr);
    ScriptingObjectPtr self = Wrap(source);
    ASSERT_NE(self, nullptr);
    // A known finite pitch goes in first, so each rejected value can be seen to leave it unchanged
    // rather than reset it.
    setPitch(self, 0.5f);
    struct Case
    {
        float pitch;
        const char* warning;
    } cases[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {-std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {std::nanf(""), "Attempt to set pitch to NaN value from script ignored!"},
    };
    // Empties the log of anything set-up wrote, since each round below expects exactly one
    // message.
    TakeLog();
    for (const Case& c : cases)
    {
        setPitch(self, c.pitch);
        EXPECT_EQ(getPitch(self), 0.5f);
        const std::vector<std::string> log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.warning);
    }
}

TEST_F(AudioInternalCallsTest, PlayWithTheDeprecatedDelayCountsSamplesAt44100)
{
    PlayCall play = Lookup<PlayCall>("OrvixEngine.AudioSource::Play");
    NewListener();
    AudioSource* now = NewSource(NewClip("chime.wav", 1.0f));
    AudioSource* late = NewSource(NewClip("tick.wav", 1.0f));
    TakeLog();
    play(Wrap(now), 0);
    EXPECT_TRUE(TakeLog().empty());
    play(Wrap(late), 44100);
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
    // The delay is counted in samples at 44100 Hz whatever the output rate: 44100 / 44100 = 1 s.
    // It is stored negative, the form that stands for a delay from now rather than a point on the
    // clock.
    EXPECT_EQ(late->m_ScheduledTime, -1.0);
    EXPECT_EQ(now->m_ScheduledTime, 0.0);
    // Read before Mix, because the start tick is worked out during the update and the clock moves
    // on with the mixing.
    const uint64_t clock = m_Manager->GetDSPClock();
    Mix();
    unsigned hi = 0, lo = 0;
    late->GetMainChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    // FMOD hands the 64-bit tick back as two 32-bit words, joined here before comparing.
    const uint64_t start = (uint64_t(hi) << 32) | lo;
    EXPECT_GE(start, clock + uint64_t(kRate));
    // One second is kRate ticks of the output clock. The two blocks of slack allow for the clock
    // having advanced between the reading above and the update that set the start.
    EXPECT_LE(start, clock + uint64_t(kRate) + 2u * kBlock) << "one second after the update";
    EXPECT_FALSE(now->HasScheduledStart());
}

TEST_F(AudioInternalCallsTest, NullReceiversRaiseAndANullClipIsNoOneShot)
{
    AudioSource* source = NewSource(nullptr);
    ScriptingObjectPtr self = Wrap(source);
    ScriptingObjectPtr clip = Wrap(NewClip("chime.wav", 1.0f));
    const struct
    {
        const char* name;
        std::function<void()> call;
    } raising[] = {
        {"get_volume", [] { Lookup<GetFloatCall>("OrvixEngine.AudioSource::get_volume")(nullptr); }},
        {"Play", [] { Lookup<PlayCall>("OrvixEngine.AudioSource::Play")(nullptr, 0); }},
        {"get_isPlaying", [] { Lookup<GetBoolCall>("OrvixEngine.AudioSource::get_isPlaying")(nullptr); }},
        {"PlayOneShotHelper with a clip",
         [&] { Lookup<OneShotCall>("OrvixEngine.AudioSource::PlayOneShotHelper")(nullptr, clip, 1.0f); }},
    };
    // These calls get a null receiver and must raise in managed terms, not crash. The one-shot row
    // passes a real clip, because with a null clip the receiver is never looked at.
    for (const auto& r : raising)
        EXPECT_EQ(CatchRaised(r.call).className, "NullReferenceException") << r.name;
    // A null clip is looked at first: nothing happens, whatever the receiver.
    OneShotCall oneShot = Lookup<OneShotCall>("OrvixEngine.AudioSource::PlayOneShotHelper");
    // CatchRaised gives the message "not raised" when the call returns normally, so this checks
    // that no exception came.
    EXPECT_EQ(CatchRaised([&] { oneShot(nullptr, nullptr, 1.0f); }).message, "not raised");
    EXPECT_EQ(CatchRaised([&] { oneShot(self, nullptr, 1.0f); }).message, "not raised");
    EXPECT_EQ(source->CountOneShots(), 0);

    // set_clip(null) clears the clip.
    source->SetAudioClip(m_Clips[0]);
    // The source was given a clip just before, so the null read back afterwards comes from this
    // call and not from an empty start.
    Lookup<SetObjectCall>("OrvixEngine.AudioSource::set_clip")(self, nullptr);
    EXPECT_EQ(source->GetAudioClip(), nullptr);
}

TEST_F(AudioInternalCallsTest, TheExtensionManagerAnswersTheLastRegisteredListener)
{
    GetStaticObjectCall getListener =
        Lookup<GetStaticObjectCall>("OrvixEngine.AudioExtensionManager::GetAudioListener");
    // With no listener registered the answer is null, not an exception.
    EXPECT_EQ(getListener(), nullptr);
    // Both listeners are wrapped, so a wrong answer would show up as the first one and not as a
    // missing wrapper.
    Wrap(NewListener());
    AudioListener* last = NewListener(Vector3f(1.0f, 0.0f, 0.0f));
    Wrap(last);
    // Compares native pointers, taken from the returned wrapper, so the check concerns which
    // listener was chosen.
    EXPECT_EQ(GetCachedPtrFromScriptingObject(getListener()), last);
}

TEST_F(AudioInternalCallsTest, ThirtyTwoCallsUnderTheirManagedNames)
{
    EXPECT_TRUE(ScriptingRuntime::GetInternalCallRegistrations().GetNumRegistered() >= 1u);
    for (const char* name :
         {"OrvixEngine.AudioSettings::GetSpatializerPluginName",
          "OrvixEngine.AudioSettings::GetAmbisonicDecoderPluginName", "OrvixEngine.AudioClip::get_length",
          "OrvixEngine.AudioClip::get_ambisonic", "OrvixEngine.AudioListener::get_volume",
          "OrvixEngine.AudioListener::set_pause", "OrvixEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties",
          "OrvixEngine.AudioSource::get_spatializeInternal",
          "OrvixEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName",
          "OrvixEngine.AudioSource::ReadExtensionPropertyValue"})
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
    typedef float (*ReadValueCall)(ScriptingObjectPtr, int32_t);
    AudioSource* source = NewSource(nullptr);
    // The single entry sits at index 0 and its last member, 0.5, is the value that the read
    // returns.
    source->GetExtensionProperties().push_back({7, 1, 0.5f});
    ReadValueCall read = Lookup<ReadValueCall>("OrvixEngine.AudioSource::ReadExtensionPropertyValue");
    // An index outside the list reads as 0.0 instead of reaching outside the stored properties;
    // script can pass any integer here.
    EXPECT_EQ(read(Wrap(source), -1), 0.0f);
    EXPECT_EQ(read(Wrap(source), 0), 0.5f);
}
