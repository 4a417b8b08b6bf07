#pragma once
// A sound channel: one playback of a sound (or a DSP unit) on the sound kit. Callers keep a
// SoundChannel, a counted weak handle to the SoundChannelInstance that wraps the kit channel. The
// instance exists from the moment playback is asked for; settings made before the kit has a channel
// are kept in its parameter buffer and handed to the channel, in a fixed order, when it is attached.
// The instance ends with the kit's end report, or at once when stopped before it had a kit channel.
// Main thread only: a call from another thread logs its signature and does nothing.
#include <cstdint>

#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Modules/Audio/Public/sound/SoundWeakPtr.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "StandIns/SoundKit/SoundKit.h"

class SoundChannelInstance;

// True on the main thread; else logs "Function <signature> may only be called from main thread!".
bool CheckSoundMainThread(const char* signature);
#define SOUND_MAIN_THREAD_OR_RETURN(...)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!CheckSoundMainThread(__PRETTY_FUNCTION__))                                                                \
            return __VA_ARGS__;                                                                                        \
    } while (0)

class SoundChannel
{
public:
    SoundChannel() = default;
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(const SoundHandle& sound, bool paused);

    // The instance, or null once it has ended.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* GetInstance() const;
    bool IsValid() const { return GetInstance() != nullptr; }
    explicit operator bool() const { return IsValid(); }

private:
    explicit SoundChannel(WeakPtr<SoundChannelInstance>::SharedData* data);
    WeakPtr<SoundChannelInstance>::SharedData* m_Data = nullptr;
};

class SoundChannelInstance
{
public:
    enum Flags : uint32_t
    {
        kFlagOneShot = 1u << 0,
        kFlagSpatialized = 1u << 1
    };

    // The last value of each buffered setting, and which ones still have to reach the kit.
    struct ParameterBuffer
    {
        FMOD_VECTOR position;
        FMOD_VECTOR velocity;
        float minDistance;
        float maxDistance;
        float panLevel;
        float spread;
        FMOD::ChannelGroup* channelGroup;
        unsigned delayHi[FMOD_DELAYTYPE_MAX];
        unsigned delayLo[FMOD_DELAYTYPE_MAX];
        float pan;
        uint32_t positionPCM;
        int32_t priority;
        FMOD_REVERB_CHANNELPROPERTIES reverbProperties;
        bool mute;
        bool loop;

        bool anyPending;
        bool positionPending;
        bool velocityPending;
        bool minDistancePending;
        bool maxDistancePending;
        bool panLevelPending;
        bool spreadPending;
        bool channelGroupPending;
        bool delayHiPending[FMOD_DELAYTYPE_MAX];
        bool delayLoPending[FMOD_DELAYTYPE_MAX];
        bool panPending;
        bool positionPCMPending;
        bool priorityPending;
        bool reverbPropertiesPending;
        bool mutePending;
        bool loopPending;

        // Hands every pending value to the kit channel, as stored.
        void Apply(FMOD::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& sound, bool paused);
    virtual ~SoundChannelInstance();

    // Attaches the kit channel and hands it the buffer.
    void SetFMODChannel(FMOD::Channel* channel);
    void ApplyBufferedParameters();
    FMOD::Channel* GetFMODChannel() const { return m_FMODChannel; }

    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT set3DMinMaxDistance(float minDist, float maxDist);
    FMOD_RESULT set3DPanLevel(float panlevel);
    FMOD_RESULT set3DSpread(float spread);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE delaytype, unsigned delayhi, unsigned delaylo);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* reverbproperties);
    FMOD_RESULT SetPositionPCM(unsigned position);
    FMOD_RESULT SetLoop(bool loop);

    FMOD_RESULT getDelay(FMOD_DELAYTYPE delaytype, unsigned* delayhi, unsigned* delaylo);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* reverbproperties);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT isVirtual(bool* isVirtual);

    // Push the mix inputs to the kit channel (nothing until one is attached).
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();

    // Ends the playback; the caller does not touch the instance again.
    void Stop();
    // Per frame: retries a seek the kit was not ready for.
    void Update();

    void ApplySpatializeChange(int32_t changeCount);
    FMOD::DSP* AttachAmbisonicDecoder(int kind, void* decoderData);
    FMOD::DSP* GetAmbisonicDecoder() const { return m_AmbisonicDecoder; }

    static FMOD_RESULT FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1,
                                           void* commanddata2);

    // Mix inputs written by sources.
    void SetVolume(float volume) { m_Volume = volume; }
    float GetVolume() const { return m_Volume; }
    void SetOneShotVolumeScale(float scale) { m_OneShotVolumeScale = scale; }
    void SetPitch(float pitch) { m_Pitch = pitch; }
    void SetDopplerPitch(float pitch) { m_DopplerPitch = pitch; }
    float GetBaseFrequency() const { return m_BaseFrequency; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool GetPaused() const { return m_Paused; }
    void SetDistanceAttenuation(float factor) { m_DistanceAttenuation = factor; }
    float GetDistanceAttenuation() const { return m_DistanceAttenuation; }
    void SetAmbisonicAttenuation(float value) { m_AmbisonicAttenuation = value; }
    float GetAmbisonicAttenuation() const { return m_AmbisonicAttenuation; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    const SoundHandle& GetSound() const { return m_Sound; }
    const ParameterBuffer& GetParameterBuffer() const { return m_Parameters; }
    WeakPtr<SoundChannelInstance>::SharedData* GetWeakPtrData() const { return m_WeakPtr; }

    // Links of the sound's channel list, its waiting list, and the sound manager's list.
    ListNode<SoundChannelInstance> m_SoundChannelNode;
    ListNode<SoundChannelInstance> m_WaitingNode;
    ListNode<SoundChannelInstance> m_ManagerNode;

private:
    void ReleaseAmbisonicDecoder();

    ParameterBuffer m_Parameters;
    SoundUserData m_UserData;
    FMOD::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    float m_Volume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    float m_DistanceAttenuation = 1.0f;
    int32_t m_SpatializeChangeCount = 0;
    bool m_Paused;
    FMOD::DSP* m_AmbisonicDecoder = nullptr;
    float m_AmbisonicAttenuation = 1.0f;
    uint32_t m_Flags = 0;
    WeakPtr<SoundChannelInstance>::SharedData* m_WeakPtr = nullptr;
};

// Frees an instance the kit reported ended (or that was stopped while buffering).
void DestroySoundChannelInstance(SoundChannelInstance* instance);
