// What a source's channels hear: the listener relation, curves over distance, the reverb send,
// doppler, spread, and the groups and filters the channels play through.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "Modules/Audio/TestSupport/AudioSourceTestFixture.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/Messages/MessageData.h"

namespace
{
// Helpers for reading the kit's group tree by name and parent, and for flattening a curve. The
// tests below set up a source, refresh or play it, then compare either its parameter cache or the
// state of the kit's own objects.
class AudioSourceSpatialTest : public AudioSourceTest
{
protected:
    static std::string GroupName(FMOD::ChannelGroup* group)
    {
        // Zeroed so that a null group reads as an empty name: the comparison then fails with a
        // readable message instead of crashing.
        char name[64] = {};
        if (group != nullptr)
            group->getName(name, int(sizeof(name)));
        return name;
    }

    static FMOD::ChannelGroup* ParentOf(FMOD::ChannelGroup* group)
    {
        // The group itself must not be null. The result stays null if the kit gives no parent.
        FMOD::ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        return parent;
    }

    static void SetSingleKey(AnimationCurve& curve, float value)
    {
        // Assign takes a begin and end pointer, so one key is passed as a range of length one. A
        // curve with one key has the same value at every distance, which lets a test predict the
        // result without working out the distance.
        AnimationCurve::Keyframe key(0.0f, value);
        curve.Assign(&key, &key + 1);
    }
};
} // namespace

TEST_F(AudioSourceSpatialTest, WithoutAListenerEveryCurveIsReadAtTheSource)
{
    // The source is 40 units out on purpose: if its distance from the origin were used, the
    // distance check and the blend curve, which rises from 0.25, would both give other values.
    AudioSource* source = NewSource(nullptr, Vector3f(40.0f, 3.0f, 0.0f));
    source->SetDefaultValues();
    AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 0.25f), AnimationCurve::Keyframe(1.0f, 1.0f)};
    source->GetPanLevelCurve().Assign(keys, keys + 2);
    source->UpdateParameterCache();
    // Refreshed twice because the first refresh after construction runs with a doppler level of 0
    // and would give a pitch of 1 in any case. The second shows that the missing listener alone
    // keeps it at 1.
    source->UpdateParameterCache();
    const AudioSource::ParameterCache& cache = source->GetParameterCache();
    EXPECT_EQ(cache.distance, 0.0f);
    EXPECT_EQ(cache.dopplerPitch, 1.0f);
    // With no listener there is no direction to work out, so the cache holds the unit forward axis
    // and not a zero vector.
    EXPECT_EQ(cache.listenerToSource, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(cache.spatialBlendLevel, 0.25f);
}

TEST_F(AudioSourceSpatialTest, CustomRolloffIsTheCurveAtTheNormalisedDistance)
{
    NewListener();
    // No maximum distance is set, so the test rests on the source's default range of 500 units:
    // 250 / 500 = 0.5 is where the curve is read.
    AudioSource* source = NewSource(nullptr, Vector3f(250.0f, 0.0f, 0.0f));
    source->CheckConsistency();
    source->SetRolloffMode(AudioSource::kRolloffCustom);
    source->UpdateParameterCache();
    const AudioSource::ParameterCache& cache = source->GetParameterCache();
    EXPECT_FLOAT_EQ(cache.distance, 250.0f);
    // The default curve from (0, 1) to (1, 0) with flat ends passes 0.5 halfway.
    EXPECT_FLOAT_EQ(cache.distanceAttenuation, source->GetCustomRolloffCurve().Evaluate(0.5f));
    // The check above would pass with any curve in place. The literal also pins the default curve.
    EXPECT_FLOAT_EQ(cache.distanceAttenuation, 0.5f);
}

TEST_F(AudioSourceSpatialTest, TheReverbSendAndTheSpreadByTheirCurves)
{
    NewListener();
    // The curve values go in, the cached values come out. Spread is clamped to 0..1 and scaled by
    // 360: 0.25 gives 90, 2 gives 360, -1 gives 0. The send is logarithmic up to a mix of 1 and
    // linear above it, so 1.1 gives (1.1 - 1) * 10000 = 1000. A mix of 0 and a bypassed source
    // both give the floor of -10000.
    struct Case
    {
        const char* name;
        float reverbMix;
        bool bypass;
        float spread;
        int32_t room;
        float degrees;
    } cases[] = {
        // 2000 log10(0.5) = -602.06, truncated.
        {"half", 0.5f, false, 0.25f, -602, 90.0f},
        {"above one", 1.1f, false, 2.0f, 1000, 360.0f},
        {"none", 0.0f, false, -1.0f, -10000, 0.0f},
        {"bypassed", 1.0f, true, 0.5f, -10000, 180.0f},
    };
    for (const Case& c : cases)
    {
        AudioSource* source = NewSource(nullptr, Vector3f(5.0f, 0.0f, 0.0f));
        SetSingleKey(source->GetReverbZoneMixCurve(), c.reverbMix);
        SetSingleKey(source->GetSpreadCurve(), c.spread);
        source->SetBypassReverbZones(c.bypass);
        // The curves and the bypass flag must be set before this refresh, since the checks read
        // what it stored in the cache.
        source->UpdateParameterCache();
        EXPECT_EQ(source->GetParameterCache().reverbRoom, c.room) << c.name;
        EXPECT_FLOAT_EQ(source->GetParameterCache().spread, c.degrees) << c.name;
    }
}

TEST_F(AudioSourceSpatialTest, ARecedingSourceIsLoweredByDoppler)
{
    // The step has to be known, because velocity is the change in position divided by it.
    StartTime(0.02f);
    NewListener();
    AudioSource* source = NewSource(nullptr, Vector3f(10.0f, 0.0f, 0.0f));
    // The first refresh after construction uses a doppler level of 0.
    EXPECT_EQ(source->GetParameterCache().dopplerPitch, 1.0f);
    // 34 units a second away from the listener: 0.68 over the step of 0.02 s.
    TransformOf(*source).SetPosition(Vector3f(10.68f, 0.0f, 0.0f));
    source->UpdateParameterCache();
    EXPECT_NEAR(source->GetParameterCache().velocity.x, 34.0f, 1e-3f);
    // 0.9 is (340 - 34) / 340, with sound moving at 340 units a second. The other common form, 340
    // / (340 + 34), gives 0.909 and falls outside the tolerance.
    EXPECT_NEAR(source->GetParameterCache().dopplerPitch, 0.9f, 1e-5f);
}

TEST_F(AudioSourceSpatialTest, TheGroupsNestAndFollowTheBypassSettings)
{
    NewListener();
    AudioSource* source = NewSource(NewClip("chime.wav", 1.0f));
    // A source has no groups until it is first played.
    EXPECT_EQ(source->GetDryGroup(), nullptr);
    source->Play(0.0);
    FMOD::ChannelGroup* dry = source->GetDryGroup();
    FMOD::ChannelGroup* wet = source->GetWetGroup();
    // Fatal, because ParentOf calls straight into the group it is given.
    ASSERT_NE(dry, nullptr);
    EXPECT_EQ(GroupName(dry), "ASrcDryGroup");
    EXPECT_EQ(GroupName(wet), "ASrcWetGroup");
    EXPECT_EQ(ParentOf(dry), wet);
    EXPECT_EQ(GroupName(ParentOf(wet)), "FX_UseVol");

    // Bypassing effects lifts the dry group out of the wet one and makes them siblings, so what
    // plays through the dry group no longer passes the wet group's filters.
    source->SetBypassEffects(true);
    source->ApplyParameters();
    EXPECT_EQ(ParentOf(dry), m_Manager->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(ParentOf(wet), m_Manager->GetChannelGroup_FX_UseVolume());

    // With the bypass off again the dry group returns under the wet one and follows it. The two
    // listener settings together pick the wet group's parent: no listener effects, and listener
    // volume ignored.
    source->SetBypassEffects(false);
    source->SetBypassListenerEffects(true);
    source->SetIgnoreListenerVolume(true);
    source->ApplyParameters();
    EXPECT_EQ(ParentOf(dry), wet);
    EXPECT_EQ(GroupName(ParentOf(wet)), "NoFX_IgnoreVol");

    // Unregistering releases the groups; the next play makes them again.
    source->SetEnabled(false);
    // The locals dry and wet must not be used from here on, as their groups have been released.
    // The checks ask the source again.
    EXPECT_EQ(source->GetDryGroup(), nullptr);
    source->SetEnabled(true);
    source->Play(0.0);
    EXPECT_NE(source->GetDryGroup(), nullptr);
}

TEST_F(AudioSourceSpatialTest, TogglingSpatializeWithoutAPlugInMakesNothingAndLogsNothing)
{
    NewListener();
    AudioSource* source = NewSource(NewClip("chime.wav", 1.0f));
    source->Play(0.0);
    // Drops anything logged by starting the sound, so the last check sees only what the toggles
    // log.
    TakeLog();
    const int32_t before = source->GetParameterCache().spatializeChangeCount;
    source->SetSpatialize(true);
    source->SetSpatialize(false);
    // The count goes up on each change, so on and off again adds 2 although the flag ends where it
    // began. Whoever compares counts still notices a change that the flag alone would hide.
    EXPECT_EQ(source->GetParameterCache().spatializeChangeCount, before + 2);
    EXPECT_EQ(source->GetSpatializerDSP(), nullptr);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(AudioSourceSpatialTest, EachUpdateHandsTheCacheToTheChannel)
{
    NewListener();
    // Four units away on a linear rolloff from 0 to 8 gives 1 - 4 / 8 = 0.5, the attenuation
    // expected below.
    AudioSource* source = NewSource(NewClip("chime.wav", 1.0f), Vector3f(0.0f, 0.0f, 4.0f));
    source->SetRolloffMode(AudioSource::kRolloffLinear);
    source->SetMinDistance(0.0f);
    source->SetMaxDistance(8.0f);
    source->SetPriority(12);
    source->SetPan2D(-0.5f);
    source->Play(0.0);
    Mix();
    Mix();
    SoundChannelInstance* channel = source->GetMainChannel().GetInstance();
    ASSERT_NE(channel, nullptr);
    EXPECT_FLOAT_EQ(channel->GetDistanceAttenuation(), 0.5f);
    FMOD::Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(kit, nullptr);
    // The starting values differ from the expected ones, so a getter that writes nothing makes its
    // check fail.
    int priority = 0;
    float pan = 0.0f, level = -1.0f, minimum = 0.0f, maximum = 0.0f;
    kit->getPriority(&priority);
    kit->getPan(&pan);
    kit->get3DPanLevel(&level);
    kit->get3DMinMaxDistance(&minimum, &maximum);
    EXPECT_EQ(priority, 12);
    EXPECT_FLOAT_EQ(pan, -0.5f);
    EXPECT_FLOAT_EQ(level, 1.0f) << "a new source is fully 3D";
    EXPECT_FLOAT_EQ(maximum, 8.0f);
    FMOD_REVERB_CHANNELPROPERTIES props{};
    kit->getReverbProperties(&props);
    // The linear and the logarithmic part of the send meet at a mix of 1: both give 0.
    EXPECT_EQ(props.Room, (1.0f - 1.0f) * 10000.0f) << "a reverb mix of 1 sends at 0 mB";
}

// Sent by the component addition of the game object layer.
extern MessageDescriptor kDidAddComponentMessage;

namespace
{
// Atomic, so the count holds whichever thread the filter blocks run on.
std::atomic<int> s_PassedBlocks{0};
// Leaves the samples as they are and only counts the call. The parameters mirror the managed
// method: the object, its float array and the channel count.
void PassBlock(KestromObject*, KestromArray*, int32_t)
{
    ++s_PassedBlocks;
}

KestromClass* PassFilterClass()
{
    // Built on first use and kept, so later calls return the same class instead of defining it
    // twice.
    static KestromClass* s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    const KestromCorlibClasses& corlib = KestromCorlib();
    s_Class = KestromDefineClass(KestromDefineImage("AudioSourceTests.dll"), "Game", "PassFilter",
                                 ScriptLifecycle::Classes().monoBehaviour);
    // Declares void OnAudioFilterRead(float[], int). The declared types must agree with the
    // parameters of PassBlock, which the thunk calls.
    KestromAddMethod(s_Class, "OnAudioFilterRead", &corlib.voidClass->type,
                     {&KestromArrayClass(corlib.singleClass, 1)->type, &corlib.int32Class->type}, 0,
                     KestromInstanceThunk<&PassBlock>);
    return s_Class;
}
} // namespace

TEST_F(AudioSourceSpatialTest, AFilterAddedWhilePlayingJoinsTheWetGroupAtOnce)
{
    NewListener();
    AudioSource* source = NewSource(NewClip("chime.wav", 1.0f));
    source->Play(0.0);
    Mix();
    // The filter's block is a float array: the scripting classes name the element type.
    const ScriptingClassPtr saved = GetCommonScriptingClasses().floatSingle;
    // These classes are shared by the whole process, so the old value is kept and put back at the
    // end of the test.
    GetCommonScriptingClasses().floatSingle = KestromCorlib().singleClass;
    GameObject& gameObject = *source->GetGameObjectPtr();
    MonoBehaviour* added = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                       MonoBehaviour::GetClassTypeRecord(), 0,
                                                                       kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(added);
    added->SetScriptFromClass(PassFilterClass(), nullptr);
    added->AwakeAfterLoad(0);
    // Adding the component, giving it its script and waking it make no DSP. This check proves that
    // the message sent next is what does.
    EXPECT_EQ(added->GetAudioFilterDSP(), nullptr);
    MessageData data;
    // The pointer is stored as the base component type together with that type's record. The two
    // must name the same type for the receiver to read it back.
    data.SetData<Orvix::Component*>(added, Orvix::Component::GetClassTypeRecord());
    gameObject.SendMessage(kDidAddComponentMessage, data);
    FMOD::DSP* dsp = added->GetAudioFilterDSP();
    ASSERT_NE(dsp, nullptr) << "made and attached by the message";
    // The source's sound now runs through it.
    s_PassedBlocks = 0;
    Mix(2);
    EXPECT_GT(s_PassedBlocks.load(), 0);
    GetCommonScriptingClasses().floatSingle = saved;
}
