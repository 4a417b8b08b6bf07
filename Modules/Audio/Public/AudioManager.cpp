// The audio manager's settings and the sound kit's life: start-up with its fall-backs, the output
// set-up, the channel-group tree and the master DSP, shutdown and reset, device changes and the
// configuration event.
#include "Modules/Audio/Public/AudioManager.h"

#include <cstdio>
#include <cstring>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManagerCallbacks.h"
#include "Modules/Audio/Public/AudioScriptBuffers.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/Plugins/NativePlugins.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
const char* const kFile = "Modules/Audio/Public/AudioManager";
// Upper limits applied by CheckConsistency. For the sample rate and the buffer size 0 stays
// allowed and means the kit's own value, while voice counts are raised to at least 1.
constexpr int32_t kMaxSampleRate = 96000;
constexpr int32_t kMaxDSPBufferSize = 8192;
constexpr int32_t kMaxVirtualVoices = 4095;
constexpr int32_t kMaxRealVoices = 255;
constexpr FMOD_DEBUGLEVEL kDebugLevel = FMOD_DEBUG_DISPLAY_TIMESTAMPS | FMOD_DEBUG_DISPLAY_THREAD;
// Room reserved once for the effect list, so that adding up to this many entries does not move the
// array.
constexpr size_t kNativeEffectCapacity = 1024;

// What the kit's device takes at init on this platform.
struct KitPlatformDriverData
{
    // The struct reaches the kit's init as an untyped pointer, so the order and types of its
    // fields are a contract with the kit and cannot be changed on this side alone.
    int32_t sessionCategory;
    bool forceSpeakerOutput;
    bool forceMixWithOthers;
};

float ClampSetting(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Zero and negative counts become 1, because the system must have at least one voice: 0 gives 1,
// and 5000 with a maximum of 4095 gives 4095.
int32_t ClampVoices(int32_t count, int32_t maximum)
{
    return count <= 0 ? 1 : (count > maximum ? maximum : count);
}

// A null pointer counts as zero, so callers can pass either to mean the default device.
bool IsZeroGUID(const FMOD_GUID* guid)
{
    static const FMOD_GUID zero{};
    return guid == nullptr || std::memcmp(guid, &zero, sizeof(zero)) == 0;
}

// Takes the pointer by reference and clears it, so closing twice does not release a group twice
// and users of the group see that it is gone.
void ReleaseGroup(FMOD::ChannelGroup*& group)
{
    if (group != nullptr)
        AUDIO_KIT_CALL(kFile, group->release());
    group = nullptr;
}

// Without a scripting manager no managed code is loaded: there is nobody to tell, and the class list
// would report every one of its classes missing.
bool ManagedCodeIsLoaded()
{
    return GetMonoManagerPtr() != nullptr;
}

// The result is not handed back; InitSoundSystem checks the four group pointers after the last
// call instead.
void CreateGroup(FMOD::System* system, const char* name, FMOD::ChannelGroup** group)
{
    AUDIO_KIT_CALL(kFile, system->createChannelGroup(name, group));
}
} // namespace

ObjectTypeInfo AudioManager::s_TypeRecord;

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SpatializerPlugin(kMemAudio), m_AmbisonicDecoderPlugin(kMemAudio),
      m_LastErrorText(kMemAudio), m_NativeEffects(kMemAudio), m_RememberedSpatializer(kMemAudio),
      m_RememberedAmbisonicDecoder(kMemAudio)
{
    // Each list is a ring around a head kept in the manager: a walk starts at the head's next node
    // and ends when it is back at the head. The heads must be set up before anything is inserted
    // or walked.
    m_Listeners.MakeEmptyHead();
    m_PlayingSources.MakeEmptyHead();
    m_ScheduledSources.MakeEmptyHead();
    ResetSettings();
    // The callback is static and registered without user data, so one registration serves
    // whichever manager is current; the check keeps a second manager object from adding it again.
    CallbackArray<void()>& scriptCacheCreated = GetGlobalCallbackRegistry().scriptCacheCreated;
    if (!scriptCacheCreated.IsRegistered(&AudioManager::ScriptCacheCreated, nullptr))
        scriptCacheCreated.Register(&AudioManager::ScriptCacheCreated);
}

// Looks the manager up at call time, since the registration carries no pointer to one and there
// may be none.
void AudioManager::ScriptCacheCreated()
{
    if (AudioManager* manager = GetAudioManager())
        manager->RefreshScriptBuffers();
}

// Makes the buffers on first use. With audio disabled or no system running they are returned
// unfilled, and RefreshScriptBuffers can fill them later.
AudioScriptBuffers& AudioManager::GetScriptBuffers()
{
    if (m_ScriptBuffers == nullptr)
    {
        m_ScriptBuffers = EngineNew<AudioScriptBuffers>(kMemAudio);
        if (!m_DisableAudio && m_FMODSystem != nullptr)
            m_ScriptBuffers->Refresh(m_FMODSystem);
    }
    return *m_ScriptBuffers;
}

void AudioManager::RefreshScriptBuffers()
{
    if (m_DisableAudio || m_FMODSystem == nullptr)
        return;
    // Making the buffers already refreshes them, so the two branches keep a first call from doing
    // the work twice.
    if (m_ScriptBuffers == nullptr)
        GetScriptBuffers();
    else
        m_ScriptBuffers->Refresh(m_FMODSystem);
}

// The sound system, effects and script buffers are released in CleanupBeforeDestroy, not here.
AudioManager::~AudioManager() = default;

// Shared by the constructor and SetDefaultValues. A sample rate or buffer size of 0 leaves the
// choice to the kit when the output is set up.
void AudioManager::ResetSettings()
{
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_AmbisonicDecoderPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
}

void AudioManager::SetDefaultValues()
{
    ResetSettings();
    m_RequestedDeviceGUID = FMOD_GUID{};
    m_CurrentDeviceGUID = FMOD_GUID{};
}

// Stores the counts unclamped and does not touch a running system. InitOutput clamps them through
// CheckConsistency, so they take effect at the next start or reset.
void AudioManager::SetVoiceCounts(int32_t virtualVoices, int32_t realVoices)
{
    m_VirtualVoiceCount = virtualVoices;
    m_RealVoiceCount = realVoices;
}

// Brings every numeric setting into its range. InitOutput runs it again before using the settings,
// because setters such as SetVoiceCounts store values as given.
void AudioManager::CheckConsistency()
{
    m_Volume = ClampSetting(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = ClampSetting(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = ClampSetting(m_DopplerFactor, 0.0f, 10.0f);
    // Keeps the mode within 1 to 7: 0 becomes 1 and 9 becomes 7.
    if (m_DefaultSpeakerMode <= 0)
        m_DefaultSpeakerMode = 1;
    else if (m_DefaultSpeakerMode >= 8)
        m_DefaultSpeakerMode = 7;
    m_SampleRate = m_SampleRate < 0 ? 0 : (m_SampleRate > kMaxSampleRate ? kMaxSampleRate : m_SampleRate);
    m_DSPBufferSize =
        m_DSPBufferSize < 0 ? 0 : (m_DSPBufferSize > kMaxDSPBufferSize ? kMaxDSPBufferSize : m_DSPBufferSize);
    m_VirtualVoiceCount = ClampVoices(m_VirtualVoiceCount, kMaxVirtualVoices);
    m_RealVoiceCount = ClampVoices(m_RealVoiceCount, kMaxRealVoices);
}

// The order of the calls and the names, spaces included, are the stored layout of the settings;
// changing either breaks the reading of data already saved.
template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    // A string can end at any byte, so the stream is brought back to its alignment before the next
    // field; the two flags at the end need the same.
    transfer.Align();
    transfer.Transfer(m_AmbisonicDecoderPlugin, "m_AmbisonicDecoderPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

bool AudioManager::CheckResult(FMOD_RESULT result, const char* message)
{
    if (result == FMOD_OK)
        return true;
    // Kept apart from the log because SystemCallback puts the last error text into its own
    // warning. A successful result returns above and leaves the earlier error in place.
    m_LastErrorText = AudioKitErrorText(result);
    m_LastErrorCode = int32_t(result);
    core::string text(message, kMemTempAlloc);
    text += m_LastErrorText;
    ErrorString(text.c_str());
    return false;
}

// The active values record what the system was started with. AwakeAfterLoad compares them with the
// settings to decide whether a restart is needed.
void AudioManager::CopySettingsToActive()
{
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
}

// Starts the system in a fixed order: create, prepare, set up the output, then build the group
// tree. It also serves restarts, where the system object still exists and has merely been closed.
// A failure to create, prepare or open the output turns audio off, so later calls return at once.
bool AudioManager::InitSoundSystem()
{
    if (m_DisableAudio)
        return false;
    FMOD_DEBUGLEVEL level = 0;
    // The level is set just when it differs from the wanted one, and only the answer that logging
    // is unsupported is reported; start-up goes on either way.
    if (FMOD::Debug_GetLevel(&level) == FMOD_OK && level != kDebugLevel &&
        FMOD::Debug_SetLevel(kDebugLevel) == FMOD_ERR_UNSUPPORTED)
        ErrorString("This version of FMOD does not support debug output. Please rebuild Orvix with the Debug "
                    "(-D postfixed) version of the FMOD libraries, or turn off the FMOD logging switches.");
    // CloseSoundSystem keeps the system object, so a reset skips this block and reuses it with its
    // file callbacks.
    if (m_FMODSystem == nullptr)
    {
        // Installed before the system is created, so that its own allocations already go through
        // them.
        InstallAudioMemoryCallbacks();
        if (!CheckResult(FMOD::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            m_DisableAudio = true;
            return false;
        }
        InstallAudioFileCallbacks(m_FMODSystem);
    }
    unsigned version = 0;
    AUDIO_KIT_CALL(kFile, m_FMODSystem->getVersion(&version));
    // Steps that fail here leave the system made but not started: release it and turn audio off, so
    // that nothing later calls into a half-made system every frame.
    bool prepared = CheckResult(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES),
                                "FMOD failed to initialize ... ") &&
                    CheckResult(m_FMODSystem->setCallback(&AudioManager::SystemCallback),
                                "FMOD failed to setup system callbacks ... ") &&
                    CheckResult(m_FMODSystem->set3DRolloffCallback(&AudioChannelRolloffCallback),
                                "FMOD failed to setup channel callbacks ... ");
    if (!prepared || !InitOutput())
    {
        // InitOutput may have failed at any of its steps, so the system is closed before release.
        // If preparation failed, output set-up was never tried and release alone is enough.
        if (prepared)
            CloseSoundSystem();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }
    if (!CheckResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                     "FMOD failed to setup channel groups ... "))
        return false;

    // Publishes rate, block length and clock for the readers of the shared clock state. Update
    // renews the rate each frame, but block length and starting clock are written here.
    AudioDSPClockState& clock = GetAudioDSPClockState();
    int rate = 0;
    unsigned blockLength = 0;
    unsigned hi = 0, lo = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_FMODSystem->getDSPBufferSize(&blockLength, nullptr);
    m_FMODSystem->getDSPClock(&hi, &lo);
    clock.sampleRate = uint32_t(rate);
    clock.dspBufferSize = blockLength;
    // The kit gives the clock as two 32-bit halves: hi 1 and lo 5 make 4294967301.
    clock.dspClock.store((uint64_t(hi) << 32) | lo);

    // The effect's description survives a reset, while the DSP made from it belongs to one run of
    // the system and is made anew after each close.
    if (m_MasterDSPEffect.wrapper == nullptr)
        m_MasterDSPEffect = NativeAudioEffectWrapper::Create(MakeMasterDSPDefinition());
    m_MasterDSP =
        NativeAudioEffectWrapper::CreateDSP(m_MasterDSPEffect, m_FMODSystem, nullptr, nullptr, nullptr, nullptr);
    if (m_MasterDSP != nullptr)
        AUDIO_KIT_CALL(kFile, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));

    // Two branches hang below the master, one with effects and one without, each an IgnoreVol
    // group with a UseVol group inside. The listener volume is set on the UseVol groups alone, so
    // sounds placed directly in an IgnoreVol group keep their level.
    CreateGroup(m_FMODSystem, "FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume);
    CreateGroup(m_FMODSystem, "FX_UseVol", &m_ChannelGroup_FX_UseVolume);
    CreateGroup(m_FMODSystem, "NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume);
    CreateGroup(m_FMODSystem, "NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume);
    if (m_ChannelGroup_FX_IgnoreVolume == nullptr || m_ChannelGroup_FX_UseVolume == nullptr ||
        m_ChannelGroup_NoFX_IgnoreVolume == nullptr || m_ChannelGroup_NoFX_UseVolume == nullptr)
        return false;
    // The nesting order matters: UseVol goes inside IgnoreVol, so that filters on FX_IgnoreVol
    // also reach the sounds whose volume is scaled.
    if (!CheckResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume),
                     "FMOD failed to setup channel groups ... ") ||
        !CheckResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume),
                     "FMOD failed to setup channel groups ... ") ||
        !CheckResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume),
                     "FMOD failed to setup channel groups ... ") ||
        !CheckResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume),
                     "FMOD failed to setup channel groups ... "))
        return false;
    // Needs the finished tree, since it finds its target by following the inputs of the master
    // group.
    RerouteReverb();
    // InitOutput may have lowered the active speaker mode to what the driver offers. Copying again
    // makes it equal to the setting; otherwise AwakeAfterLoad would see a difference and reset the
    // system every time it runs.
    CopySettingsToActive();
    if (m_SoundManager == nullptr)
        m_SoundManager = EngineNew<SoundManager>(kMemAudio);
    return true;
}

// Configures the device from the settings and starts the kit. Speaker mode, buffer size, format
// and voice count must be set before init, which fixes them until the next close.
bool AudioManager::InitOutput()
{
    CheckConsistency();
    int drivers = 0;
    bool listed = CheckResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... ");
    // With no device, or when the count cannot be read, the silent output is chosen so that
    // start-up can continue.
    if (!listed || drivers == 0)
    {
        if (!CheckResult(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND),
                         "FMOD failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    if (!CheckResult(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, NULL, &m_DriverSpeakerMode),
                     "FMOD failed to get driver capabilities ... "))
        return false;

    CopySettingsToActive();
    // Lowers the mode to the driver's when the project asks for more: 7.1 (6) on a stereo driver
    // (2) becomes 2. The SRS matrix mode is exempt because it is carried over stereo, although its
    // number is the higher one.
    if (m_DriverSpeakerMode < m_ActiveSpeakerMode && m_ActiveSpeakerMode != FMOD_SPEAKERMODE_SRS5_1_MATRIX)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;

    // These values stand when no player settings are loaded. Otherwise preparing for recording
    // decides the category first, ahead of muting other audio.
    KitPlatformDriverData platform{1, false, true};
    if (const PlayerSettings* settings = GetPlayerSettingsIfLoaded())
    {
        platform.sessionCategory = settings->prepareIOSForRecording ? 4 : (settings->muteOtherAudioSources ? 2 : 1);
        platform.forceSpeakerOutput = settings->forceIOSSpeakersWhenRecording;
        platform.forceMixWithOthers = !settings->muteOtherAudioSources;
    }

    FMOD_RESULT result = m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE(m_ActiveSpeakerMode));
    if (result != FMOD_OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back "
                      "to stereo.");
        // Stereo is the single fall-back; if it is refused too, the check below ends the set-up.
        result = m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
    }
    if (!CheckResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    // Read once, before the first setDSPBufferSize, because afterwards the kit would report the
    // size set here. This keeps the kit's own default available when a later reset finds the
    // setting back at 0.
    if (m_DefaultDSPBufferSize == 0)
        m_FMODSystem->getDSPBufferSize(&m_DefaultDSPBufferSize, NULL);
    // The number of buffers is read so that it can be passed back unchanged; the project chooses
    // just the block length.
    int bufferCount = 0;
    if (!CheckResult(m_FMODSystem->getDSPBufferSize(NULL, &bufferCount), "FMOD failed to get number of DSP buffers"))
        return false;
    unsigned blockLength = m_DSPBufferSize != 0 ? unsigned(m_DSPBufferSize) : m_DefaultDSPBufferSize;
    if (!CheckResult(m_FMODSystem->setDSPBufferSize(blockLength, bufferCount),
                     "FMOD failed to set DSP Buffer size ... "))
        return false;

    int kitRate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (!CheckResult(m_FMODSystem->getSoftwareFormat(&kitRate, &format, NULL, NULL, &resampler, NULL),
                     "FMOD failed to get driver capabilities ... "))
        return false;
    // A rate of 0 means the kit's own. If a chosen rate is refused as invalid, the call is
    // repeated with the kit's rate, so an unsupported setting does not cost the whole audio
    // system.
    result = m_FMODSystem->setSoftwareFormat(m_ActiveSampleRate != 0 ? m_ActiveSampleRate : kitRate, format, 0, 8,
                                             resampler);
    if (result == FMOD_ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(kitRate, format, 0, 8, resampler);
    if (!CheckResult(result, "FMOD failed to get driver capabilities ... "))
        return false;
    // This is the number of voices actually mixed. The larger virtual count goes to init below and
    // bounds how many can be playing at once, heard or not.
    if (!CheckResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount),
                     "FMOD failed to set software channel count ... "))
        return false;

    result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, &platform);
    // A device that will not open is replaced by the silent output, and init is tried once more.
    // The function then still succeeds, so sounds keep their timing though nothing is heard.
    if (result != FMOD_OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, &platform);
    }
    return CheckResult(result, "FMOD failed to initialize ... ");
}

// Moves the kit's reverb from beside the master group to below it. Units named "SFX Reverb" that
// feed the same parent as the master's head are reconnected further down, so that their output
// also passes through the master's chain.
void AudioManager::RerouteReverb()
{
    AUDIO_KIT_CALL(kFile, m_FMODSystem->update());
    FMOD::DSP* dspMaster = nullptr;
    FMOD::DSP* dspMasterParent = nullptr;
    FMOD::DSP* dspTarget = nullptr;
    if (!AUDIO_KIT_CALL(kFile, m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)) || dspMaster == nullptr)
        return;
    AUDIO_KIT_CALL(kFile, dspMaster->getOutput(0, &dspMasterParent, NULL));
    // The same variable is used for both steps: first it holds the head's first input, then that
    // unit's first input, which becomes the new parent of the reverb.
    if (AUDIO_KIT_CALL(kFile, dspMaster->getInput(0, &dspTarget, NULL)) && dspTarget != nullptr)
        AUDIO_KIT_CALL(kFile, dspTarget->getInput(0, &dspTarget, NULL));
    // With nothing above the master there is nothing beside it to move.
    if (dspMasterParent == nullptr)
        return;
    int numInputs = 0;
    AUDIO_KIT_CALL(kFile, dspMasterParent->getNumInputs(&numInputs));
    for (int n = 0; n < numInputs; ++n)
    {
        FMOD::DSP* dspToBeRerouted = nullptr;
        if (!AUDIO_KIT_CALL(kFile, dspMasterParent->getInput(n, &dspToBeRerouted, NULL)) || dspToBeRerouted == nullptr)
            continue;
        char namebuf[32] = {};
        AUDIO_KIT_CALL(kFile, dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL));
        if (std::strcmp(namebuf, "SFX Reverb") != 0 || dspTarget == nullptr)
            continue;
        // Cuts the outputs and keeps the inputs, so whatever feeds the reverb stays connected
        // while it changes parent.
        AUDIO_KIT_CALL(kFile, dspToBeRerouted->disconnectAll(false, true));
        AUDIO_KIT_CALL(kFile, dspTarget->addInput(dspToBeRerouted, NULL));
    }
}

// Runs after settings are loaded or changed: it starts the system if there is none, restarts it if
// an active value differs, then applies the settings that work on a running system.
void AudioManager::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitSoundSystem();
        m_ListenerPause = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // These five can be changed only through a restart. Volume and rolloff are left out because
    // they are applied directly below.
    if (m_ActiveSampleRate != m_SampleRate || m_ActiveDSPBufferSize != m_DSPBufferSize ||
        m_ActiveSpeakerMode != m_DefaultSpeakerMode || m_ActiveVirtualVoiceCount != m_VirtualVoiceCount ||
        m_ActiveRealVoiceCount != m_RealVoiceCount)
    {
        ResetSoundSystem();
        // A failed restart releases the system and clears the pointer, so it has to be tested
        // again before use.
        if (m_FMODSystem == nullptr)
            return;
    }
    // The project volume replaces any value set earlier through SetListenerVolume.
    m_ListenerVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        m_ChannelGroup_FX_UseVolume->setVolume(m_ListenerVolume);
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_ListenerVolume);
    // The kit's own Doppler stays off; sources compute theirs.
    m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale);
}

namespace
{
const char* const kManagerFile = "Modules/Audio/Public/AudioManager";

// Every live object of the class; none when the class is not registered in this run.
template <class Visit> void ForEachObjectOfClass(const ObjectTypeInfo* type, Visit visit)
{
    if (!type->IsRegisteredAndNumbered())
        return;
    // The objects are gathered first and visited afterwards, so objects made during the visits are
    // not visited. A visitor must not destroy other objects of the list.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(type, objects, false);
    for (Object* object : objects)
        visit(object);
}

// A script behaviour's filter keeps its bypass state across a reset of the sound system.
void SaveFilterBypass(Object* object)
{
    // Reads the existing DSP and does not ask for one to be made. The bypass flag is stored in the
    // AudioCustomFilter, because the DSP itself is released when the system closes.
    FMOD::DSP* dsp = static_cast<MonoBehaviour*>(object)->GetAudioFilterDSP();
    if (dsp == nullptr)
        return;
    AudioCustomFilter* customFilter = nullptr;
    FMOD_RESULT result;
    if (AUDIO_KIT_CALL(kManagerFile, result = dsp->getUserData((void**)&customFilter)) && customFilter != nullptr)
        AUDIO_KIT_CALL(kManagerFile, result = dsp->getBypass(&customFilter->m_SavedBypassState));
}

void RestoreFilterBypass(Object* object)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    // Makes the DSP again in the new system, since the old one was released.
    FMOD::DSP* dsp = behaviour->GetOrCreateAudioFilterDSP();
    if (dsp == nullptr)
        return;
    AudioCustomFilter* customFilter = nullptr;
    FMOD_RESULT result;
    // With its filter object found, the DSP gets the saved flag back. Without one there is no
    // saved flag, and the DSP is bypassed exactly when the behaviour is disabled.
    if (AUDIO_KIT_CALL(kManagerFile, result = dsp->getUserData((void**)&customFilter)) && customFilter != nullptr)
        AUDIO_KIT_CALL(kManagerFile, dsp->setBypass(customFilter->m_SavedBypassState));
    else
        AUDIO_KIT_CALL(kManagerFile, dsp->setBypass(!behaviour->GetEnabled()));
}
} // namespace

// Stops the system but keeps the object, so that InitSoundSystem can start it again; releasing it
// is left to the callers. Everything made from the system goes before close, as its handles are
// invalid afterwards.
void AudioManager::CloseSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    // Must come first: the source and listener steps below release resources and DSPs, and the
    // bypass state could no longer be read from them.
    ForEachObjectOfClass(MonoBehaviour::GetClassTypeRecord(), &SaveFilterBypass);
    ForEachObjectOfClass(AudioSource::GetClassTypeRecord(),
                         [](Object* object) { static_cast<AudioSource*>(object)->ReleaseAudioResources(); });
    ForEachObjectOfClass(AudioListener::GetClassTypeRecord(),
                         [](Object* object) { static_cast<AudioListener*>(object)->ReleaseFilterDSPs(); });
    ReleaseGroup(m_ChannelGroup_FX_IgnoreVolume);
    ReleaseGroup(m_ChannelGroup_NoFX_IgnoreVolume);
    ReleaseGroup(m_ChannelGroup_FX_UseVolume);
    ReleaseGroup(m_ChannelGroup_NoFX_UseVolume);
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    // The master group belongs to the system, so the pointer is dropped without a release.
    m_ChannelGroup_FMODMaster = nullptr;
    // Must precede the deletion below, because ReleaseAllClipSounds does nothing once the sound
    // manager is gone.
    ReleaseAllClipSounds();
    EngineDelete(m_SoundManager, kMemAudio);
    m_SoundManager = nullptr;
    m_FMODSystem->close();
}

void AudioManager::ReleaseAllClipSounds()
{
    if (m_SoundManager == nullptr)
        return;
    ForEachObjectOfClass(AudioClip::GetClassTypeRecord(),
                         [](Object* clip) { static_cast<AudioClip*>(clip)->ReleaseSound(); });
}

// Restarts the system and rebuilds what depended on it. A failed restart leaves m_FMODSystem null,
// so callers test it afterwards.
void AudioManager::ResetSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseSoundSystem();
    InitSoundSystem();
    // Clips come before sources, because a source that wakes up may need its clip's sound.
    ForEachObjectOfClass(AudioClip::GetClassTypeRecord(),
                         [](Object* clip) { static_cast<AudioClip*>(clip)->RebuildAfterReset(); });
    ForEachObjectOfClass(AudioSource::GetClassTypeRecord(),
                         [](Object* object) { static_cast<AudioSource*>(object)->AwakeAfterLoad(0); });
    // The groups are new and empty, so each registered listener has to attach its script filters
    // again.
    for (ListNode<AudioListener>* node = m_Listeners.GetNext(); node != &m_Listeners; node = node->GetNext())
        node->GetOwner()->ApplyFilters();
    // Comes after the filters are attached, so the saved bypass state is what finally holds.
    ForEachObjectOfClass(MonoBehaviour::GetClassTypeRecord(), &RestoreFilterBypass);
    // The new system may run at another rate and block length; their readers take them again.
    GetGlobalCallbackRegistry().audioOutputChanged.Invoke();
    // Sets just the pending flag. Whether the device changed is left as the driver code recorded
    // it, so scripts can tell a reset they asked for from a new device.
    m_ConfigurationChangedPending = true;
    RaiseConfigurationChanged();
}

// Tells native and managed listeners about a change once per pending flag. It is called from
// ResetSoundSystem and again in each Update, which catches changes noted by the driver callback.
void AudioManager::RaiseConfigurationChanged()
{
    if (!m_ConfigurationChangedPending)
        return;
    const bool deviceWasChanged = m_DeviceWasChanged;
    // Both flags are cleared before the callbacks run, so a change made inside a callback is
    // recorded as new and not wiped out afterwards.
    m_ConfigurationChangedPending = false;
    m_DeviceWasChanged = false;
    // The depth is read before it is raised. The first call sees 0 and a call nested in its
    // callbacks sees 1, and both go through; the next nested one sees 2 and logs the error instead
    // of recursing without end.
    const int32_t depth = m_ConfigurationChangedDepth++;
    if (depth < 2)
    {
        GetGlobalCallbackRegistry().audioConfigurationChanged.Invoke();
        if (ManagedCodeIsLoaded())
            AudioSettingsInvokeOnAudioConfigurationChanged(deviceWasChanged);
    }
    else
    {
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
                    "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    }
    --m_ConfigurationChangedDepth;
}

// One frame of audio: due sources start, listeners and sources update, the kit processes the
// changes, and only then are resets and notifications handled.
void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    // Comes before the walks, so a source started here is already in the playing list and is
    // updated in this same frame.
    StartScheduledSources();
    for (ListNode<AudioListener>* node = m_Listeners.GetNext(); node != &m_Listeners;)
    {
        // The next node is read before the call, because an update may take its own node out of
        // the list.
        ListNode<AudioListener>* next = node->GetNext();
        node->GetOwner()->Update();
        node = next;
    }
    // Sources follow the listeners, so they work with the listener attributes of this frame.
    for (ListNode<AudioSource>* node = m_PlayingSources.GetNext(); node != &m_PlayingSources;)
    {
        ListNode<AudioSource>* next = node->GetNext();
        node->GetOwner()->Update();
        node = next;
    }
    // The rate is read again each frame, so users of the shared state see a change of output
    // format.
    AudioDSPClockState& clock = GetAudioDSPClockState();
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    clock.sampleRate = uint32_t(rate);
    uint32_t flags = clock.flags.load(std::memory_order_relaxed) | AudioDSPClockState::kFlagUpdated;
    // 0 is the running state.
    if (GetPlayerPauseState() != 0)
        flags |= AudioDSPClockState::kFlagPlayerNotRunning;
    else
        flags &= ~uint32_t(AudioDSPClockState::kFlagPlayerNotRunning);
    clock.flags.store(flags, std::memory_order_relaxed);
    // Placed after both walks, because the kit applies listener and channel changes in its own
    // update; earlier, they would be heard a frame late.
    AUDIO_KIT_CALL(kFile, m_FMODSystem->update());
    // SystemCallback merely requests the reset. It is carried out here, after the kit's update has
    // returned, because closing the system from inside one of its own callbacks would pull it away
    // under the running call.
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        ResetSoundSystem();
    }
    RaiseConfigurationChanged();
    // The system is tested again, since the reset above may have failed and released it.
    if (m_FMODSystem != nullptr && ManagedCodeIsLoaded())
        AudioSettingsInvokeOnAudioManagerUpdate();
}

// The same walks for fixed steps, for listeners and sources that move with physics. Neither the
// kit's update nor the start of scheduled sources runs here; those belong to Update.
void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    for (ListNode<AudioListener>* node = m_Listeners.GetNext(); node != &m_Listeners;)
    {
        ListNode<AudioListener>* next = node->GetNext();
        node->GetOwner()->FixedUpdate();
        node = next;
    }
    for (ListNode<AudioSource>* node = m_PlayingSources.GetNext(); node != &m_PlayingSources;)
    {
        ListNode<AudioSource>* next = node->GetNext();
        node->GetOwner()->FixedUpdate();
        node = next;
    }
}

void AudioManager::SetListenerPause(bool pause)
{
    // An unchanged value is dropped, so repeated calls do not walk the playing sources again.
    if (m_ListenerPause == pause)
        return;
    m_ListenerPause = pause;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(bool pause)
{
    if (m_ApplicationPause == pause)
        return;
    m_ApplicationPause = pause;
    UpdatePauseState();
}

// An application pause stops every source. A listener pause spares the sources that ask to ignore
// it.
bool AudioManager::IsPausedFor(bool ignoreListenerPause) const
{
    return m_ApplicationPause || (m_ListenerPause && !ignoreListenerPause);
}

// Measures how long the output clock ran during pauses, then passes the new state to the playing
// sources. GetScheduledStartTick uses the total to turn script time, which stands still in a
// pause, into clock ticks.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t now = GetDSPClock();
    if (m_ListenerPause || m_ApplicationPause)
    {
        // 0 means that no pause is being timed, so overlapping pauses count as one. Listener
        // paused at tick 1000, application at 3000, listener resumed at 4000 and application at
        // 6000 adds 5000 ticks, once.
        if (m_PauseStartDSPClock == 0)
            m_PauseStartDSPClock = now;
    }
    else if (m_PauseStartDSPClock != 0)
    {
        m_PausedDSPTicks += now - m_PauseStartDSPClock;
        m_PauseStartDSPClock = 0;
    }
    for (ListNode<AudioSource>* node = m_PlayingSources.GetNext(); node != &m_PlayingSources;)
    {
        ListNode<AudioSource>* next = node->GetNext();
        node->GetOwner()->UpdatePauseState();
        node = next;
    }
}

void AudioManager::AddPlayingSource(AudioSource* source)
{
    // A second insertion is ignored, so a source is never updated twice in one walk.
    if (source->m_PlayingNode.IsInList())
        return;
    source->m_PlayingNode.InsertBefore(&m_PlayingSources);
}

// Takes the source out of both lists, so one that is waiting to start is cancelled as well.
void AudioManager::RemoveSource(AudioSource* source)
{
    source->m_ScheduledNode.RemoveFromList();
    source->m_PlayingNode.RemoveFromList();
}

// Queues the source for the next StartScheduledSources. Scheduling again replaces the start value
// and moves the source to the end, so it cannot be queued twice.
void AudioManager::ScheduleSource(AudioSource* source, double startValue)
{
    source->m_ScheduledNode.RemoveFromList();
    source->m_ScheduledTime = startValue;
    source->m_ScheduledNode.InsertBefore(&m_ScheduledSources);
}

void AudioManager::StartScheduledSources()
{
    // The clock is read once for the whole batch, so sources given the same delay in one frame
    // start on the same tick.
    const uint64_t now = GetDSPClock();
    while (!m_ScheduledSources.IsEmptyHead())
    {
        AudioSource* source = m_ScheduledSources.GetNext()->GetOwner();
        // Unlinked before it is started, so the loop always moves forward and a source that is
        // scheduled again during the call goes to the end of the queue.
        source->m_ScheduledNode.RemoveFromList();
        // A value of 0 means no set time: the source skips StartScheduled and just joins the
        // playing list.
        if (source->m_ScheduledTime != 0.0)
            source->StartScheduled(GetScheduledStartTick(source->m_ScheduledTime, now));
        AddPlayingSource(source);
        source->UpdatePauseState();
    }
}

// Changes the volume of the running groups and leaves the m_Volume setting alone, so the next
// AwakeAfterLoad puts the project's value back.
void AudioManager::SetListenerVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        m_ChannelGroup_FX_UseVolume->setVolume(volume);
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        m_ChannelGroup_NoFX_UseVolume->setVolume(volume);
    m_ListenerVolume = volume;
}

// Turns a start value in seconds into a tick of the output clock. A positive value is a point in
// time, a negative one a delay from now. At 48000 Hz, 2.0 with 4800 paused ticks gives 96000 +
// 4800 = 100800, and -0.5 at tick 1000000 gives 1024000. 0 means no schedule.
uint64_t AudioManager::GetScheduledStartTick(double startValue, uint64_t now) const
{
    if (startValue == 0.0 || m_FMODSystem == nullptr)
        return 0;
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A start from script may be anything: the tick count is held inside 64 bits rather than cast
    // unchecked, and a start that cannot be reached is the latest tick there is.
    const double ticks = (startValue > 0.0 ? startValue : -startValue) * double(rate);
    const uint64_t base = startValue > 0.0 ? m_PausedDSPTicks : now;
    constexpr double kLastTick = 18446744073709549568.0; // the largest double below 2^64
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends up at the latest tick.
    if (!(ticks < kLastTick))
        return UINT64_MAX;
    const uint64_t offset = uint64_t(ticks);
    // The test subtracts from the maximum because adding first could wrap around and give a tick
    // long past.
    return offset > UINT64_MAX - base ? UINT64_MAX : offset + base;
}

// Returns the gain between 0 and 1 for a distance, by rolloff mode; a mode other than 0, 1 or 2
// gives 1.
float AudioManager::GetDistanceAttenuation(int32_t rolloffMode, float minDistance, float maxDistance,
                                           const AnimationCurve* customRolloff, float distance) const
{
    float gain = 1.0f;
    switch (rolloffMode)
    {
    case 0:
    {
        // Inverse distance: the rolloff scale stretches just the part beyond the minimum. With
        // minimum 1, scale 2 and distance 5 the scaled distance is 1 + 2 * 4 = 9 and the gain 1/9.
        float scaled = distance;
        if (minDistance < distance && m_RolloffScale != 1.0f)
            scaled = minDistance + m_RolloffScale * (distance - minDistance);
        // The lower bound avoids a division by zero at the listener's own position. Inside the
        // minimum distance the quotient exceeds 1 and is cut to 1 at the end.
        gain = minDistance / (scaled > 0.000001f ? scaled : 0.000001f);
        break;
    }
    case 1:
        // Linear from 1 at the minimum to 0 at the maximum: with 1 and 11, a distance of 6 gives 5
        // / 10 = 0.5. A range that is empty or reversed gives full gain instead of dividing by
        // zero.
        gain = maxDistance - minDistance <= 0.0f ? 1.0f : (maxDistance - distance) / (maxDistance - minDistance);
        break;
    case 2:
        // The curve is read over distance as a fraction of the maximum, so 5 of 20 reads it at
        // 0.25. Without a curve or a positive maximum the gain is 1.
        gain = maxDistance <= 0.0f || customRolloff == nullptr ? 1.0f : customRolloff->Evaluate(distance / maxDistance);
        break;
    default:
        break;
    }
    return gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
}

// Listeners are added before the head, which is the end of the ring, so the head's previous node
// is the one registered last.
AudioListener* AudioManager::GetActiveListener()
{
    return m_Listeners.IsEmptyHead() ? nullptr : m_Listeners.GetPrev()->GetOwner();
}

// Called by the kit. It handles a change of the device list by selecting the current device again,
// and leaves the heavier work to Update through flags.
FMOD_RESULT AudioManager::SystemCallback(FMOD_SYSTEM*, FMOD_SYSTEM_CALLBACKTYPE type, void*, void* data2)
{
    if (type == FMOD_SYSTEM_CALLBACKTYPE_DRIVERQUERY)
        return data2 != nullptr ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->m_FMODSystem == nullptr)
        return FMOD_OK;
    int drivers = 0;
    // With no device left there is nothing to switch to, so the present output is kept.
    if (manager->m_FMODSystem->getNumDrivers(&drivers) != FMOD_OK || drivers == 0)
        return FMOD_OK;
    // A zero current GUID stands for the default device, so this call then follows the system to
    // its new driver 0.
    if (manager->SelectOutputDriverByGUID(&manager->m_CurrentDeviceGUID))
    {
        manager->m_ConfigurationChangedPending = true;
        manager->m_DeviceWasChanged = true;
    }
    else
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "Default audio device was changed, but the audio system failed to initialize it (%s). "
                      "Attempting to reset sound system.",
                      manager->m_LastErrorText.c_str());
        WarningString(message);
        manager->m_ResetRequested = true;
    }
    return FMOD_OK;
}

// Switches the output to the device with this GUID; null or zero selects driver 0. The driver
// index cannot be kept in place of the GUID, because it may shift when devices come and go.
bool AudioManager::SelectOutputDriverByGUID(const FMOD_GUID* guid)
{
    if (m_FMODSystem == nullptr)
        return false;
    if (IsZeroGUID(guid))
    {
        m_CurrentDeviceGUID = FMOD_GUID{};
        FMOD_RESULT result = m_FMODSystem->setDriver(0);
        m_LastErrorText = AudioKitErrorText(result);
        return result == FMOD_OK;
    }
    int drivers = 0;
    int current = 0;
    if (m_FMODSystem->getNumDrivers(&drivers) != FMOD_OK || m_FMODSystem->getDriver(&current) != FMOD_OK)
        return false;
    char name[64];
    FMOD_GUID found{};
    // If the device is already in use, this returns true without setting the change flags, so
    // scripts are not told of a change that did not happen.
    if (m_FMODSystem->getDriverInfo(current, name, sizeof(name), &found) == FMOD_OK &&
        std::memcmp(&found, guid, sizeof(found)) == 0)
        return true;
    for (int i = 0; i < drivers; ++i)
    {
        if (m_FMODSystem->getDriverInfo(i, name, sizeof(name), &found) != FMOD_OK ||
            std::memcmp(&found, guid, sizeof(found)) != 0)
            continue;
        FMOD_RESULT result = m_FMODSystem->setDriver(i);
        m_LastErrorText = AudioKitErrorText(result);
        if (result == FMOD_OK)
        {
            m_ConfigurationChangedPending = true;
            m_DeviceWasChanged = true;
            m_CurrentDeviceGUID = *guid;
            return true;
        }
        // The device was found but could not be opened, so the earlier driver is restored and the
        // caller learns of the failure. Other errors let the search go on.
        if (result == FMOD_ERR_OUTPUT_INIT)
        {
            m_FMODSystem->setDriver(current);
            return false;
        }
    }
    return false;
}

void AudioManager::SetRequestedDeviceGUID(const FMOD_GUID* guid)
{
    m_RequestedDeviceGUID = guid != nullptr ? *guid : FMOD_GUID{};
}

// Joins the kit's two 32-bit halves into one count; without a system it is 0.
uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    return (uint64_t(hi) << 32) | lo;
}

// Reports the rate the kit really runs at, which can differ from m_SampleRate when that is 0 or
// was refused.
int32_t AudioManager::GetOutputSampleRate() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

uint32_t AudioManager::GetDSPBufferSize() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned blockSize = 0;
    AUDIO_KIT_CALL(kFile, m_FMODSystem->getDSPBufferSize(&blockSize, NULL));
    return blockSize;
}

int32_t AudioManager::GetNumOutputDrivers() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int numDrivers = 0;
    AUDIO_KIT_CALL(kFile, m_FMODSystem->getNumDrivers(&numDrivers));
    return numDrivers;
}

int32_t AudioManager::GetSpeakerModeChannelCount() const
{
    // Indexed by speaker mode: 2 is stereo with 2 channels, 5 has 6 and 6 has 8. Entry 0 is never
    // read, and a mode outside 1 to 6, or no system, gives 2.
    static const int32_t kChannels[] = {0, 1, 2, 4, 5, 6, 8};
    if (m_FMODSystem != nullptr && m_ActiveSpeakerMode >= 1 && m_ActiveSpeakerMode <= 6)
        return kChannels[m_ActiveSpeakerMode];
    return 2;
}

// Brings the effect list in line with the loaded plugins: entries are marked, those still reported
// or built in are kept, and the rest are dropped. The returned pointer refers to the manager's own
// list, and a later call may move or remove entries, so it should not be held.
const NativeAudioEffectHandle* AudioManager::GetNativeEffectWrappers(int32_t& count)
{
    count = 0;
    if (m_FMODSystem == nullptr || m_DisableAudio)
        return nullptr;
    if (!m_NativeEffectsReserved)
    {
        m_NativeEffects.reserve(kNativeEffectCapacity);
        m_NativeEffectsReserved = true;
    }
    // Entries with a dspType other than 0 do not come from plugins, so they count as seen from the
    // start and survive the clean-up below.
    for (NativeAudioEffectHandle& handle : m_NativeEffects)
        handle.seen = handle.dspType != 0;
    if (NativePluginList* plugins = GetNativePluginList())
        for (int32_t p = 0; p < plugins->GetPluginCount(); ++p)
        {
            void** definitions = nullptr;
            int32_t reported = plugins->GetAudioEffectDefinitions(p, &definitions);
            for (int32_t d = 0; d < reported && definitions != nullptr; ++d)
            {
                const NativeAudioEffectDefinition* definition =
                    static_cast<const NativeAudioEffectDefinition*>(definitions[d]);
                if (definition == nullptr)
                    continue;
                bool known = false;
                // Effects are recognised by name, so one already in the list keeps its wrapper and
                // is not made twice. The comparison is bounded by the size of the name field,
                // which may be filled without a terminator.
                for (NativeAudioEffectHandle& handle : m_NativeEffects)
                    if (handle.wrapper != nullptr &&
                        std::strncmp(handle.wrapper->GetName(), definition->name, sizeof(definition->name)) == 0)
                    {
                        handle.seen = true;
                        known = true;
                    }
                if (known)
                    continue;
                NativeAudioEffectHandle made = NativeAudioEffectWrapper::Create(*definition);
                // A failed effect is not stored, so the next call tries to make it again.
                if (!made.failed)
                {
                    made.seen = true;
                    m_NativeEffects.push_back(made);
                }
            }
        }
    for (size_t i = 0; i < m_NativeEffects.size();)
    {
        if (m_NativeEffects[i].seen)
        {
            ++i;
            continue;
        }
        // The last entry fills the gap and the index stays put, because the entry moved here has
        // not been checked yet.
        m_NativeEffects[i] = m_NativeEffects.back();
        m_NativeEffects.pop_back();
    }
    count = int32_t(m_NativeEffects.size());
    return count > 0 ? m_NativeEffects.data() : nullptr;
}

// Appends copies of the matching handles and does not clear the caller's list first.
void AudioManager::CollectNativeEffects(dynamic_array<NativeAudioEffectHandle>& list, uint64_t flagMask)
{
    int32_t count = 0;
    const NativeAudioEffectHandle* effects = GetNativeEffectWrappers(count);
    for (int32_t i = 0; i < count; ++i)
        if (effects[i].wrapper != nullptr && effects[i].wrapper->HasFlags(flagMask))
            list.push_back(effects[i]);
}

namespace
{
const NativeAudioEffectHandle* FindByName(const NativeAudioEffectHandle* effects, int32_t count, uint64_t flagMask,
                                          const core::string& name)
{
    // An empty name means that no plugin is chosen, so the search ends without a match.
    if (name.empty())
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (effects[i].wrapper != nullptr && effects[i].wrapper->HasFlags(flagMask) &&
            name == effects[i].wrapper->GetName())
            return &effects[i];
    return nullptr;
}
} // namespace

const NativeAudioEffectHandle* AudioManager::FindSpatializerEffect()
{
    int32_t count = 0;
    const NativeAudioEffectHandle* effects = GetNativeEffectWrappers(count);
    return FindByName(effects, count, NativeAudioEffectDefinition::kFlagSpatializer, m_SpatializerPlugin);
}

const NativeAudioEffectHandle* AudioManager::FindAmbisonicDecoderEffect(uint64_t flagMask)
{
    int32_t count = 0;
    const NativeAudioEffectHandle* effects = GetNativeEffectWrappers(count);
    return FindByName(effects, count, flagMask, m_AmbisonicDecoderPlugin);
}

// Once the chosen plugin has been found its name is remembered, and later calls return without
// scanning the plugins. Changing the setting breaks the match and causes a new search; a plugin
// that is not found gives an empty string and is searched for again next time.
const char* AudioManager::GetSpatializerPluginName()
{
    if (!m_SpatializerPlugin.empty() && m_SpatializerPlugin == m_RememberedSpatializer)
        return m_SpatializerPlugin.c_str();
    const NativeAudioEffectHandle* found = FindSpatializerEffect();
    if (found == nullptr)
        return "";
    m_RememberedSpatializer = m_SpatializerPlugin;
    return found->wrapper->GetName();
}

// Works like GetSpatializerPluginName, with its own remembered name.
const char* AudioManager::GetAmbisonicDecoderPluginName()
{
    if (!m_AmbisonicDecoderPlugin.empty() && m_AmbisonicDecoderPlugin == m_RememberedAmbisonicDecoder)
        return m_AmbisonicDecoderPlugin.c_str();
    const NativeAudioEffectHandle* found =
        FindAmbisonicDecoderEffect(NativeAudioEffectDefinition::kFlagAmbisonicDecoder);
    if (found == nullptr)
        return "";
    m_RememberedAmbisonicDecoder = m_AmbisonicDecoderPlugin;
    return found->wrapper->GetName();
}

void AudioManager::FreeNativeEffects()
{
    m_NativeEffects.clear_dealloc();
    // The reserved memory has gone with the list, so the next GetNativeEffectWrappers must reserve
    // it again.
    m_NativeEffectsReserved = false;
    m_MasterDSPEffect = NativeAudioEffectHandle();
}

// The system goes before the effects, since the master DSP was made from one of them.
void AudioManager::CleanupBeforeDestroy()
{
    if (m_FMODSystem != nullptr)
    {
        CloseSoundSystem();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    FreeNativeEffects();
    EngineDelete(m_ScriptBuffers, kMemAudio);
    m_ScriptBuffers = nullptr;
    // The head lies inside this object, so listeners still in the ring would be left linked to
    // freed memory.
    m_Listeners.DetachAll();
    // From here on GetAudioManager no longer finds this object while the base class finishes its
    // clean-up.
    RemoveManagerFromTable(this);
    GlobalGameManager::CleanupBeforeDestroy();
}

// Can be null before the manager exists or after its clean-up, so callers test the result.
AudioManager* GetAudioManager()
{
    return static_cast<AudioManager*>(GetManagerFromTable(kAudioManagerSlot));
}

void RegisterAudioManagerClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        AudioManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "AudioManager", "", kClassIDAudioManager,
        sizeof(AudioManager), &ProduceObjectOfClass<AudioManager>, false, true);
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_AudioManagerRegistrar(&RegisterAudioManagerClass);
