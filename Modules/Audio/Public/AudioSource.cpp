// The audio source's settings (record, defaults, repairs, older records), its playback (play,
// one-shots, stop, pause and scheduled starts) and its life cycle with the audio manager.
#include "Modules/Audio/Public/AudioSource.h"

#include <cmath>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/VideoAudioProvider.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"

// Defined with the component addition of the game object layer.
extern MessageDescriptor kDidAddComponentMessage;

// Turns the stored settings of a source into playing channels and keeps the two in step. Play
// holds one main channel, made from the clip or, without one, from a custom filter's DSP, while
// PlayOneShot adds further channels in a list; both set up groups, filters and parameters before
// the manager is told. UpdatePauseState, SetPitch and SetLoop then go over the main channel and
// the list. Registration with the manager may start playback or leave it pending for Update, and
// Stop ends it, releasing the filters once no channel, one-shot or video provider needs them.
ObjectTypeInfo AudioSource::s_TypeRecord;

namespace
{
const char* const kSourceFile = "Modules/Audio/Public/AudioSource";

// The kit's channel-allocation failure.
constexpr FMOD_RESULT kChannelAllocationFailed = FMOD_RESULT(10);

// Answers the manager only when it exists, audio is not disabled and the kit's system is there.
// Play, PlayOneShot and RegisterWithManager go through this, while stopping and pausing use
// GetAudioManager directly and so still do their work when audio is disabled.
AudioManager* RunningAudio()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

// Every field 0; the matrices too, as the cache starts before any refresh.
AudioSource::ParameterCache ZeroCache()
{
    AudioSource::ParameterCache cache;
    cache.position = cache.velocity = cache.relativeVelocity = cache.listenerToSource = Vector3f::zero;
    cache.distance = cache.spatialBlendLevel = cache.spread = cache.stereoPan = 0.0f;
    cache.minDistance = cache.maxDistance = cache.reverbZoneMix = 0.0f;
    cache.reverbRoom = 0;
    cache.dopplerPitch = cache.dopplerLevel = cache.distanceAttenuation = cache.volume = 0.0f;
    const float zeros[16] = {};
    cache.sourceMatrix = cache.listenerMatrix = Matrix4x4f(zeros);
    cache.speakerCount = cache.spatializeChangeCount = cache.priority = 0;
    cache.mute = false;
    return cache;
}

// Both limits are inclusive: -4 clamped to -3..3 gives -3, and 3 stays 3.
template <class T> T Clamp(T value, T low, T high)
{
    return value < low ? low : (value > high ? high : value);
}

// Replaces the keys by one at time 0 with flat slopes, which makes the curve a constant. This
// one-key form is what ClampSingleKey and the 2D repair in CheckConsistency look for.
void SetSingleKey(AnimationCurve& curve, float value)
{
    AnimationCurve::Keyframe key(0.0f, value);
    key.inSlope = key.outSlope = 0.0f;
    curve.Assign(&key, &key + 1);
}

// Only a one-key curve is a plain constant that can be limited here; curves with more keys pass
// untouched. The cache has to be dropped because the key is changed in place through a reference.
void ClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() != 1)
        return;
    curve.GetKey(0).value = Clamp(curve.GetKey(0).value, low, high);
    curve.InvalidateCache();
}

// Key times were absolute distances; the curves now run over distance / maximum.
void NormaliseTimes(AnimationCurve& curve, float maxDistance)
{
    // Slopes are value per unit of time, so scaling the times down must scale the slopes up by the
    // same ratio to keep the shape. With a maximum of 500, a key at 250 with slope -0.002 moves to
    // 0.5 with slope -1.
    const float factor = 1.0f / maxDistance;
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        AnimationCurve::Keyframe& key = curve.GetKey(i);
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    curve.InvalidateCache();
}

// Inverse-distance gain of the legacy rolloff, held between two limits. With volume 1, factor 1
// and limits 0 and 1, a distance of 4 gives 1 / ((4 - 1) * 1 + 1) = 0.25. At distance 1 the factor
// drops out and the gain is the volume itself.
struct LegacyGain
{
    float volume, minVolume, maxVolume, rolloffFactor;
    float operator()(float d) const
    {
        const float denominator = (d - 1.0f) * rolloffFactor + 1.0f;
        // Below distance 1 the denominator can fall to 0 or less, as at distance 0 with a factor
        // of 1 or more. The plain volume stands in there, which avoids a division by 0 and a
        // negative gain.
        float g = denominator > 0.0f ? volume * (1.0f / denominator) : volume;
        if (g > maxVolume)
            g = maxVolume;
        // Applied after the maximum, so the minimum wins should the two limits cross.
        if (g < minVolume)
            g = minVolume;
        return g;
    }
};

// Samples the legacy gain at doubling distances, which puts the keys closest together near the
// source, and adds flat keys at 0 and at the maximum. For a maximum of 500 the loop places 13
// keys, from 0.1 to 409.6, which makes 15 in all.
void BuildLegacyRolloff(AnimationCurve& curve, const LegacyGain& g, float maxDistance)
{
    curve.RemoveKeys(0, curve.GetKeyCount());
    AnimationCurve::Keyframe first(0.0f, g(0.0f));
    first.inSlope = first.outSlope = 0.0f;
    curve.AddKey(first);
    for (float t = 0.1f; t < maxDistance; t *= 2.0f)
    {
        // The slopes are one-sided differences over a tenth of the distance: at t = 0.4 they use
        // the gain at 0.36, 0.4 and 0.44. Keeping the two sides apart preserves a bend where a
        // limit cuts in.
        const float s = t / 10.0f;
        AnimationCurve::Keyframe key(t, g(t));
        key.inSlope = (g(t) - g(t - s)) / s;
        key.outSlope = (g(t + s) - g(t)) / s;
        curve.AddKey(key);
    }
    AnimationCurve::Keyframe last(maxDistance, g(maxDistance));
    last.inSlope = last.outSlope = 0.0f;
    curve.AddKey(last);
    // The keys above lie at absolute distances, so scaling has to come last; it brings the key at
    // the maximum to time 1.
    NormaliseTimes(curve, maxDistance);
}

// Null when the component has no game object, so callers test the result before using it.
Transform* TransformOf(const Orvix::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

void OnDidAddComponentMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<AudioSource*>(receiver)->OnDidAddComponent();
}
} // namespace

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_PlayingNode(this), m_ScheduledNode(this), m_ExtensionProperties(kMemAudio)
{
    m_OneShots.MakeEmptyHead();
    m_VideoProviders.MakeEmptyHead();
    // A new source is fully 3D; a reset one is 2D.
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    m_Cache = ZeroCache();
}

AudioSource::~AudioSource()
{
    // Both nodes are embedded in the source, so they must leave whatever lists hold them before
    // its memory goes.
    m_ScheduledNode.RemoveFromList();
    m_PlayingNode.RemoveFromList();
    m_Channel = SoundChannel();
    while (!m_OneShots.IsEmptyHead())
    {
        OneShot* shot = m_OneShots.GetNext()->GetOwner();
        // Unlinking comes before the deletion because the node lives inside the record; it also
        // moves the head on to the next one, which is what ends the loop.
        shot->node.RemoveFromList();
        EngineDelete(shot, kMemAudio);
    }
    m_ScratchChannels.clear();
}

// The record after the behaviour's fields, in stored order.
template <class TransferFunction> void AudioSource::TransferFields(TransferFunction& transfer)
{
    // The order of the fields and the places of the Align calls are the stored format. Moving
    // either shifts the fields that follow in records already written.
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    // The mode travels through a plain int32_t and is copied back only when reading, so writing
    // leaves the member alone.
    int32_t rolloffMode = m_RolloffMode;
    transfer.Transfer(rolloffMode, "rolloffMode");
    if constexpr (TransferFunction::IsReading())
        m_RolloffMode = rolloffMode;
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
}

// Records of version 1 kept a legacy rolloff (volume limits and a factor) instead of the curves.
template <class TransferFunction> void AudioSource::TransferLegacy(TransferFunction& transfer)
{
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    transfer.Transfer(minVolume, "m_MinVolume");
    // DidReadLastProperty speaks only for the transfer just before it, so it is asked after each
    // of the three values and the answers are joined.
    bool complete = transfer.DidReadLastProperty();
    transfer.Transfer(maxVolume, "m_MaxVolume");
    complete = complete && transfer.DidReadLastProperty();
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    complete = complete && transfer.DidReadLastProperty();
    transfer.Transfer(m_Loop, "Loop");
    // The conversion needs all three legacy values; without them the current rolloff stays.
    if (!complete)
        return;
    // This path reads no maximum distance, so the curve is built over the value the object already
    // holds. The volume, by contrast, was read above and must be there before the gain is sampled.
    BuildLegacyRolloff(m_RolloffCustomCurve, LegacyGain{m_Volume, minVolume, maxVolume, rolloffFactor}, m_MaxDistance);
    m_RolloffMode = kRolloffCustom;
}

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    if constexpr (TransferFunction::IsSafeRead())
    {
        // Noted for CheckConsistency, which uses it to decide whether an old clip without its 3D
        // switch makes the source 2D.
        if (!transfer.IsCurrentVersion())
            m_ReadFromOlderVersion = true;
        if (transfer.IsVersion(1))
        {
            TransferLegacy(transfer);
            return;
        }
        TransferFields(transfer);
        if (transfer.IsVersion(2))
        {
            // Runs after the fields because the scaling needs the maximum distance just read. The
            // reverb zone mix curve stays as it was stored.
            NormaliseTimes(m_RolloffCustomCurve, m_MaxDistance);
            NormaliseTimes(m_PanLevelCustomCurve, m_MaxDistance);
            NormaliseTimes(m_SpreadCustomCurve, m_MaxDistance);
        }
    }
    else
        TransferFields(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::CheckConsistency()
{
    // Brings the settings into their ranges, then gives empty curves their defaults and limits
    // one-key curves. Afterwards each of the four curves has at least one key, which
    // SetDefaultValues relies on after emptying them.
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = Clamp<int32_t>(m_Priority, 0, 256);
    m_Pitch = Clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = Clamp(m_DopplerLevel, 0.0f, 5.0f);
    if (m_MinDistance < 0.0f)
        m_MinDistance = 0.0f;
    // With both distances at 0 the maximum becomes 0.000001, so dividing a distance by it stays
    // defined.
    if (m_MaxDistance < m_MinDistance + 0.000001f)
        m_MaxDistance = m_MinDistance + 0.000001f;

    // The fallback runs from full gain at the source to silence at time 1, which is the maximum
    // distance.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 1.0f), AnimationCurve::Keyframe(1.0f, 0.0f)};
        for (AnimationCurve::Keyframe& key : keys)
            key.inSlope = key.outSlope = 0.0f;
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    else
        ClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_PanLevelCustomCurve, 0.0f);
    else
        ClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_SpreadCustomCurve, 0.0f);
    else
        ClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    else
        ClampSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f);

    // Clips without their legacy 3D switch were 2D in older records.
    AudioClip* clip = m_audioClip;
    // Only a constant blend is turned to 2D; a curve with several keys is kept as it is. The first
    // key of the reverb zone mix goes to 0 together with the blend.
    if (m_ReadFromOlderVersion && clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->GetLegacy3D())
    {
        m_PanLevelCustomCurve.GetKey(0).value = 0.0f;
        m_PanLevelCustomCurve.InvalidateCache();
        if (m_ReverbZoneMixCustomCurve.GetKeyCount() > 0)
        {
            m_ReverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
            m_ReverbZoneMixCustomCurve.InvalidateCache();
        }
    }
}

// Leaves the curves without keys, a state that is only meant to last until CheckConsistency fills
// in the defaults.
void AudioSource::ResetCurves()
{
    m_RolloffCustomCurve.RemoveKeys(0, m_RolloffCustomCurve.GetKeyCount());
    m_PanLevelCustomCurve.RemoveKeys(0, m_PanLevelCustomCurve.GetKeyCount());
    m_SpreadCustomCurve.RemoveKeys(0, m_SpreadCustomCurve.GetKeyCount());
    m_ReverbZoneMixCustomCurve.RemoveKeys(0, m_ReverbZoneMixCustomCurve.GetKeyCount());
}

void AudioSource::SetDefaultValues()
{
    m_Volume = m_Pitch = 1.0f;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_PlayOnAwake = true;
    m_IgnoreListenerPause = false;
    ResetCurves();
    m_Cache = ZeroCache();
    m_ExtensionProperties.clear();
    // Has to come after ResetCurves, since it refills the emptied curves: blend 0, spread 0,
    // reverb zone mix 1 and a rolloff falling from 1 to 0.
    CheckConsistency();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_audioClip;
}

// The list is circular with m_OneShots as its head, so the walk ends on meeting the head again,
// and an empty list gives 0.
int32_t AudioSource::CountOneShots() const
{
    int32_t count = 0;
    for (const ListNode<OneShot>* node = m_OneShots.GetNext(); node != &m_OneShots; node = node->GetNext())
        ++count;
    return count;
}

// Without the Mono manager there is no script side to tell, so the call is dropped before a
// wrapper is made.
void AudioSource::NotifyManagedPlay()
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    AudioSettingsInvokeOnAudioSourcePlay(GetOrCreateScriptingWrapper(this));
}

// Resumes the main channel if it is still paused, and otherwise stops it and makes a new one. The
// new channel gets its group, filters and parameters before ScheduleSource receives the source and
// `time`. One-shots that are already sounding are not stopped.
void AudioSource::Play(double time)
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return;
    // Checked after RunningAudio, so while audio is disabled a disabled source is passed over
    // without a warning.
    if (!IsRegistered())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    AudioClip* clip = m_audioClip;
    if (clip != nullptr && clip->GetAmbisonic() && m_Spatialize)
        WarningStringObject("Playing an ambisonic audio clip on a spatialized audio source is not expected. "
                            "Spatialization, distance attenuation, and SetSpatializerFloat script calls may not work "
                            "as expected.",
                            GetInstanceID());
    SetupGroups();
    if (clip != nullptr && clip->GetLoadState() == 0)
        clip->EnsureLoaded();

    if (m_Channel.IsValid())
    {
        m_Channel.GetInstance()->setChannelGroup(m_dryGroup);
        if (m_Channel.GetInstance()->GetPaused())
        {
            // A second play before the manager started the first resumes it.
            ApplyParameters();
            ApplyParameterCache(m_Channel);
            m_PausedByScript = false;
            UpdatePauseState();
            return;
        }
        // Only the main channel is stopped. With nothing else in use this also takes the filters
        // out and the source off the manager; the steps below apply the filters again and schedule
        // the source anew.
        Stop(false);
    }

    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        if (!m_Channel.IsValid())
        {
            // Script hears of the attempt even though no channel came about, but nothing is
            // scheduled.
            NotifyManagedPlay();
            return;
        }
    }
    else
    {
        // Without a clip, the first filter DSP can serve as the sound itself. Its user data must
        // hold the custom filter behind it; null there means it cannot be played and leads to the
        // warning.
        dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
        GetFilterDSPs(dsps, true);
        if (!dsps.empty())
        {
            FMOD::DSP* dsp = dsps[0];
            void* userData = nullptr;
            dsp->getUserData(&userData);
            AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
            if (filter == nullptr)
            {
                GameObject* gameObject = GetGameObjectPtr();
                char message[512];
                std::snprintf(message, sizeof(message),
                              "Only custom filters can be played. Please add a custom filter or an audioclip to the "
                              "audiosource (%s).",
                              gameObject != nullptr ? gameObject->GetName() : "");
                WarningString(message);
            }
            else if (filter->GetOwningListener() != nullptr)
            {
                WarningStringObject(
                    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
                    "lowpass are instantiated separately, the custom script DSP filter components may only be used "
                    "by either the AudioSource or AudioListener at a time. In this case it was attached to the "
                    "AudioListener first, so it remains connected to this.",
                    GetInstanceID());
                return;
            }
            else
            {
                // The claim lasts until Stop, which finds the filter through the same user data
                // and sets its owner back to null.
                filter->SetOwningSource(this);
                m_PlayingDSP = dsp;
                // Taken out of any chain it sits in first, because it is about to feed a channel
                // of its own.
                AUDIO_KIT_CALL(kSourceFile, m_PlayingDSP->remove());
                FMOD::Channel* fmodChannel = nullptr;
                const FMOD_RESULT result =
                    manager->GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, m_PlayingDSP, true, &fmodChannel);
                if (result != FMOD_OK)
                {
                    // Running out of channels depends on how much is playing at the moment, so it
                    // is only a warning; other results are reported as errors with the kit's text.
                    if (result == kChannelAllocationFailed)
                        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
                    else
                    {
                        char message[256];
                        std::snprintf(message, sizeof(message), "Sound could not be played. FMOD Error: %s",
                                      AudioKitErrorText(result));
                        ErrorStringObject(message, GetInstanceID());
                    }
                    return;
                }
                const FMOD_MODE mode = 0x52;
                AUDIO_KIT_CALL(kSourceFile, fmodChannel->setMode(mode));
                int samplerate = 0;
                AUDIO_KIT_CALL(kSourceFile, GetAudioManager()->GetFMODSystem()->getSoftwareFormat(
                                                &samplerate, NULL, NULL, NULL, NULL, NULL));
                // A DSP has no sample data with a rate of its own, so the channel takes the
                // mixer's: at an output rate of 48000 Hz its frequency becomes 48000.
                AUDIO_KIT_CALL(kSourceFile, fmodChannel->setFrequency(float(samplerate)));
                // The sound handle is empty because no clip stands behind this channel; the kit's
                // channel is attached right after.
                m_Channel = SoundChannel::Create(SoundHandle(), true);
                m_Channel.GetInstance()->SetFMODChannel(fmodChannel);
            }
        }
    }

    // Both ways of making a channel meet here. The start sample is set before ScheduleSource, so
    // the sound begins at that position rather than jumping to it later.
    if (m_Channel.IsValid())
    {
        SoundChannelInstance* instance = m_Channel.GetInstance();
        instance->setChannelGroup(m_dryGroup);
        if (clip != nullptr && clip->GetAmbisonic())
            SetupAmbisonicDecoder(m_Channel);
        ApplyFilters();
        ApplyParameters();
        ApplyParameterCache(m_Channel);
        m_PausedByScript = false;
        if (SoundChannelInstance* live = m_Channel.GetInstance())
            live->SetPositionPCM(m_StartSample);
        m_ScheduledTime = time;
        manager->ScheduleSource(this, time);
    }
    NotifyManagedPlay();
}

// Each call adds a channel of its own, so several clips can overlap one another and the main
// channel. Without running audio or a clip it returns quietly, and if no channel can be made the
// new record is deleted again and script is not told.
void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr || clip == nullptr)
        return;
    if (!IsRegistered())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    if (clip->GetAmbisonic() && m_Spatialize)
        WarningStringObject("Playing an ambisonic audio clip on a spatialized audio source is not expected. "
                            "Spatialization, distance attenuation, and SetSpatializerFloat script calls will not "
                            "work as expected.",
                            GetInstanceID());
    SetupGroups();
    if (clip->GetLoadState() == 0)
        clip->EnsureLoaded();
    OneShot* shot = EngineNew<OneShot>(kMemAudio);
    shot->channel = clip->CreateChannel(true, 0);
    SoundChannelInstance* instance = shot->channel.GetInstance();
    if (instance == nullptr)
    {
        EngineDelete(shot, kMemAudio);
        return;
    }
    instance->SetFlags(instance->GetFlags() | SoundChannelInstance::kFlagOneShot);
    // The scale belongs to this one channel: 0.5 makes this shot quieter and leaves m_Volume as it
    // is.
    instance->SetOneShotVolumeScale(volumeScale);
    instance->UpdateVolume();
    // A one-shot does not loop even on a looping source, and SetLoop keeps to the same rule.
    instance->SetLoop(false);
    if (clip->GetAmbisonic())
        SetupAmbisonicDecoder(shot->channel);
    ApplyFilters();
    if (m_dryGroup != nullptr)
        instance->setChannelGroup(m_dryGroup);
    if (Transform* transform = TransformOf(*this))
    {
        const Vector3f position = transform->GetPosition();
        const FMOD_VECTOR pos{position.x, position.y, position.z};
        // The null velocity leaves that attribute alone, so only the position is set.
        instance->set3DAttributes(&pos, nullptr);
    }
    // Inserting before the head of a circular list appends at its end, so the shots run from
    // oldest to newest. The list now holds the only pointer kept here, and Stop(true) and the
    // destructor delete what they find in it.
    shot->node.InsertBefore(&m_OneShots);
    ApplyParameters();
    ApplyParameterCache(shot->channel);
    manager->AddPlayingSource(this);
    // A one-shot also lifts a script pause. UpdatePauseState covers the main channel too, so a
    // main channel paused by script resumes here unless the manager still pauses the source.
    m_PausedByScript = false;
    UpdatePauseState();
    NotifyManagedPlay();
}

// Ends the main channel and cancels a pending or scheduled start; one-shots end only when asked
// for. Each step tests for its own object, so calling it on an idle source is allowed.
void AudioSource::Stop(bool stopOneShots)
{
    m_PlayOnAwakePending = false;
    m_HasScheduledStart = false;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->Stop();
    m_Channel = SoundChannel();
    if (stopOneShots)
    {
        while (!m_OneShots.IsEmptyHead())
        {
            OneShot* shot = m_OneShots.GetNext()->GetOwner();
            if (SoundChannelInstance* instance = shot->channel.GetInstance())
                instance->Stop();
            shot->node.RemoveFromList();
            shot->channel = SoundChannel();
            EngineDelete(shot, kMemAudio);
        }
    }
    if (m_PlayingDSP != nullptr)
    {
        // Gives up the custom filter that Play claimed. Its owner is cleared before the pointer is
        // dropped, as the pointer is the only way back to the filter.
        AUDIO_KIT_CALL(kSourceFile, m_PlayingDSP->remove());
        AudioCustomFilter* filter = nullptr;
        if (AUDIO_KIT_CALL(kSourceFile, m_PlayingDSP->getUserData((void**)&filter)) && filter != nullptr)
            filter->SetOwningSource(nullptr);
        m_PlayingDSP = nullptr;
    }
    // Comes last because it acts only once the channel and the one-shots are gone.
    ReleaseFiltersIfIdle(false);
}

// Takes the filter DSPs out and the source off the manager, but only when nothing needs them any
// more. Unregistering passes `ignoreVideo` because muted video channels stay in the list and would
// otherwise hold the filters in place.
void AudioSource::ReleaseFiltersIfIdle(bool ignoreVideo)
{
    if (m_Channel.IsValid() || !m_OneShots.IsEmptyHead() || (!ignoreVideo && !m_VideoProviders.IsEmptyHead()))
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    GetFilterDSPs(dsps, false);
    for (FMOD::DSP* dsp : dsps)
        AUDIO_KIT_CALL(kSourceFile, dsp->remove());
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveSource(this);
}

// Waiting counts as playing: a scheduled source or one with a listed one-shot answers true at
// once, unless script has paused it. In the remaining cases the main channel decides, and a paused
// or missing one means false.
bool AudioSource::IsPlaying() const
{
    if (!m_PausedByScript && (m_ScheduledNode.IsInList() || !m_OneShots.IsEmptyHead()))
        return true;
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr || instance->GetPaused())
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) == FMOD_OK && playing)
        return true;
    // Still queued on its sound, waiting for it to load.
    return instance->m_WaitingNode.IsInList();
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return;
    const bool paused = manager->IsPausedFor(m_IgnoreListenerPause);
    // m_PauseStart holds the DSP clock at which the pause began, with 0 for not paused. When the
    // pause ends, a scheduled start is moved by the time lost: paused at tick 48000 and resumed at
    // 144000, it shifts by 96000.
    if (paused && m_PauseStart == 0)
        m_PauseStart = manager->GetDSPClock();
    if (!paused && m_PauseStart != 0)
    {
        if (m_HasScheduledStart)
            ShiftScheduledStart(manager->GetDSPClock() - m_PauseStart);
        m_PauseStart = 0;
    }
    // Either pause is enough, so a source paused by script stays silent when the manager resumes.
    const bool channelPaused = paused || m_PausedByScript;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        instance->SetPaused(channelPaused);
        instance->UpdatePauseState();
    }
    for (ListNode<OneShot>* node = m_OneShots.GetNext(); node != &m_OneShots; node = node->GetNext())
        if (SoundChannelInstance* instance = node->GetOwner()->channel.GetInstance())
        {
            instance->SetPaused(channelPaused);
            instance->UpdatePauseState();
        }
}

// The kit keeps the 64-bit clock as two 32-bit halves. They are joined before adding so that a
// carry reaches the upper half: high 1 and low 0xFFFFFFF0 plus 0x20 become high 2 and low 0x10.
void AudioSource::ShiftScheduledStart(uint64_t delta)
{
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr || !m_HasScheduledStart)
        return;
    unsigned hi = 0, lo = 0;
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    const uint64_t start = ((uint64_t(hi) << 32) | lo) + delta;
    instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start & 0xFFFFFFFFu));
}

// Tick 0 means no scheduled start and changes nothing. Other ticks set the channel's delay and the
// flag that lets UpdatePauseState move the start after a pause.
void AudioSource::StartScheduled(uint64_t startTick)
{
    if (startTick != 0)
    {
        if (SoundChannelInstance* instance = m_Channel.GetInstance())
            instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(startTick >> 32),
                               unsigned(startTick & 0xFFFFFFFFu));
        m_HasScheduledStart = true;
    }
}

// Compares instance IDs, so setting the same clip again does not interrupt it. A real change stops
// the main channel and the one-shots before the new ID is stored, and it does not start the new
// clip.
void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_audioClip.GetInstanceID())
        return;
    Stop(true);
    m_audioClip.SetInstanceID(id);
}

// A rejected value leaves the stored pitch and the channels as they were. NaN needs its own test
// because a comparison such as pitch < 0 is false for it and would let it through.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                            GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (AudioClip* clip = m_audioClip)
    {
        if (pitch < 0.0f && clip->GetCompressionFormat() != 0 && clip->GetLoadType() != 0)
        {
            WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is "
                                "only supported for AudioClips which are stored in an uncompressed format or will be "
                                "decompressed at load time.",
                                GetInstanceID());
            return;
        }
    }
    m_Pitch = pitch;
    // Channels that are already playing get the new pitch at once, one-shots included.
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        instance->SetPitch(pitch);
        instance->UpdatePitch();
    }
    for (ListNode<OneShot>* node = m_OneShots.GetNext(); node != &m_OneShots; node = node->GetNext())
        if (SoundChannelInstance* instance = node->GetOwner()->channel.GetInstance())
        {
            instance->SetPitch(pitch);
            instance->UpdatePitch();
        }
}

// Only stores the clamped value, so 1.5 becomes 1; unlike SetPitch and SetLoop, it does not touch
// live channels itself.
void AudioSource::SetVolume(float volume)
{
    m_Volume = Clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->SetLoop(loop);
    for (ListNode<OneShot>* node = m_OneShots.GetNext(); node != &m_OneShots; node = node->GetNext())
        if (SoundChannelInstance* instance = node->GetOwner()->channel.GetInstance())
            instance->SetLoop(false);
}

// An index outside the list, negative ones included, answers 0; the two readers below do the same.
int32_t AudioSource::ReadExtensionName(int32_t index) const
{
    return index >= 0 && index < GetNumExtensionProperties() ? m_ExtensionProperties[size_t(index)].extensionName : 0;
}

int32_t AudioSource::ReadExtensionPropertyName(int32_t index) const
{
    return index >= 0 && index < GetNumExtensionProperties() ? m_ExtensionProperties[size_t(index)].propertyName : 0;
}

float AudioSource::ReadExtensionPropertyValue(int32_t index) const
{
    return index >= 0 && index < GetNumExtensionProperties() ? m_ExtensionProperties[size_t(index)].value : 0.0f;
}

// Each removed entry is overwritten by the last one, so the order is not kept. Going backwards
// makes this work, since the entry moved in has already been checked. Clearing A from A, B, A
// first drops index 2, then moves B into index 0 and leaves B alone.
void AudioSource::ClearExtensionProperties(int32_t extensionName)
{
    for (size_t i = m_ExtensionProperties.size(); i-- > 0;)
        if (m_ExtensionProperties[i].extensionName == extensionName)
        {
            m_ExtensionProperties[i] = m_ExtensionProperties.back();
            m_ExtensionProperties.pop_back();
        }
}

void AudioSource::RegisterWithManager()
{
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return;
    if (m_PlayOnAwake && ::IsPlaying())
    {
        if (manager->GetActiveListener() != nullptr)
        {
            m_PlayOnAwakePending = false;
            Play(0.0);
        }
        else
        {
            // Without a listener the start is put off: the source joins the manager's playing
            // sources, and its next Update plays it. The clip is asked to load now so that the
            // wait is used.
            m_PlayOnAwakePending = true;
            if (AudioClip* clip = m_audioClip)
                clip->EnsureLoaded();
            manager->AddPlayingSource(this);
        }
    }
    // Undoes for the video channels what UnregisterFromManager did: they go back into the source's
    // group, and their mute returns to the source's own setting.
    if (!m_VideoProviders.IsEmptyHead())
    {
        SetupGroups();
        for (ListNode<VideoAudioProvider>* node = m_VideoProviders.GetNext(); node != &m_VideoProviders;
             node = node->GetNext())
        {
            const SoundChannel& channel = node->GetOwner()->GetChannel();
            if (SoundChannelInstance* instance = channel.GetInstance())
            {
                instance->setChannelGroup(m_dryGroup);
                ApplyParameterCache(channel);
                instance->setMute(m_Mute);
            }
        }
        ApplyFilters();
        ApplyParameters();
    }
}

// Channels of video providers are muted rather than stopped, so that RegisterWithManager can take
// them up again. Stop(true) runs first, because the filters are released at the end only if no
// channel or one-shot is left.
void AudioSource::UnregisterFromManager()
{
    Stop(true);
    ReleaseAudioResources();
    for (ListNode<VideoAudioProvider>* node = m_VideoProviders.GetNext(); node != &m_VideoProviders;
         node = node->GetNext())
        if (SoundChannelInstance* instance = node->GetOwner()->GetChannel().GetInstance())
            instance->setMute(true);
    ReleaseFiltersIfIdle(true);
}

// Decided on the first call and then kept. A source for which the parent search finds a rigidbody
// is updated in the fixed step, others once a frame; without a registered rigidbody type the
// answer is once a frame.
void AudioSource::DecideUpdateMode()
{
    if (m_UpdateMode != kUpdateUnknown)
        return;
    const ObjectTypeInfo* rigidbody = FindTypeByClassID(kClassIDRigidbody);
    GameObject* gameObject = GetGameObjectPtr();
    const bool physical =
        rigidbody != nullptr && gameObject != nullptr && FindComponentInParents(*gameObject, rigidbody) != nullptr;
    m_UpdateMode = physical ? kUpdateFixed : kUpdateDynamic;
}

void AudioSource::Update()
{
    if (m_PlayOnAwakePending)
    {
        m_PlayOnAwakePending = false;
        // Play applies the cache to the new channel, so it has to be refreshed first; the source
        // may have been waiting with old values.
        UpdateParameterCache();
        Play(0.0);
        // Play can end without a sound, for instance when the source has no clip and no filter.
        // The source is then taken off the manager again, and the update is skipped.
        if (!IsPlaying())
        {
            if (AudioManager* manager = GetAudioManager())
                manager->RemoveSource(this);
            return;
        }
    }
    DecideUpdateMode();
    // FixedUpdate holds the opposite test, so AudioUpdate runs from just one of the two.
    if (m_UpdateMode == kUpdateDynamic)
        AudioUpdate();
}

void AudioSource::FixedUpdate()
{
    DecideUpdateMode();
    if (m_UpdateMode == kUpdateFixed)
        AudioUpdate();
}

void AudioSource::AwakeAfterLoad(int32_t mode)
{
    // A registered source applies its settings straight away. One that is not registered only
    // refreshes its cache, and only when there is a transform and an active listener to measure
    // between.
    if (IsRegistered())
    {
        if ((mode & 0xD) != 0)
            if (Transform* transform = TransformOf(*this))
                m_Cache.position = transform->GetPosition();
        ApplyParameters();
    }
    else if (TransformOf(*this) != nullptr && GetAudioManager() != nullptr &&
             GetAudioManager()->GetActiveListener() != nullptr)
        UpdateParameterCache();
    Behaviour::AwakeAfterLoad(mode);
}

// Each provider is released, unlinked and marked detached, so none is left listed with a source
// that is about to go. Unlinking also ends the loop, and the filters are released only after the
// list is empty.
void AudioSource::CleanupBeforeDestroy()
{
    bool any = false;
    while (!m_VideoProviders.IsEmptyHead())
    {
        VideoAudioProvider* provider = m_VideoProviders.GetNext()->GetOwner();
        provider->Release();
        provider->m_ListNode.RemoveFromList();
        provider->MarkDetached();
        any = true;
    }
    if (any)
        ReleaseFiltersIfIdle(false);
    AudioBehaviour::CleanupBeforeDestroy();
}

// The added component may bring a filter, so the filters are applied again.
void AudioSource::OnDidAddComponent()
{
    ApplyFilters();
}

void RegisterAudioSourceClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(AudioSource::s_TypeRecord, AudioBehaviour::GetClassTypeRecord(), "AudioSource", "",
                                  kClassIDAudioSource, sizeof(AudioSource), &ProduceObjectOfClass<AudioSource>, false);
    // The message hookup travels in the description as a callback instead of being done on the
    // spot.
    desc.initCallback = []()
    {
        GetMessageDispatchTable().RegisterMessageCallback(AudioSource::GetClassTypeRecord(), kDidAddComponentMessage,
                                                          &OnDidAddComponentMessage, nullptr);
    };
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructing this static object hands the registration function over during static
// initialisation, so no explicit call is needed here.
static ClassRegistrar s_AudioSourceRegistrar(&RegisterAudioSourceClass);
