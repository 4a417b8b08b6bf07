/*
 * Declares a component that mixes sound at a game object and holds the values its channels share.
 * In an audio update the settings, the transform and the listener are first reduced to one
 * ParameterCache, which is then applied to the main channel, the one-shots and the video channels.
 * Plug-in DSPs get the same values through SpatializerData blocks, which must live as long as the
 * DSP that uses them. The plain setters only store, so ranges are enforced when ApplyParameters
 * runs, and the group pointers stay null until SetupGroups has created them.
 */
#pragma once
// AudioSource (class 82): plays sound at its game object. One main channel for its clip, any number
// of one-shots and of video-audio channels; every channel plays into the source's dry group, which
// feeds the wet group (the script filters), which feeds one of the audio manager's output groups.
// The audio manager, not the behaviour managers, starts and updates the sources.
#include <cstdint>
#include <vector>

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class AudioClip;
class VideoAudioProvider;
struct NativeAudioEffectState;

class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource)
public:
    enum RolloffMode : int32_t
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2
    };
    enum UpdateMode : int32_t
    {
        kUpdateUnknown = 0,
        kUpdateFixed = 1,
        kUpdateDynamic = 2
    };
    static constexpr int kSerializedVersion = 4;

    // What every channel of the source receives at each audio update.
    struct ParameterCache
    {
        Vector3f position;
        Vector3f velocity;
        // Zero when there is no active listener, which gives the curves their value at the source
        // itself.
        float distance;
        Vector3f relativeVelocity;
        Vector3f listenerToSource;
        float spatialBlendLevel;
        // In degrees, 0 to 360, while the curve it comes from holds it as 0 to 1.
        float spread;
        float stereoPan;
        float minDistance;
        float maxDistance;
        // Ranges from 0 to 1.1 and is 0 while reverb zones are bypassed; the part above 1 becomes
        // a boost in reverbRoom.
        float reverbZoneMix;
        // The reverb send derived from reverbZoneMix: -10000 for a mix of 0, 0 for a mix of 1 and
        // about 1000 for the top mix of 1.1.
        int32_t reverbRoom;
        // A factor where 1 means no shift; it stays 1 for a source with no spatial blend.
        float dopplerPitch;
        float dopplerLevel;
        Matrix4x4f sourceMatrix;
        Matrix4x4f listenerMatrix;
        int32_t speakerCount;
        float distanceAttenuation;
        // SetSpatialize raises this count and ApplyParameterCache hands it to each channel.
        int32_t spatializeChangeCount;
        // The source volume, already multiplied by the distance attenuation when the spatializer
        // sits on the dry group and does not attenuate by itself.
        float volume;
        bool mute;
        int32_t priority;
    };

    // The source owns its one-shots: CollectLiveChannels unlinks and deletes one with the
    // kMemAudio label once its channel is no longer valid, so a pointer to one must not be kept
    // across an audio update.
    struct OneShot
    {
        explicit OneShot() : node(this) {}
        ListNode<OneShot> node;
        SoundChannel channel;
    };

    struct ExtensionProperty
    {
        int32_t extensionName;
        int32_t propertyName;
        float value;
    };

    // The shared layout of the spatializer's and the ambisonic decoder's data blocks.
    struct SpatializerData
    {
        // Plug-ins read this block by its layout, so the order and types of the fields must not
        // change on one side alone.
        float listenerMatrix[16];
        float sourceMatrix[16];
        float spatialBlend;
        float reverbZoneMix;
        float spread;
        float stereoPan;
        // May be null. Returns 0 when out holds the attenuation to use; with another result the
        // source keeps the value it passed in as attenuation.
        int (*distanceAttenuationCallback)(NativeAudioEffectState* state, float* out, float distance,
                                           float attenuation);
        int32_t speakerCount;
    };

    AudioSource(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    DECLARE_OBJECT_SERIALIZE()
    void Update() override;
    void FixedUpdate() override;

    // Playback.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void Stop(bool stopOneShots);
    bool IsPlaying() const;
    void UpdatePauseState();
    void ShiftScheduledStart(uint64_t delta);
    // Called by the audio manager when it starts a scheduled source: the DSP tick of the start.
    void StartScheduled(uint64_t startTick);
    void ReleaseFiltersIfIdle(bool ignoreVideo);

    // Settings.
    AudioClip* GetAudioClip() const;
    void SetAudioClip(AudioClip* clip);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetSpatialize() const { return m_Spatialize; }
    void SetSpatialize(bool spatialize);
    // The plain settings, as data or a test sets them; playback picks them up at the next update.
    void SetClipReference(const PPtr<AudioClip>& clip) { m_audioClip = clip; }
    void SetMute(bool mute) { m_Mute = mute; }
    // Only stores the flag; ApplyFilters moves the spatializer between the dry and the wet group
    // when it next runs.
    void SetSpatializePostEffects(bool on) { m_SpatializePostEffects = on; }
    // Not clamped here; ApplyParameters brings it into 0 to 256.
    void SetPriority(int32_t priority) { m_Priority = priority; }
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }
    void SetMinDistance(float distance) { m_MinDistance = distance; }
    // Not checked against the minimum here; ApplyParameters raises a maximum that lies below it.
    void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    void SetPan2D(float pan) { m_Pan2D = pan; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    // The dry group changes its parent when AssignGroupParents next runs, not in this call.
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; }
    void SetIgnoreListenerVolume(bool ignore) { m_IgnoreListenerVolume = ignore; }
    int32_t GetPriority() const { return m_Priority; }
    float GetDopplerLevel() const { return m_DopplerLevel; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    int32_t GetRolloffMode() const { return m_RolloffMode; }
    bool GetMute() const { return m_Mute; }
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    // This curve and the two below run over distance divided by the maximum distance, so a key at
    // 0.5 lies at 250 units when the maximum is 500.
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }
    AnimationCurve& GetReverbZoneMixCurve() { return m_ReverbZoneMixCustomCurve; }

    // Extension properties: 0 for an index outside the list.
    int32_t GetNumExtensionProperties() const { return int32_t(m_ExtensionProperties.size()); }
    int32_t ReadExtensionName(int32_t index) const;
    int32_t ReadExtensionPropertyName(int32_t index) const;
    float ReadExtensionPropertyValue(int32_t index) const;
    void ClearExtensionProperties(int32_t extensionName);
    dynamic_array<ExtensionProperty>& GetExtensionProperties() { return m_ExtensionProperties; }

    // 3D parameters.
    void ApplyParameters();
    void UpdateParameterCache();
    bool ApplyParameterCache(const SoundChannel& channel);
    void AudioUpdate();
    const ParameterCache& GetParameterCache() const { return m_Cache; }

    // Routing.
    void SetupGroups();
    void AssignGroupParents();
    void ApplyFilters();
    bool GetFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create);
    void SetEffectsActive(bool active);
    void SetupAmbisonicDecoder(const SoundChannel& channel);
    void ReleaseAudioResources();
    void OnDidAddComponent();
    // Null before SetupGroups has created the group and after ReleaseAudioResources.
    FMOD::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    FMOD::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }

    // Video sound through the source.
    VideoAudioProvider* CreateVideoAudioProvider(int channels, int sampleRate);

    const SoundChannel& GetMainChannel() const { return m_Channel; }
    int32_t CountOneShots() const;
    const ListNode<OneShot>& GetOneShots() const { return m_OneShots; }
    bool IsPausedByScript() const { return m_PausedByScript; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    bool IsPlayOnAwakePending() const { return m_PlayOnAwakePending; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }

    ListNode<AudioSource> m_PlayingNode;
    // CollectLiveChannels takes the source off this list when the main channel is no longer valid.
    ListNode<AudioSource> m_ScheduledNode;
    // The start value given to the last play, kept with the scheduled entry.
    double m_ScheduledTime = 0.0;

protected:
    ~AudioSource() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    template <class TransferFunction> void TransferFields(TransferFunction& transfer);
    template <class TransferFunction> void TransferLegacy(TransferFunction& transfer);
    void ResetCurves();
    void DecideUpdateMode();
    void CollectLiveChannels();
    float LookupCurve(const AnimationCurve& curve, float distance) const;
    void NotifyManagedPlay();
    bool IsRegistered() const { return IsAddedToManager(); }

    // Serialized, in stored order.
    PPtr<Object> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_audioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    // With no keys the blend is 0, and with a single key that key's value holds at every distance.
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

    // Run time.
    SoundChannel m_Channel;
    ListNode<OneShot> m_OneShots;
    // The audio update reads the channels of these providers but, unlike finished one-shots, does
    // not delete the entries.
    ListNode<VideoAudioProvider> m_VideoProviders;
    // ApplyFilters leaves this DSP where it is when it also turns up among the game object's
    // filters.
    FMOD::DSP* m_PlayingDSP = nullptr;
    bool m_IgnoreListenerPause = false;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwakePending = false;
    bool m_HasScheduledStart = false;
    bool m_PausedByScript = true;
    bool m_ReadFromOlderVersion = false;
    int32_t m_UpdateMode = kUpdateUnknown;
    uint64_t m_PauseStart = 0;
    uint32_t m_StartSample = 0;
    dynamic_array<ExtensionProperty> m_ExtensionProperties;

    ParameterCache m_Cache;
    // Filled and emptied again within one AudioUpdate, so it holds no channel handle between
    // updates; as a member it can reuse its storage.
    std::vector<SoundChannel> m_ScratchChannels;
    // The state AudioUpdate last applied, compared with the new one so that the DSP is switched
    // only on a change. ApplyFilters reads it to restore that state.
    bool m_EffectsVirtualised = false;

    FMOD::ChannelGroup* m_dryGroup = nullptr;
    FMOD::ChannelGroup* m_wetGroup = nullptr;
    FMOD::DSP* m_SpatializerDSP = nullptr;
    // Comes from CreateDSP together with the DSP. The source sets it to null when it releases the
    // DSP and does not delete it.
    SpatializerData* m_SpatializerData = nullptr;
    // Allocated and deleted by the source itself. The decoder of each ambisonic channel gets this
    // one block, so it must outlive them.
    SpatializerData* m_AmbisonicData = nullptr;
    // One value per decoder parameter, carried from one decoder to the next; INFINITY marks a
    // value not yet known.
    dynamic_array<float> m_AmbisonicParameters;
};

void RegisterAudioSourceClass();
