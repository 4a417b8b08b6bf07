#pragma once
// AudioManager (class 11, manager slot 3): the project's audio settings from "globalgamemanagers",
// the sound kit's system and the channel-group tree every sound plays through, the kit's start-up,
// reset and shutdown, output-device changes, and the managed OnAudioConfigurationChanged event.
#include <cstdint>

#include "Modules/Audio/Public/NativeAudioEffect.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "StandIns/SoundKit/SoundKit.h"

class AudioListener;
class AudioSource;
class AudioScriptBuffers;
class SoundManager;

class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager)
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    DECLARE_OBJECT_SERIALIZE()

    // Start-up of the kit; true when the system is ready.
    bool InitSoundSystem();
    bool InitOutput();
    void CloseSoundSystem();
    void ResetSoundSystem();
    void RaiseConfigurationChanged();
    // The per-frame work the kit needs: the clock record's rate and flags, the kit's update (where
    // device changes arrive), a reset asked for, and the configuration event.
    void Update();

    // Listeners, then the playing sources, in a fixed step.
    void FixedUpdate();

    // The two pause requests; a change runs UpdatePauseState.
    void SetListenerPause(bool pause);
    void SetApplicationPause(bool pause);
    bool GetListenerPause() const { return m_ListenerPause; }
    bool GetApplicationPause() const { return m_ApplicationPause; }
    bool IsPausedFor(bool ignoreListenerPause) const;
    // Keeps the paused time on the DSP clock: the clock at the first paused state is remembered and
    // the interval is added to the paused ticks when the last request clears.
    void UpdatePauseState();
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }
    uint64_t GetPauseStartDSPClock() const { return m_PauseStartDSPClock; }
    // Only with a system: both "UseVol" groups, then the stored value.
    void SetListenerVolume(float volume);

    // The DSP tick a source scheduled with `startValue` seconds starts at: above 0 an absolute time
    // that leaves out the paused ticks, below 0 a delay from `now`; 0 for a start value of 0.
    uint64_t GetScheduledStartTick(double startValue, uint64_t now) const;
    // The gain in [0, 1] of a source at distance `distance` (rolloff mode 0 logarithmic, 1 linear,
    // 2 the custom curve over distance / maximum).
    float GetDistanceAttenuation(int32_t rolloffMode, float minDistance, float maxDistance,
                                 const AnimationCurve* customRolloff, float distance) const;
    float GetRolloffScale() const { return m_RolloffScale; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }

    // The managed sample buffers of script code, made on first use.
    AudioScriptBuffers& GetScriptBuffers();
    // Renews the buffers for the kit's current format (with audio on).
    void RefreshScriptBuffers();

    // The registered listeners, in the order they registered.
    ListNode<AudioListener>& GetListeners() { return m_Listeners; }
    AudioListener* GetActiveListener();

    // Sources holding channels, and sources waiting for a start on the DSP clock.
    void AddPlayingSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void ScheduleSource(AudioSource* source, double startValue);
    ListNode<AudioSource>& GetPlayingSources() { return m_PlayingSources; }
    ListNode<AudioSource>& GetScheduledSources() { return m_ScheduledSources; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }
    void SetVirtualizeEffects(bool on) { m_VirtualizeEffects = on; }

    // FMOD_OK gives true; else the message, then the kit's text, is logged and kept.
    bool CheckResult(FMOD_RESULT result, const char* message);

    uint64_t GetDSPClock() const;
    int32_t GetOutputSampleRate() const;
    uint32_t GetDSPBufferSize() const;
    int32_t GetNumOutputDrivers() const;
    int32_t GetSpeakerModeChannelCount() const;
    bool SelectOutputDriverByGUID(const FMOD_GUID* guid);
    void SetRequestedDeviceGUID(const FMOD_GUID* guid);

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    FMOD::DSP* GetMasterDSP() const { return m_MasterDSP; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }

    bool IsAudioDisabled() const { return m_DisableAudio; }
    float GetVolume() const { return m_Volume; }
    float GetListenerVolume() const { return m_ListenerVolume; }
    int32_t GetSampleRateSetting() const { return m_SampleRate; }
    int32_t GetSpeakerModeSetting() const { return m_DefaultSpeakerMode; }
    int32_t GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int32_t GetActiveSampleRate() const { return m_ActiveSampleRate; }
    int32_t GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    int32_t GetRealVoiceCount() const { return m_RealVoiceCount; }
    const core::string& GetLastErrorText() const { return m_LastErrorText; }
    int32_t GetLastErrorCode() const { return m_LastErrorCode; }
    bool IsResetRequested() const { return m_ResetRequested; }
    bool IsConfigurationChangePending() const { return m_ConfigurationChangedPending; }
    bool WasDeviceChanged() const { return m_DeviceWasChanged; }

    // Settings as a project (or a test) gives them before AwakeAfterLoad.
    void SetVolume(float volume) { m_Volume = volume; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    void SetSampleRate(int32_t rate) { m_SampleRate = rate; }
    void SetDSPBufferSizeSetting(int32_t size) { m_DSPBufferSize = size; }
    void SetDefaultSpeakerMode(int32_t mode) { m_DefaultSpeakerMode = mode; }
    void SetVoiceCounts(int32_t virtualVoices, int32_t realVoices);
    void SetSpatializerPlugin(const char* name) { m_SpatializerPlugin = name; }
    void SetAmbisonicDecoderPlugin(const char* name) { m_AmbisonicDecoderPlugin = name; }

    // Native effects: the registry of wrappers of the registered plug-ins' definitions.
    const NativeAudioEffectHandle* GetNativeEffectWrappers(int32_t& count);
    void CollectNativeEffects(dynamic_array<NativeAudioEffectHandle>& list, uint64_t flagMask);
    const NativeAudioEffectHandle* FindSpatializerEffect();
    const NativeAudioEffectHandle* FindAmbisonicDecoderEffect(uint64_t flagMask);
    bool HasSpatializerSetting() const { return !m_SpatializerPlugin.empty(); }
    const char* GetSpatializerPluginName();
    const char* GetAmbisonicDecoderPluginName();

    // The kit's system callback: device-list changes.
    // The global callback registry's list 1: the script cache exists, so the managed buffers renew.
    static void ScriptCacheCreated();
    static FMOD_RESULT SystemCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);

protected:
    ~AudioManager() override;

private:
    void ResetSettings();
    void CopySettingsToActive();
    void RerouteReverb();
    void FreeNativeEffects();
    void ReleaseAllClipSounds();
    void StartScheduledSources();

    // Settings, in their stored order.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int32_t m_DefaultSpeakerMode;
    int32_t m_SampleRate;
    int32_t m_DSPBufferSize;
    int32_t m_VirtualVoiceCount;
    int32_t m_RealVoiceCount;
    core::string m_SpatializerPlugin;
    core::string m_AmbisonicDecoderPlugin;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;

    float m_ListenerVolume = 1.0f;
    bool m_ListenerPause = false;
    bool m_ApplicationPause = false;
    ListNode<AudioListener> m_Listeners;
    ListNode<AudioSource> m_PlayingSources;
    ListNode<AudioSource> m_ScheduledSources;
    FMOD::System* m_FMODSystem = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    FMOD_CAPS m_DriverCaps = 0;
    FMOD_SPEAKERMODE m_DriverSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    int32_t m_ActiveSpeakerMode = 2;
    int32_t m_ActiveSampleRate = 0;
    int32_t m_ActiveDSPBufferSize = 0;
    int32_t m_ActiveVirtualVoiceCount = 512;
    int32_t m_ActiveRealVoiceCount = 32;
    core::string m_LastErrorText;
    int32_t m_LastErrorCode = 0;
    uint64_t m_PausedDSPTicks = 0;
    uint64_t m_PauseStartDSPClock = 0;
    uint32_t m_DefaultDSPBufferSize = 0;
    SoundManager* m_SoundManager = nullptr;
    AudioScriptBuffers* m_ScriptBuffers = nullptr;
    bool m_ConfigurationChangedPending = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int32_t m_ConfigurationChangedDepth = 0;
    FMOD::DSP* m_MasterDSP = nullptr;
    NativeAudioEffectHandle m_MasterDSPEffect;
    dynamic_array<NativeAudioEffectHandle> m_NativeEffects;
    bool m_NativeEffectsReserved = false;
    core::string m_RememberedSpatializer;
    core::string m_RememberedAmbisonicDecoder;
    FMOD_GUID m_RequestedDeviceGUID{};
    FMOD_GUID m_CurrentDeviceGUID{};
};

AudioManager* GetAudioManager();
void RegisterAudioManagerClass();
