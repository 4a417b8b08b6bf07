// Script audio filters and the listener: managed "OnAudioFilterRead" methods on the mixer thread,
// their bypass with the behaviour, the shared sample buffer, and the listener's attributes and
// filters over the whole effect mix.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioScriptBuffers.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromThunks.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/SoundKitTesting.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

// Fake stacks would hide the managed objects' roots from the collector (for every test of this program).
extern "C" const char* __asan_default_options()
{
    // With this detection on, the address sanitizer can place locals in frames outside the
    // thread's real stack, and a collector scanning that stack would miss an object held by such a
    // local alone. The sanitizer calls this function by name as it starts; in a build without it
    // nothing does.
    return "detect_stack_use_after_return=0";
}

namespace
{
// Atomic because the filters may run on the mixer thread while the test reads the values.
std::atomic<int> s_FilterCalls{0};
std::atomic<uint64_t> s_LastLength{0};
std::atomic<int> s_LastChannels{0};

// The managed side of the test scripts: a filter that halves its block, and one that throws.
void HalveBlock(KestromObject*, KestromArray* data, int32_t channels)
{
    ++s_FilterCalls;
    s_LastLength = data->length;
    s_LastChannels = channels;
    // Works in place on the managed array. Its length counts the samples of all channels, not
    // frames: 100 frames of 3 channels arrive as 300.
    float* samples = reinterpret_cast<float*>(data->elements);
    for (uint64_t i = 0; i < data->length; ++i)
        samples[i] *= 0.5f;
}

void ThrowFromFilter(KestromObject*, KestromArray* data, int32_t)
{
    // Counted before the throw, so that the test can tell a filter that ran and failed from one
    // that was never called.
    ++s_FilterCalls;
    // What the script wrote before it threw never reaches the kit.
    reinterpret_cast<float*>(data->elements)[0] = 99.0f;
    KestromThrowCorlib("System.InvalidOperationException", "filter failed");
}

struct FilterClasses
{
    KestromClass* halver;
    KestromClass* thrower;
};

// Defines the two script classes on the first call and keeps them for the rest of the process, so
// the image is not defined again for every test. Both have an "OnAudioFilterRead" taking a float
// array and an int, which is the method a behaviour needs to get a filter.
const FilterClasses& Filters()
{
    static FilterClasses* s_Classes = nullptr;
    if (s_Classes != nullptr)
        return *s_Classes;
    const ScriptLifecycle::LifecycleClasses& lifecycle = ScriptLifecycle::Classes();
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImage* image = KestromDefineImage("Assembly-AudioFilterTests.dll");
    KestromType* floats = &KestromArrayClass(corlib.singleClass, 1)->type;
    KestromType* ints = &corlib.int32Class->type;
    KestromType* none = &corlib.voidClass->type;
    s_Classes = new FilterClasses();
    s_Classes->halver = KestromDefineClass(image, "Game", "Halver", lifecycle.monoBehaviour);
    KestromAddMethod(s_Classes->halver, "OnAudioFilterRead", none, {floats, ints}, 0,
                     KestromInstanceThunk<&HalveBlock>);
    s_Classes->thrower = KestromDefineClass(image, "Game", "FilterThrower", lifecycle.monoBehaviour);
    KestromAddMethod(s_Classes->thrower, "OnAudioFilterRead", none, {floats, ints}, 0,
                     KestromInstanceThunk<&ThrowFromFilter>);
    return *s_Classes;
}

// Class 54 as the listener looks for it; the physics module is not part of these tests.
class TestRigidbody : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(TestRigidbody)
public:
    TestRigidbody(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
};
ObjectTypeInfo TestRigidbody::s_TypeRecord;

// Handed to the script world, which calls it while it starts. The types have to be known before
// SetUp produces the manager and the tests add their listeners.
void RegisterAudioTestClasses()
{
    RegisterAudioManagerClass();
    RegisterSampleClipClass();
    RegisterAudioClipClass();
    RegisterAudioBehaviourClass();
    RegisterAudioListenerClass();
    RegisterTimeManagerClass();
    // Registered with the rigid body's class ID, so a lookup by that ID finds the stand-alone test
    // component.
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        TestRigidbody::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Rigidbody", "", kClassIDRigidbody,
        sizeof(TestRigidbody), &ProduceObjectOfClass<TestRigidbody>, false));
}

double s_Seconds = 0;
double TestClock(void*)
{
    return s_Seconds;
}

class AudioScriptFilterTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        s_FilterCalls = 0;
        FMOD::Testing_Reset();
        FMOD::PlatformSettings platform;
        platform.clock = &TestClock;
        FMOD::Platform_Configure(platform);
        s_Seconds = 0;
        Filters();
        // Made by hand and not as a plain member, so that TearDown can end the capture at a chosen
        // point, after the script world has stopped.
        m_Log = new LogCapture();
        m_World.Start(&RegisterAudioTestClasses);
        // The table of script classes is shared by the process. The old value is kept, and
        // TearDown puts it back so that the change does not reach other tests.
        m_SavedSingle = GetCommonScriptingClasses().floatSingle;
        GetCommonScriptingClasses().floatSingle = KestromCorlib().singleClass;
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassTypeRecord(),
                                                               AudioManager::GetClassTypeRecord(), 0, kMemAudio,
                                                               kCreateObjectDefault));
        SetManagerInTable(kAudioManagerSlot, m_Manager);
        // The awake starts the kit. It has to come before the tap is attached, because the tap
        // needs both the system and its master channel group.
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
        ASSERT_TRUE(m_Tap.Attach(m_Manager->GetFMODSystem(), m_Manager->GetChannelGroup_FMODMaster()));
        // Mix and some of the tests reach the audio module through its slot, which is filled here.
        InitializeAudioModuleInterface();
    }

    void TearDown() override
    {
        // Game objects go first, while the manager and its system still exist: their filters and
        // listeners hold on to DSPs of that system and are registered with that manager.
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject, true);
        m_GameObjects.clear();
        // Only a test about time makes a time manager, so this is mostly null.
        if (m_Time != nullptr)
            DestroyObjectImmediate(m_Time, true);
        SetManagerInTable(kTimeManagerSlot, nullptr);
        DestroyObjectImmediate(m_Manager, true);
        SetManagerInTable(kAudioManagerSlot, nullptr);
        CleanupAudioModuleInterface();
        GetCommonScriptingClasses().floatSingle = m_SavedSingle;
        m_World.Stop();
        delete m_Log;
        FMOD::Testing_Reset();
        FileSystemTest::TearDown();
    }

    // Makes a behaviour on a game object of its own and remembers that object for TearDown. A test
    // must not destroy it itself, or it would be destroyed twice.
    MonoBehaviour* NewScript(KestromClass* klass)
    {
        MonoBehaviour* behaviour = m_World.NewBehaviour(klass);
        m_GameObjects.push_back(behaviour->GetGameObjectPtr());
        return behaviour;
    }

    // Attaches the new component before it awakes, so that its awake can already reach the game
    // object and the other components on it. The game object then owns it, and the caller only
    // borrows the pointer.
    template <class T> T* AddComponent(GameObject& gameObject)
    {
        T* component = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(component);
        component->AwakeAfterLoad(0);
        return component;
    }

    // Mixes `blocks` blocks: the frame's audio step as the module runs it.
    std::vector<float> Mix(int blocks)
    {
        // Whole blocks plus a quarter frame against rounding: Mix(2) adds 2048.25 / 48000 s, about
        // 42.67 ms. The tap then hands over what this step mixed, so two calls with the same count
        // give results of the same size.
        s_Seconds += (blocks * 1024.0 + 0.25) / 48000.0;
        ModuleSlot<IAudio>::Get()->Update();
        return m_Tap.Take();
    }

    // Expects the behaviour to have a filter DSP already; there is no check for null here.
    bool Bypassed(MonoBehaviour* behaviour)
    {
        bool bypass = false;
        behaviour->GetAudioFilterDSP()->getBypass(&bypass);
        return bypass;
    }

    // Runs the filter's read callback as the mixer does, over a block of n frames of c channels.
    std::vector<float> RunFilter(MonoBehaviour* behaviour, unsigned n, int c, float value)
    {
        FMOD_DSP_STATE state{};
        // The callback gets nothing but the kit's state, so it has to find its filter through the
        // DSP named here. The other fields stay zero.
        state.instance = reinterpret_cast<FMOD_DSP*>(behaviour->GetAudioFilterDSP());
        // The output starts as a copy of the input, and both hold n * c interleaved samples. A
        // block that the script did not change therefore comes back equal to the value passed in.
        std::vector<float> in(size_t(n) * size_t(c), value), out = in;
        EXPECT_EQ(AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), n, c, c), FMOD_OK);
        return out;
    }

    ScriptLifecycle::ScriptLifecycleWorld m_World;
    LogCapture* m_Log = nullptr;
    AudioManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    soundkit_test::MixTap m_Tap;
    std::vector<GameObject*> m_GameObjects;
    ScriptingClassPtr m_SavedSingle = nullptr;
};
} // namespace

TEST_F(AudioScriptFilterTest, ABehaviourWithoutTheFilterMethodGetsNoFilter)
{
    MonoBehaviour* recorder = NewScript(ScriptLifecycle::Classes().recorder);
    // This call would create the filter if it could, so the null answer means that the class lacks
    // the method, not that nobody had asked yet.
    EXPECT_EQ(recorder->GetOrCreateAudioFilterDSP(), nullptr);
    EXPECT_EQ(recorder->GetAudioCustomFilter(), nullptr);
    EXPECT_EQ(recorder->GetAudioFilterDSP(), nullptr);
}

TEST_F(AudioScriptFilterTest, TheFilterIsBypassedWhileItsBehaviourIsDisabledAndThenLeavesTheBlockAlone)
{
    MonoBehaviour* halver = NewScript(Filters().halver);
    ASSERT_NE(halver->GetOrCreateAudioFilterDSP(), nullptr);
    EXPECT_FALSE(Bypassed(halver));
    halver->SetEnabled(false);
    EXPECT_TRUE(Bypassed(halver));
    // The callback is run directly although the DSP is bypassed. It must then hand on the 16 * 2 =
    // 32 samples as they are, without calling the script, which the count of 0 confirms.
    EXPECT_EQ(RunFilter(halver, 16, 2, 0.8f), std::vector<float>(32, 0.8f));
    EXPECT_EQ(s_FilterCalls, 0);
    halver->SetEnabled(true);
    EXPECT_FALSE(Bypassed(halver));
    // Comparing exactly is fine here: halving a float changes just its exponent, so 0.8f * 0.5f is
    // the very value of 0.4f.
    EXPECT_EQ(RunFilter(halver, 16, 2, 0.8f), std::vector<float>(32, 0.4f));
}

TEST_F(AudioScriptFilterTest, ABlockOfAnotherSizeThanTheSharedArrayGetsAFreshArrayOfExactlyItsSize)
{
    MonoBehaviour* halver = NewScript(Filters().halver);
    ASSERT_NE(halver->GetOrCreateAudioFilterDSP(), nullptr);
    AudioScriptBuffers& buffers = m_Manager->GetScriptBuffers();
    // A block of the kit's length times the larger of its output (2) and input (8) channel counts.
    ASSERT_EQ(buffers.GetFilterLength(), 1024u * 8u);
    // 4096 frames of 2 channels are 8192 samples, the exact length of the shared array, so that
    // array serves the call. The last sample is checked below to show that the whole block went
    // through the script.
    const std::vector<float> shared = RunFilter(halver, 1024 * 4, 2, 0.5f);
    EXPECT_EQ(s_LastLength, 8192u);
    EXPECT_EQ(shared[8191], 0.25f);
    // 100 * 3 = 300 samples do not match 8192. The script takes the block's size from its array,
    // so it needs one of exactly 300 and must not see old samples behind its own.
    const std::vector<float> fresh = RunFilter(halver, 100, 3, 0.5f);
    EXPECT_EQ(s_LastLength, 300u);
    EXPECT_EQ(s_LastChannels, 3);
    EXPECT_EQ(fresh, std::vector<float>(300, 0.25f));
    // The odd-sized block did not replace the shared array, which is still there for the next
    // regular one.
    EXPECT_EQ(buffers.GetFilterLength(), 8192u);
}

TEST_F(AudioScriptFilterTest, AFilterThatThrowsLeavesTheBlockAsTheKitGaveIt)
{
    MonoBehaviour* thrower = NewScript(Filters().thrower);
    ASSERT_NE(thrower->GetOrCreateAudioFilterDSP(), nullptr);
    // Start-up may have logged something already, so the check further down looks at the increase
    // by one.
    const size_t logged = m_Log->Messages().size();
    // The script wrote 99 into the first sample before it threw. All 16 samples still read 0.3, so
    // the managed array is not copied back after a failed call.
    EXPECT_EQ(RunFilter(thrower, 8, 2, 0.3f), std::vector<float>(16, 0.3f));
    EXPECT_EQ(s_FilterCalls, 1);
    // The scripting bridge logs the exception (its text needs the managed stack-trace helper, absent here).
    EXPECT_EQ(m_Log->Messages().size(), logged + 1);
}

TEST_F(AudioScriptFilterTest, WithAudioDisabledAFilterHasNoDSP)
{
    // Audio is turned off after the system has started, so the null DSP below comes from the
    // setting and not from a missing system.
    m_Manager->SetDisableAudio(true);
    MonoBehaviour* halver = NewScript(Filters().halver);
    EXPECT_EQ(halver->GetOrCreateAudioFilterDSP(), nullptr);
    // The filter object itself depends on the script having the method; only its DSP depends on
    // audio being on.
    EXPECT_NE(halver->GetAudioCustomFilter(), nullptr);
    EXPECT_TRUE(ModuleSlot<IAudio>::Get()->IsAudioDisabled());
    m_Manager->SetDisableAudio(false);
}

// The listener's filter sits on "FX_IgnoreVol": everything played with effects passes through it.
TEST_F(AudioScriptFilterTest, AListenersManagedFilterHalvingItsBlockHalvesTheMix)
{
    MonoBehaviour* halver = NewScript(Filters().halver);
    // The test never asks for a filter. Adding the listener to the script's game object is enough
    // to make one and to tie it to that listener.
    AudioListener* listener = AddComponent<AudioListener>(halver->GetGameObject());
    ASSERT_TRUE(listener->IsAddedToManager());
    EXPECT_EQ(m_Manager->GetActiveListener(), listener);
    AudioCustomFilter* filter = halver->GetAudioCustomFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetOwningListener(), listener);

    // A steady 0.8 from a looping sound, in "FX_UseVol".
    const std::vector<uint8_t> steady = soundkit_test::EncodeWav(std::vector<float>(48000, 0.8f), 1, 48000);
    WriteFile("steady.wav", std::string(steady.begin(), steady.end()));
    FMOD::System* system = m_Manager->GetFMODSystem();
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound("steady.wav", FMOD_2D | FMOD_SOFTWARE | FMOD_LOOP_NORMAL, nullptr, &sound), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    // Started paused, so that the channel is in its group before any of it is mixed. Otherwise its
    // first block could miss the listener's filter.
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    channel->setChannelGroup(m_Manager->GetChannelGroup_FX_UseVolume());
    channel->setPaused(false);

    const std::vector<float> filtered = Mix(2);
    // Disabling the behaviour bypasses its filter, which gives the plain mix to compare with while
    // the same sound plays on.
    halver->SetEnabled(false);
    const std::vector<float> plain = Mix(2);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(filtered.size(), plain.size());
    // Guards against two silent mixes, for which the halving check below would hold without
    // proving anything.
    EXPECT_GT(std::fabs(plain[100]), 0.1f);
    // A sample of the data is enough. The step is odd, so in interleaved stereo the checks
    // alternate between the two channels.
    for (size_t i = 0; i < plain.size(); i += 97)
        EXPECT_FLOAT_EQ(filtered[i], 0.5f * plain[i]) << i;
    EXPECT_GT(s_FilterCalls, 0);
    channel->stop();
    sound->release();
}

TEST_F(AudioScriptFilterTest, TheListenerMeasuresVelocityOverTheStepItUpdatesIn)
{
    m_Time = static_cast<TimeManager*>(Object::Produce(
        TimeManager::GetClassTypeRecord(), TimeManager::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Time->SetDefaultValues();
    // A fixed step of 0.02 s has the inverse 1 / 0.02 = 50, so one unit of movement in a step
    // should measure as a velocity of 50.
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->AwakeAfterLoad(0);
    SetManagerInTable(kTimeManagerSlot, m_Time);
    m_Time->ResetTime(true);
    // Has to succeed, as it makes the fixed step the active time. Both passes of the loop then
    // measure with the same factor, and their results can be compared with the same 50.
    ASSERT_TRUE(m_Time->StepFixedTime());
    ASSERT_EQ(m_Time->GetActiveChannel().inverseDeltaTime, 50.0f);

    // With a rigid body above it in the hierarchy the listener updates in the fixed step, without
    // one in the frame step. Each pass uses game objects of its own.
    for (bool physical : {true, false})
    {
        MonoBehaviour* holder = NewScript(ScriptLifecycle::Classes().recorder);
        GameObject& child = holder->GetGameObject();
        if (physical)
        {
            // The rigid body sits on the parent.
            MonoBehaviour* parentHolder = NewScript(ScriptLifecycle::Classes().recorder);
            AddComponent<TestRigidbody>(parentHolder->GetGameObject());
            static_cast<Transform*>(child.GetTransformComponent())
                ->SetParent(static_cast<Transform*>(parentHolder->GetGameObject().GetTransformComponent()));
        }
        AudioListener* listener = AddComponent<AudioListener>(child);
        Transform* transform = static_cast<Transform*>(child.GetTransformComponent());
        transform->SetPosition(transform->GetPosition() + Vector3f(1.0f, 0.0f, 0.0f));
        // Both steps run after a single move, and just one of them may measure it. If both did,
        // the second would find no movement and overwrite the 50 with 0.
        listener->Update();
        listener->FixedUpdate();
        EXPECT_EQ(listener->GetVelocityUpdateMode(),
                  physical ? AudioListener::kVelocityUpdateFixed : AudioListener::kVelocityUpdateDynamic);
        EXPECT_FLOAT_EQ(listener->GetVelocity().x, 50.0f) << (physical ? "fixed" : "frame");
        FMOD_VECTOR position{}, velocity{};
        m_Manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, nullptr, nullptr);
        EXPECT_FLOAT_EQ(velocity.x, 50.0f);
        // The step it does not update in sends nothing: the velocity stays.
        transform->SetPosition(transform->GetPosition() + Vector3f(1.0f, 0.0f, 0.0f));
        // Now only the step that this listener ignores is run after a second move. The kit keeps
        // the old velocity, and its position stays one unit behind the transform.
        if (physical)
            listener->Update();
        else
            listener->FixedUpdate();
        m_Manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, nullptr, nullptr);
        EXPECT_FLOAT_EQ(velocity.x, 50.0f);
        EXPECT_FLOAT_EQ(position.x, transform->GetPosition().x - 1.0f);
    }
}

TEST_F(AudioScriptFilterTest, ExtensionPropertiesOutsideTheListReadAsZero)
{
    MonoBehaviour* holder = NewScript(ScriptLifecycle::Classes().recorder);
    AudioListener* listener = AddComponent<AudioListener>(holder->GetGameObject());
    // Each entry holds an extension name, a property name and a value, with both names given as
    // numbers. Two of the three belong to extension 7.
    listener->GetExtensionProperties().push_back({7, 1, 0.5f});
    listener->GetExtensionProperties().push_back({8, 2, 0.25f});
    listener->GetExtensionProperties().push_back({7, 3, 0.75f});
    // Valid indices are 0 to 2 here, so -1 and 3 test the first index outside on either side.
    EXPECT_EQ(listener->ReadExtensionName(-1), 0);
    EXPECT_EQ(listener->ReadExtensionName(3), 0);
    EXPECT_EQ(listener->ReadExtensionPropertyValue(3), 0.0f);
    EXPECT_EQ(listener->ReadExtensionPropertyName(1), 2);
    // Removes both entries of extension 7, not just the first. The one left, of extension 8, moves
    // from index 1 to index 0.
    listener->ClearExtensionProperties(7);
    ASSERT_EQ(listener->GetNumExtensionProperties(), 1);
    EXPECT_EQ(listener->ReadExtensionName(0), 8);
}

TEST_F(AudioScriptFilterTest, AResetRemakesTheFilterDSPsWithTheirBypassAndPutsTheListenersBack)
{
    MonoBehaviour* halver = NewScript(Filters().halver);
    AudioListener* listener = AddComponent<AudioListener>(halver->GetGameObject());
    // A second filter without a listener, whose behaviour is disabled. After the reset the two
    // have to differ in their bypass, so one common default for new DSPs would not pass.
    MonoBehaviour* quiet = NewScript(Filters().halver);
    ASSERT_NE(quiet->GetOrCreateAudioFilterDSP(), nullptr);
    quiet->SetEnabled(false);
    FMOD::DSP* before = halver->GetAudioFilterDSP();
    ASSERT_NE(before, nullptr);
    // The reset replaces the kit's system, and the DSPs made in the old one go with it. Pointers
    // taken before this must not be used afterwards, so the checks ask the behaviours again.
    m_Manager->ResetSoundSystem();
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    ASSERT_NE(halver->GetAudioFilterDSP(), nullptr);
    EXPECT_FALSE(Bypassed(halver));
    EXPECT_TRUE(Bypassed(quiet));
    // The filter object outlives the reset with its tie to the listener; what is made anew is the
    // DSP beneath it.
    EXPECT_EQ(halver->GetAudioCustomFilter()->GetOwningListener(), listener);
    EXPECT_EQ(m_Manager->GetActiveListener(), listener);
}
