// The audio manager: its settings and their bounds, the kit's start-up with its fall-backs and
// failures, the channel-group tree and the master DSP, resets and the configuration event, device
// changes, and the native effect wrapper's callbacks.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/NativeAudioEffect.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/SoundKitTesting.h"

namespace
{
// The time in seconds that the kit reads through TestClock. Tests move it by hand, so the number
// of blocks mixed follows from Advance and not from how fast the machine runs.
double s_Seconds = 0;
int s_ConfigurationChanges = 0;

double TestClock(void*)
{
    return s_Seconds;
}

void CountConfigurationChange()
{
    ++s_ConfigurationChanges;
}

// The one output device for the tests about drivers. A test that does not hand it to
// Testing_SetDrivers runs without a driver, and its manager ends up on the no-sound output.
const FMOD::SimulatedDriver kStereoDriver = {"Speakers", {}, FMOD_SPEAKERMODE_STEREO, 48000, false};

class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes ahead of the configuration, so that the clock installed next is the one
        // the test runs with.
        FMOD::Testing_Reset();
        FMOD::PlatformSettings platform;
        platform.clock = &TestClock;
        FMOD::Platform_Configure(platform);
        s_Seconds = 0;
        s_ConfigurationChanges = 0;
        GetGlobalCallbackRegistry().audioConfigurationChanged.Register(&CountConfigurationChange);
        // The order matters: the classes are registered first, then get their runtime type
        // indices, and the manager table is initialized from the registered types. NewManager can
        // produce an AudioManager only after this.
        RegisterGameManagerClasses();
        RegisterAudioManagerClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
    }

    void TearDown() override
    {
        // Null when the test made no manager or destroyed its own. A test that destroys one has to
        // clear m_Manager, or this would destroy the same object twice. The kit is reset at the
        // end, once the manager that uses its system is gone.
        if (m_Manager != nullptr)
            DestroyObjectImmediate(m_Manager, true);
        SetManagerInTable(kAudioManagerSlot, nullptr);
        GetGlobalCallbackRegistry().audioConfigurationChanged.Unregister(&CountConfigurationChange);
        FMOD::Testing_Reset();
    }

    // Produces a manager and puts it in the manager table, but does not awaken it: the test can
    // still change settings before AwakeAfterLoad starts the kit. The fixture remembers just the
    // latest manager, so a test that makes several destroys each one before asking for the next.
    AudioManager* NewManager()
    {
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassTypeRecord(),
                                                               AudioManager::GetClassTypeRecord(), 0, kMemAudio,
                                                               kCreateObjectDefault));
        SetManagerInTable(kAudioManagerSlot, m_Manager);
        return m_Manager;
    }

    // Mixes `blocks` blocks of the kit's 1024 frames through the manager's update.
    void Advance(int blocks)
    {
        // The extra quarter frame keeps rounding from leaving the clock just short of a block's
        // end. At 48000 Hz one block adds 1024.25 / 48000 s, about 21.34 ms, and four add 4096.25
        // frames, still four whole blocks. The surplus grows by a quarter frame a call, so it
        // would take 4096 calls to make up a block of its own.
        s_Seconds += (blocks * 1024.0 + 0.25) / 48000.0;
        m_Manager->Update();
    }

    ObjectRegistryTestScope m_Scope;
    AudioManager* m_Manager = nullptr;
};

// The text of a checked kit call's failure, whatever line it was on.
bool IsKitCallFailure(const std::string& message, const char* callText, FMOD_RESULT result)
{
    // The logged text carries the line number of the checked call, which the pattern leaves open
    // as digits, so that edits to the manager do not break the tests. The call text is escaped
    // first, because its parentheses and dots would otherwise act as pattern operators:
    // "getVersion(&version)" has to match itself literally.
    std::string expected = std::string("Modules/Audio/Public/AudioManager\\(\\d+\\) : Error executing ") +
                           std::regex_replace(callText, std::regex(R"([()*&\[\].])"), R"(\$&)") + " \\(" +
                           std::regex_replace(FMOD_ErrorString(result), std::regex(R"([.])"), R"(\.)") + "\\)";
    return std::regex_match(message, std::regex(expected));
}
} // namespace

TEST_F(AudioManagerTest, SettingsAreBroughtIntoTheirRanges)
{
    // The first row has its volume above the range and the rest below it: 2 becomes 1, mode 0
    // becomes 1, rate -5 becomes 0 and both voice counts rise from 0 to 1. The second row is the
    // reverse: -1 becomes 0, mode 9 becomes 7, 200000 becomes 96000, 5000 becomes 4095 and 300
    // becomes 255. The third lies inside the ranges and has to come back unchanged.
    struct Case
    {
        float volume;
        int32_t speakerMode, sampleRate, virtualVoices, realVoices;
        float expectedVolume;
        int32_t expectedSpeakerMode, expectedRate, expectedVirtual, expectedReal;
    } cases[] = {
        {2.0f, 0, -5, 0, 0, 1.0f, 1, 0, 1, 1},
        {-1.0f, 9, 200000, 5000, 300, 0.0f, 7, 96000, 4095, 255},
        {0.5f, 5, 44100, 64, 16, 0.5f, 5, 44100, 64, 16},
    };
    AudioManager* manager = NewManager();
    // One manager serves all the rows, so each row sets all five values and nothing carries over
    // from the row before.
    for (const Case& c : cases)
    {
        manager->SetVolume(c.volume);
        manager->SetDefaultSpeakerMode(c.speakerMode);
        manager->SetSampleRate(c.sampleRate);
        manager->SetVoiceCounts(c.virtualVoices, c.realVoices);
        manager->CheckConsistency();
        EXPECT_EQ(manager->GetVolume(), c.expectedVolume);
        EXPECT_EQ(manager->GetSpeakerModeSetting(), c.expectedSpeakerMode);
        EXPECT_EQ(manager->GetSampleRateSetting(), c.expectedRate);
        EXPECT_EQ(manager->GetVirtualVoiceCount(), c.expectedVirtual);
        EXPECT_EQ(manager->GetRealVoiceCount(), c.expectedReal);
    }
}

TEST_F(AudioManagerTest, DisabledAudioMakesNoSystemAndAnswersZero)
{
    AudioManager* manager = NewManager();
    // Set ahead of the awake, because the awake is what would start the kit.
    manager->SetDisableAudio(true);
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(manager->GetDSPClock(), 0u);
    EXPECT_EQ(manager->GetOutputSampleRate(), 0);
    EXPECT_EQ(manager->GetDSPBufferSize(), 0u);
    EXPECT_EQ(manager->GetNumOutputDrivers(), 0);
    // Starts at -1 so that the check below proves the call wrote 0, and did not just leave the
    // variable alone.
    int32_t count = -1;
    EXPECT_EQ(manager->GetNativeEffectWrappers(count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(AudioManagerTest, WithoutADriverTheNoSoundOutputRunsAtTheKitsOwnRateAndBlock)
{
    LogCapture log;
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    // The streamed text is evaluated only when the check fails, so message 0 is read only from a
    // list that has one. An empty log also shows that a missing driver is handled as a normal
    // case, not as a failure.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_EQ(manager->GetOutputSampleRate(), 48000);
    EXPECT_EQ(manager->GetDSPBufferSize(), 1024u);
    EXPECT_EQ(manager->GetSpeakerModeChannelCount(), 2);
}

TEST_F(AudioManagerTest, TheGroupTreeHangsUnderTheMasterWithTheMasterDSP)
{
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    FMOD::ChannelGroup* master = manager->GetChannelGroup_FMODMaster();
    ASSERT_NE(master, nullptr);
    // Each edge gives a group, its expected parent and its name. The master holds two branches,
    // one with effects and one without, and in both the "UseVol" group hangs below the "IgnoreVol"
    // group. What acts on the outer group therefore also reaches the sounds of the inner one.
    struct Edge
    {
        FMOD::ChannelGroup* parent;
        FMOD::ChannelGroup* child;
        const char* name;
    } edges[] = {
        {master, manager->GetChannelGroup_FX_IgnoreVolume(), "FX_IgnoreVol"},
        {manager->GetChannelGroup_FX_IgnoreVolume(), manager->GetChannelGroup_FX_UseVolume(), "FX_UseVol"},
        {master, manager->GetChannelGroup_NoFX_IgnoreVolume(), "NoFX_IgnoreVol"},
        {manager->GetChannelGroup_NoFX_IgnoreVolume(), manager->GetChannelGroup_NoFX_UseVolume(), "NoFX_UseVol"},
    };
    for (const Edge& edge : edges)
    {
        ASSERT_NE(edge.child, nullptr) << edge.name;
        char name[32] = {};
        edge.child->getName(name, sizeof(name));
        EXPECT_STREQ(name, edge.name);
        FMOD::ChannelGroup* parent = nullptr;
        edge.child->getParentGroup(&parent);
        EXPECT_EQ(parent, edge.parent) << edge.name;
    }
    // The head is the last unit of a group's own chain. Its first output being the master DSP
    // means that the whole mix of the master group passes through that unit.
    FMOD::DSP* head = nullptr;
    FMOD::DSP* above = nullptr;
    master->getDSPHead(&head);
    head->getOutput(0, &above, nullptr);
    EXPECT_EQ(above, manager->GetMasterDSP());
    // getInfo is given no length for the name, so the buffer has to have room for the kit's full
    // 32 bytes.
    char name[32] = {};
    above->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "MasterDSP");
}

TEST_F(AudioManagerTest, TheMasterDSPAdvancesTheSharedClockABlockAtATime)
{
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    AudioDSPClockState& clock = GetAudioDSPClockState();
    // The clock state is shared by the process and need not start at 0 in this test, so the checks
    // work with differences.
    const uint64_t start = clock.dspClock.load();
    for (int blocks : {1, 4})
    {
        const uint64_t before = clock.dspClock.load();
        Advance(blocks);
        EXPECT_EQ(clock.dspClock.load() - before, uint64_t(blocks) * 1024u);
    }
    // One block and then four make 5 * 1024 = 5120 frames. The manager's own clock counts from the
    // start of its system and has to give the same number.
    EXPECT_EQ(clock.dspClock.load() - start, manager->GetDSPClock());
    EXPECT_EQ(clock.sampleRate, 48000u);
    // Other flags may be set too, so the mask picks out the one bit under test.
    EXPECT_EQ(clock.flags.load() & AudioDSPClockState::kFlagUpdated, AudioDSPClockState::kFlagUpdated);
}

TEST_F(AudioManagerTest, SpeakerModeSevenOutlivesAStereoDriverWhileSixDropsToIt)
{
    FMOD::Testing_SetDrivers(&kStereoDriver, 1);
    // Pairs of the setting and the mode the kit should end up with on a stereo driver: 7 and 1 are
    // kept, while 6 gives way to 2, the driver's stereo mode.
    for (auto [setting, active] : {std::pair{7, 7}, std::pair{6, 2}, std::pair{1, 1}})
    {
        AudioManager* manager = NewManager();
        manager->SetDefaultSpeakerMode(setting);
        manager->AwakeAfterLoad(0);
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
        // Starts from a mode that no row expects, so a getSpeakerMode call that wrote nothing
        // would show up as a failure.
        FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
        manager->GetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, active) << "setting " << setting;
        // The active copy keeps the setting, so that the next awake sees nothing changed.
        EXPECT_EQ(manager->GetActiveSpeakerMode(), setting);
        // Every row needs a start-up of its own, so the manager goes before the next one is made,
        // and the cleared pointer keeps TearDown from destroying it again.
        DestroyObjectImmediate(manager, true);
        m_Manager = nullptr;
    }
}

TEST_F(AudioManagerTest, ARateTheKitRefusesFallsBackOnceToTheKitsRate)
{
    LogCapture log;
    AudioManager* manager = NewManager();
    // 4000 lies inside the manager's own range of 0 to 96000, so it is not clamped and it is the
    // kit that turns it down. The second try then takes the kit's 48000, and the fall-back is
    // silent.
    manager->SetSampleRate(4000);
    manager->AwakeAfterLoad(0);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(manager->GetOutputSampleRate(), 48000);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(AudioManagerTest, StartUpFailuresLogTheirMessagesAndFallBack)
{
    // Each row lets one kit call fail during start-up. The first message then has one of three
    // forms: the bare text when the manager goes on running, the text followed by the kit's error
    // string when it gives up, or the checked-call form when `message` is null.
    struct Case
    {
        const char* call;
        FMOD_RESULT result;
        const char* message; // null: a checked call's failure of `callText`
        const char* callText;
        bool running;
    } cases[] = {
        // A failed init tries the no-sound output once and runs.
        {"System::init", FMOD_ERR_OUTPUT_INIT,
         "FMOD failed to initialize the output device, attempting to initialize the null output.", nullptr, true},
        {"System::getVersion", FMOD_ERR_INTERNAL, nullptr, "m_FMODSystem->getVersion(&version)", true},
        // The output set-up failing turns audio off for the run.
        {"System::setSoftwareChannels", FMOD_ERR_INVALID_PARAM, "FMOD failed to set software channel count ... ",
         nullptr, false},
        // Failures before the output leave no half-made system behind.
        {"System::setStreamBufferSize", FMOD_ERR_MEMORY, "FMOD failed to initialize ... ", nullptr, false},
        {"System::setCallback", FMOD_ERR_INTERNAL, "FMOD failed to setup system callbacks ... ", nullptr, false},
        {"System::set3DRolloffCallback", FMOD_ERR_INTERNAL, "FMOD failed to setup channel callbacks ... ", nullptr,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Planned before the awake, since that is where the calls are made. In the init row the
        // retry with the no-sound output succeeds, so the planned failure does not extend to it.
        FMOD::Testing_FailCall(c.call, c.result);
        // A new capture for each row, so that message 0 is the first one of this start-up. The
        // assertion on an empty list guards the indexing below.
        LogCapture log;
        AudioManager* manager = NewManager();
        manager->AwakeAfterLoad(0);
        ASSERT_FALSE(log.Messages().empty());
        if (c.message != nullptr && c.running)
            EXPECT_EQ(log.Messages()[0], c.message);
        else if (c.message != nullptr)
            EXPECT_EQ(log.Messages()[0], std::string(c.message) + FMOD_ErrorString(c.result));
        else
            EXPECT_TRUE(IsKitCallFailure(log.Messages()[0], c.callText, c.result)) << log.Messages()[0];
        EXPECT_EQ(manager->GetFMODSystem() != nullptr, c.running);
        // Either a system exists or audio counts as disabled. A start-up that failed must not
        // leave the two answers disagreeing, as other code asks for one or the other.
        EXPECT_EQ(manager->IsAudioDisabled(), !c.running);
        if (!c.running)
        {
            // Nothing is logged frame after frame.
            Advance(1);
            EXPECT_EQ(log.Messages().size(), 1u);
        }
        DestroyObjectImmediate(manager, true);
        m_Manager = nullptr;
    }
}

TEST_F(AudioManagerTest, AChangedRateResetsAndRaisesTheEventWithoutADeviceChange)
{
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(s_ConfigurationChanges, 0) << "unchanged settings only apply volume and 3D settings";
    // The reset tells the readers of the output's rate and block length.
    static int32_t s_OutputChanges;
    // Set by hand because a static keeps its value when the test is repeated in the same process.
    s_OutputChanges = 0;
    // A lambda without captures converts to a plain function pointer, which is why the counter has
    // to be static. The pointer is kept in a variable so that Register and Unregister get the same
    // one.
    void (*countOutputChange)() = [] { ++s_OutputChanges; };
    GetGlobalCallbackRegistry().audioOutputChanged.Register(countOutputChange);
    manager->SetSampleRate(44100);
    manager->AwakeAfterLoad(0);
    GetGlobalCallbackRegistry().audioOutputChanged.Unregister(countOutputChange);
    EXPECT_EQ(s_OutputChanges, 1);
    EXPECT_EQ(s_ConfigurationChanges, 1);
    // The event reports its cause through this answer: it is false here because a changed setting
    // led to the reset, and true when the output device changed.
    EXPECT_FALSE(manager->WasDeviceChanged());
    EXPECT_EQ(manager->GetOutputSampleRate(), 44100);
    EXPECT_EQ(manager->GetActiveSampleRate(), 44100);
}

TEST_F(AudioManagerTest, ADeviceChangeRaisesTheEventWithTheDeviceChangedInTheNextUpdate)
{
    FMOD::Testing_SetDrivers(&kStereoDriver, 1);
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    FMOD::Testing_RaiseDeviceListChanged(manager->GetFMODSystem());
    // The kit's update runs the system callback: the change waits for the manager's raise.
    manager->GetFMODSystem()->update();
    EXPECT_TRUE(manager->IsConfigurationChangePending());
    EXPECT_TRUE(manager->WasDeviceChanged());
    // The manager's update raises the waiting event once and clears the pending mark, so a later
    // update would not raise it again for the same change.
    Advance(1);
    EXPECT_EQ(s_ConfigurationChanges, 1);
    EXPECT_FALSE(manager->IsConfigurationChangePending());
}

TEST_F(AudioManagerTest, ADeviceChangeTheKitCannotFollowAsksForAReset)
{
    FMOD::Testing_SetDrivers(&kStereoDriver, 1);
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    // Capturing starts after the start-up, so the single message expected below can only come from
    // the device change.
    LogCapture log;
    // Also planned after the start-up, so that it hits the setDriver call made in answer to the
    // device change.
    FMOD::Testing_FailCall("System::setDriver", FMOD_ERR_OUTPUT_INIT);
    FMOD::Testing_RaiseDeviceListChanged(manager->GetFMODSystem());
    manager->GetFMODSystem()->update();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], std::string("Default audio device was changed, but the audio system failed to "
                                             "initialize it (") +
                                     FMOD_ErrorString(FMOD_ERR_OUTPUT_INIT) +
                                     "). Attempting to reset sound system.");
    EXPECT_TRUE(manager->IsResetRequested());
    // The update carries out the reset that the callback merely asked for. The request is then
    // cleared, a new system is running, and the event has been raised once in all, not once for
    // the change and again for the reset.
    Advance(1);
    EXPECT_FALSE(manager->IsResetRequested());
    EXPECT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(s_ConfigurationChanges, 1) << "the reset raises the event";
}

namespace
{
// Handlers take no arguments, so ResetAgain finds its manager here. It has to be set before the
// handler is registered.
AudioManager* s_Recursing = nullptr;
int s_Depth = 0;

// Answers each event with another reset, which would raise the event again without end. Only the
// manager's own limit on nesting stops it.
void ResetAgain()
{
    ++s_Depth;
    s_Recursing->ResetSoundSystem();
}
} // namespace

TEST_F(AudioManagerTest, AHandlerThatResetsAgainNestsTwiceThenTheRecursionIsLogged)
{
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    s_Recursing = manager;
    s_Depth = 0;
    GetGlobalCallbackRegistry().audioConfigurationChanged.Register(&ResetAgain);
    LogCapture log;
    // The outer reset raises the event and s_Depth becomes 1. The handler's reset raises it again,
    // and s_Depth becomes 2. The reset made from that second call reaches no handler, and the
    // recursion is logged once.
    manager->ResetSoundSystem();
    GetGlobalCallbackRegistry().audioConfigurationChanged.Unregister(&ResetAgain);
    EXPECT_EQ(s_Depth, 2);
    ASSERT_EQ(log.Messages().size(), 1u);
    // rfind with position 0 looks at the start of the text alone, so this is a test for the prefix
    // and the rest of the message stays free.
    EXPECT_EQ(log.Messages()[0].rfind("It appears that OnAudioConfigurationChanged is being called recursively", 0),
              0u);
}

TEST_F(AudioManagerTest, PluginNamesAreEmptyWithoutAMatchingEffect)
{
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    EXPECT_STREQ(manager->GetSpatializerPluginName(), "");
    manager->SetSpatializerPlugin("NoSuchSpatializer");
    EXPECT_STREQ(manager->GetSpatializerPluginName(), "");
    EXPECT_EQ(manager->FindSpatializerEffect(), nullptr);
    // The setting and the effect are separate: a name was set, so this is true, although no effect
    // goes by that name and the lookups find nothing.
    EXPECT_TRUE(manager->HasSpatializerSetting());
    manager->SetAmbisonicDecoderPlugin("NoSuchDecoder");
    EXPECT_STREQ(manager->GetAmbisonicDecoderPluginName(), "");
}

namespace
{
// A process callback that reports failure: it answers 1, where RecordSideChain answers 0, and it
// leaves the output untouched.
int32_t AnswerOne(NativeAudioEffectState*, float*, float*, uint32_t, int32_t, int32_t)
{
    return 1;
}

// The first side-chain sample seen by each process call. Its size therefore also tells how many
// blocks the effect has processed.
std::vector<float> s_SideChainSeen;

int32_t RecordSideChain(NativeAudioEffectState* state, float* in, float* out, uint32_t length, int32_t channels,
                        int32_t)
{
    s_SideChainSeen.push_back(state->sideChainBuffer[0]);
    // `length` counts frames and the samples are interleaved, so a stereo block of 1024 frames
    // copies 2048 floats. Passing the input on keeps the effect from changing the mix.
    std::copy(in, in + length * channels, out);
    return 0;
}
} // namespace

TEST_F(AudioManagerTest, AnEffectsFailingProcessAnswersUnsupportedToTheKit)
{
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    // Starting from the master DSP's definition leaves the remaining fields filled in, and the
    // test replaces just the ones it is about.
    NativeAudioEffectDefinition definition = MakeMasterDSPDefinition();
    // strncpy fills the rest of the field with zeros, so nothing of the old name is left behind
    // the new one.
    std::strncpy(definition.name, "Failing", sizeof(definition.name));
    definition.process = &AnswerOne;
    NativeAudioEffectHandle handle = NativeAudioEffectWrapper::Create(definition);
    FMOD::DSP* dsp = NativeAudioEffectWrapper::CreateDSP(handle, manager->GetFMODSystem(), nullptr, nullptr, nullptr,
                                                         nullptr);
    ASSERT_NE(dsp, nullptr);
    // A unit is read only when it is part of the mix, so it joins the master group before the
    // clock moves.
    ASSERT_EQ(manager->GetChannelGroup_FMODMaster()->addDSP(dsp, nullptr), FMOD_OK);
    Advance(1);
    // The wrapper turns the callback's 1 into this kit result. The failure stays with the one
    // unit: the master DSP, checked last, still reads without error.
    EXPECT_EQ(FMOD::Testing_LastReadResult(dsp), FMOD_ERR_UNSUPPORTED);
    EXPECT_EQ(dsp->release(), FMOD_OK);
    EXPECT_EQ(FMOD::Testing_LastReadResult(manager->GetMasterDSP()), FMOD_OK);
}

TEST_F(AudioManagerTest, ASideChainTargetStartsFromSilenceAfterSkippedTicks)
{
    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    NativeAudioEffectDefinition definition = MakeMasterDSPDefinition();
    std::strncpy(definition.name, "SideChain", sizeof(definition.name));
    definition.flags = NativeAudioEffectDefinition::kFlagSideChainTarget;
    definition.process = &RecordSideChain;
    NativeAudioEffectHandle handle = NativeAudioEffectWrapper::Create(definition);
    // Room for 1024 frames of two channels. The 0.75 stands for samples left from an earlier tick,
    // which the test can tell apart from silence. The vector lives until after the DSP's release
    // at the end.
    std::vector<float> sideChain(2048, 0.75f);
    FMOD::DSP* dsp = NativeAudioEffectWrapper::CreateDSP(handle, manager->GetFMODSystem(), nullptr, sideChain.data(),
                                                         nullptr, nullptr);
    ASSERT_NE(dsp, nullptr);
    s_SideChainSeen.clear();
    // The effect's first block comes after the clock moved on since its creation.
    Advance(1);
    ASSERT_EQ(manager->GetChannelGroup_FMODMaster()->addDSP(dsp, nullptr), FMOD_OK);
    Advance(1);
    ASSERT_EQ(s_SideChainSeen.size(), 1u);
    // The wrapper has seen that ticks passed without this effect, so the process callback gets a
    // cleared buffer and not the old 0.75.
    EXPECT_EQ(s_SideChainSeen[0], 0.0f);
    dsp->release();
}

TEST_F(AudioManagerTest, TheModuleInterfaceAnswersTheManagersClockRateAndBuffer)
{
    // Set up before any manager exists. The same interface answers 0 now and the manager's values
    // later, so it looks the manager up at the time of the call.
    InitializeAudioModuleInterface();
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    // No manager loaded: every answer is 0.
    EXPECT_EQ(audio->GetDSPClock(), 0u);
    EXPECT_EQ(audio->GetOutputSampleRate(), 0u);
    EXPECT_EQ(audio->GetDSPBufferSize(), 0u);

    AudioManager* manager = NewManager();
    manager->AwakeAfterLoad(0);
    Advance(3);
    EXPECT_EQ(audio->GetDSPClock(), manager->GetDSPClock());
    EXPECT_EQ(audio->GetOutputSampleRate(), 48000u);
    EXPECT_EQ(audio->GetDSPBufferSize(), 1024u);
    // Done by the test itself, because the fixture's TearDown does not touch the module interface
    // and a later test would find it still in place.
    CleanupAudioModuleInterface();
    EXPECT_EQ(GetIAudio(), nullptr);
}
