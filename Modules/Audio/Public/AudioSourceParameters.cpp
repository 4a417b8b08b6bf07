// What an audio source's channels receive each update (distance, spatial blend, spread, pan, reverb
// send, doppler, attenuation, volume), and its channel groups, filters and plug-in DSPs.
#include <cmath>
#include <cstring>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/NativeAudioEffect.h"
#include "Modules/Audio/Public/VideoAudioProvider.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
const char* const kSourceFile = "Modules/Audio/Public/AudioSource";
// The speed of sound in world units per second.
constexpr float kSpeedOfSound = 340.0f;

// Returns the value itself when neither test holds, so a NaN passes through. Clamp(300, 0, 256)
// gives 256.
template <class T> T Clamp(T value, T low, T high)
{
    return value < low ? low : (value > high ? high : value);
}

FMOD_VECTOR ToKit(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}

// The destination must have room for 16 floats, as the matrix arrays of SpatializerData do.
void CopyMatrix(float* destination, const Matrix4x4f& matrix)
{
    std::memcpy(destination, matrix.GetPtr(), sizeof(float) * 16);
}
} // namespace

// Evaluates a curve whose time axis is a share of the maximum distance: at 125 units with a
// maximum of 500 it reads the curve at 0.25. The result is not clamped; callers do that with the
// range they need.
float AudioSource::LookupCurve(const AnimationCurve& curve, float distance) const
{
    // GetKey(0) below needs at least one key, so an empty curve ends here.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    // The maximum can be 0, so the division is skipped then and the first key's value is used, as
    // it is for a curve with a single key.
    if (m_MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / m_MaxDistance);
    return curve.GetKey(0).value;
}

// Brings settings that were stored without checks into range and then acts on them. The cache is
// rebuilt last because it reads the clamped values and the spatializer that SetSpatialize may have
// just created or released.
void AudioSource::ApplyParameters()
{
    AssignGroupParents();
    m_DopplerLevel = Clamp(m_DopplerLevel, 0.0f, 5.0f);
    SetPitch(m_Pitch);
    m_Priority = Clamp<int32_t>(m_Priority, 0, 256);
    if (m_MinDistance < 0.0f)
        m_MinDistance = 0.0f;
    // Runs after the minimum has been raised to 0 or more, so the maximum cannot stay negative: a
    // pair of -3 and -5 becomes 0 and 0.
    if (m_MaxDistance < m_MinDistance)
        m_MaxDistance = m_MinDistance;
    m_Pan2D = Clamp(m_Pan2D, -1.0f, 1.0f);
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    SetLoop(m_Loop);
    // Passing the stored flag again is not idle: SetSpatialize also compares it with the DSP, so a
    // spatializer that is wanted but absent is tried again.
    SetSpatialize(m_Spatialize);
    UpdateParameterCache();
}

// Computes the values the channels share, so ApplyParameterCache can give the same set to each of
// them. A missing manager, listener or transform is replaced by neutral values. It also acts
// outside the cache: it sets the mix of the spatializer's input and the audibility factor of the
// dry group.
void AudioSource::UpdateParameterCache()
{
    AudioManager* manager = GetAudioManager();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform =
        gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;

    Vector3f velocity = Vector3f::zero;
    const ObjectTypeInfo* rigidbodyType = FindTypeByClassID(kClassIDRigidbody);
    Orvix::Component* body =
        rigidbodyType != nullptr && gameObject != nullptr ? gameObject->FindComponentOfType(rigidbodyType) : nullptr;
    IPhysics* physics = ModuleSlot<IPhysics>::Get();
    if (body != nullptr && physics != nullptr)
        velocity = physics->GetRigidbodyVelocity(body);
    else
    {
        const TimeManager* time = GetTimeManager();
        const float inverseDelta = time != nullptr ? time->GetActiveChannel().inverseDeltaTime : 0.0f;
        // m_Cache.position still holds the position of the previous call here, so it must be
        // overwritten only after this line. A move of 0.5 units at an inverse delta of 50 gives 25
        // units per second; without a time manager the velocity is 0.
        velocity = (position - m_Cache.position) * inverseDelta;
    }
    if (listener != nullptr)
    {
        Transform* listenerTransform = static_cast<Transform*>(
            listener->GetGameObjectPtr() != nullptr ? listener->GetGameObjectPtr()->GetTransformComponent() : nullptr);
        const Vector3f listenerPosition =
            listenerTransform != nullptr ? listenerTransform->GetPosition() : Vector3f::zero;
        m_Cache.listenerToSource = position - listenerPosition;
        m_Cache.relativeVelocity = velocity - listener->GetVelocity();
        m_Cache.distance = Magnitude(m_Cache.listenerToSource);
    }
    else
    {
        // A unit vector keeps the direction defined, and with no relative velocity the doppler
        // shift below comes out as none.
        m_Cache.listenerToSource = Vector3f(0.0f, 0.0f, 1.0f);
        m_Cache.relativeVelocity = Vector3f::zero;
        m_Cache.distance = 0.0f;
    }
    m_Cache.position = position;
    m_Cache.velocity = velocity;

    const float distance = m_Cache.distance;
    m_Cache.spatialBlendLevel = Clamp(LookupCurve(m_PanLevelCustomCurve, distance), 0.0f, 1.0f);
    const float spread = LookupCurve(m_SpreadCustomCurve, distance);
    // The value is capped at 1 before it is scaled: 0.5 becomes 180 degrees, 1.5 becomes 360 and a
    // negative value becomes 0.
    m_Cache.spread = spread < 0.0f ? 0.0f : (spread < 1.0f ? spread : 1.0f) * 360.0f;
    m_Cache.stereoPan = Clamp(m_Pan2D, -1.0f, 1.0f);
    m_Cache.minDistance = m_MinDistance;
    m_Cache.maxDistance = m_MaxDistance;

    float mix = 0.0f;
    if (!m_BypassReverbZones)
    {
        mix = LookupCurve(m_ReverbZoneMixCustomCurve, distance);
        mix = mix < 0.0f ? 0.0f : (mix > 1.1f ? 1.1f : mix);
    }
    m_Cache.reverbZoneMix = mix;
    // Two scales meet at a mix of 1. Above it the send rises linearly, so 1.05 gives about 500;
    // below it the send follows a logarithm, so 0.5 gives about -602 and 0.1 about -2000. A mix of
    // 0 needs its own case because log10(0) is minus infinity, which has no integer value.
    if (mix > 1.0f)
        m_Cache.reverbRoom = int32_t((mix - 1.0f) * 10000.0f);
    else if (mix > 0.0f)
        m_Cache.reverbRoom = int32_t(2000.0f * std::log10(mix));
    else
        m_Cache.reverbRoom = -10000;

    if (m_DopplerLevel <= 0.0f || m_Cache.spatialBlendLevel <= 0.0f)
        m_Cache.dopplerPitch = 1.0f;
    else
    {
        const float k = (manager != nullptr ? manager->GetDopplerFactor() : 1.0f) * m_Cache.dopplerLevel;
        const Vector3f& d = m_Cache.listenerToSource;
        const float length = Magnitude(d);
        // The part of the relative velocity along the line from listener to source, positive when
        // they move apart. The length test avoids a division by zero when both are at the same
        // point.
        const float u = length > 0.0f ? Dot(d, m_Cache.relativeVelocity) / length : 0.0f;
        // Moving apart lowers the pitch: with k at 1 and u at 34, f is (340 - 34) / 340 = 0.9,
        // which a spatial blend of 0.5 then softens to 0.95.
        float f = (kSpeedOfSound - k * u) / kSpeedOfSound;
        // When the two separate at the speed of sound or faster, f would be zero or negative, so
        // it is held just above 0.
        if (f < 0.000001f)
            f = 0.000001f;
        m_Cache.dopplerPitch = (1.0f - m_Cache.spatialBlendLevel) + m_Cache.spatialBlendLevel * f;
    }
    m_Cache.dopplerLevel = m_DopplerLevel;

    if (transform != nullptr)
        m_Cache.sourceMatrix = transform->GetLocalToWorldMatrix();
    else
        m_Cache.sourceMatrix.SetIdentity();
    // Without a listener the source's own matrix is used, which puts the listener at the source.
    if (listener != nullptr && listener->GetGameObjectPtr() != nullptr)
        m_Cache.listenerMatrix =
            static_cast<Transform*>(listener->GetGameObjectPtr()->GetTransformComponent())->GetLocalToWorldMatrix();
    else
        m_Cache.listenerMatrix = m_Cache.sourceMatrix;
    m_Cache.speakerCount = manager != nullptr ? manager->GetSpeakerModeChannelCount() : 2;

    float attenuation = manager != nullptr
                            ? manager->GetDistanceAttenuation(m_RolloffMode, m_MinDistance, m_MaxDistance,
                                                              &m_RolloffCustomCurve, distance)
                            : 1.0f;
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr &&
        m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        NativeAudioEffectState* state = nullptr;
        if (AUDIO_KIT_CALL(kSourceFile, m_SpatializerDSP->getUserData((void**)&state)) && state != nullptr)
        {
            // Starts as the current attenuation, so a callback that returns 0 without writing to
            // it changes nothing.
            float out = attenuation;
            if (m_SpatializerData->distanceAttenuationCallback(state, &out, distance, attenuation) == 0)
                attenuation = out;
        }
    }
    m_Cache.distanceAttenuation = attenuation;

    float volume = m_Volume;
    float audibilityFactor = 1.0f;
    if (m_SpatializerData != nullptr && m_SpatializerDSP != nullptr)
    {
        // Weakens the attenuation by the spatial blend: at a blend of 0 the factor is 1, and an
        // attenuation of 0.2 at a blend of 0.5 gives 0.6.
        const float a = (attenuation - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
        audibilityFactor = a;
        float gain = a;
        const NativeAudioEffectHandle* effect = manager != nullptr ? manager->FindSpatializerEffect() : nullptr;
        // The factor must be applied once, and the place depends on the spatializer. A plug-in
        // that attenuates by itself gets its input at full mix. On the dry group the factor goes
        // into the volume: 0.8 with a factor of 0.6 becomes 0.48. Behind the script filters it
        // becomes the input mix, so the filters still work on the unattenuated sound. The test of
        // the two flags must agree with the one in ApplyFilters that picks the group.
        if (effect != nullptr && effect->wrapper != nullptr &&
            effect->wrapper->HasFlags(NativeAudioEffectDefinition::kFlagAppliesDistanceAttenuation))
            gain = 1.0f;
        else if (!m_SpatializePostEffects || m_BypassEffects)
        {
            gain = 1.0f;
            volume *= a;
            // The volume already carries the factor, so the dry group must not count it again.
            audibilityFactor = 1.0f;
        }
        FMOD::DSP* dsp = m_SpatializerDSP;
        FMOD::DSPConnection* dspCon = nullptr;
        if (AUDIO_KIT_CALL(kSourceFile, dsp->getInput(0, NULL, &dspCon)) && dspCon != nullptr)
            AUDIO_KIT_CALL(kSourceFile, dspCon->setMix(gain));
    }
    // Tells the dry group about attenuation that happens later in the chain and that the channels'
    // own volumes do not show.
    if (m_dryGroup != nullptr)
        AUDIO_KIT_CALL(kSourceFile, m_dryGroup->setAudibilityFactor(audibilityFactor));
    m_Cache.volume = volume;
    m_Cache.mute = m_Mute;
    m_Cache.priority = m_Priority;
}

// Sends the cache to one channel and returns whether that channel is virtual. A handle whose
// instance is gone returns true, so it does not keep the source's effects active.
// UpdateParameterCache must have run before, since only the ambisonic attenuation is worked out
// here.
bool AudioSource::ApplyParameterCache(const SoundChannel& channelHandle)
{
    SoundChannelInstance* instance = channelHandle.GetInstance();
    if (instance == nullptr)
        return true;
    SoundChannelInstance& channel = *instance;
    const ParameterCache& cache = m_Cache;
    const bool spatialized = m_SpatializerDSP != nullptr && m_SpatializerData != nullptr;
    // With a spatializer the attenuation is already in the volume, the input mix or the plug-in,
    // so the channel gets 1 to avoid applying it twice.
    channel.SetDistanceAttenuation(spatialized ? 1.0f : cache.distanceAttenuation);
    FMOD::DSP* decoder = channel.GetAmbisonicDecoder();
    const bool ambisonic = decoder != nullptr && m_AmbisonicData != nullptr;
    if (ambisonic)
    {
        float x = cache.distanceAttenuation;
        if (m_AmbisonicData->distanceAttenuationCallback != nullptr)
        {
            NativeAudioEffectState* state = nullptr;
            decoder->getUserData((void**)&state);
            float out = x;
            if (state != nullptr && m_AmbisonicData->distanceAttenuationCallback(state, &out, cache.distance, x) == 0)
                x = out;
        }
        // The decoder belongs to the channel and not to the source, so this factor is computed per
        // channel and multiplied into the volume further down.
        channel.SetAmbisonicAttenuation((x - 1.0f) * m_AmbisonicData->spatialBlend + 1.0f);
    }
    const FMOD_VECTOR position = ToKit(cache.position), velocity = ToKit(cache.velocity);
    AUDIO_KIT_CALL(kSourceFile, channel.set3DAttributes(&position, &velocity));
    if (m_SpatializerDSP != nullptr || decoder != nullptr)
    {
        // The plug-in places the sound, so FMOD's own 3D and stereo panning are neutralised; the
        // real blend, spread and pan go into the data blocks instead.
        AUDIO_KIT_CALL(kSourceFile, channel.set3DPanLevel(0.0f));
        AUDIO_KIT_CALL(kSourceFile, channel.setPan(0.0f));
    }
    else
    {
        AUDIO_KIT_CALL(kSourceFile, channel.set3DPanLevel(cache.spatialBlendLevel));
        AUDIO_KIT_CALL(kSourceFile, channel.set3DSpread(cache.spread));
        AUDIO_KIT_CALL(kSourceFile, channel.setPan(cache.stereoPan));
    }
    for (SpatializerData* block : {m_SpatializerData, m_AmbisonicData})
        if (block != nullptr)
        {
            block->spatialBlend = cache.spatialBlendLevel;
            block->spread = cache.spread;
            block->stereoPan = cache.stereoPan;
        }
    AUDIO_KIT_CALL(kSourceFile, channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance));
    FMOD_REVERB_CHANNELPROPERTIES props{};
    // The current properties are read first, so that writing them back changes Room and leaves the
    // other fields as they were.
    AUDIO_KIT_CALL(kSourceFile, channel.getReverbProperties(&props));
    for (SpatializerData* block : {m_SpatializerData, m_AmbisonicData})
        if (block != nullptr)
            block->reverbZoneMix = cache.reverbZoneMix;
    // With a data block the plug-in receives the reverb mix, so the channel's own send is set to
    // the level used for no reverb.
    props.Room = (m_SpatializerData != nullptr || m_AmbisonicData != nullptr) ? -10000 : cache.reverbRoom;
    AUDIO_KIT_CALL(kSourceFile, channel.setReverbProperties(&props));
    channel.SetDopplerPitch(cache.dopplerPitch);
    channel.UpdatePitch();
    channel.ApplySpatializeChange(cache.spatializeChangeCount);
    channel.SetVolume(ambisonic ? cache.volume * channel.GetAmbisonicAttenuation() : cache.volume);
    channel.UpdateVolume();
    AUDIO_KIT_CALL(kSourceFile, channel.setMute(cache.mute));
    AUDIO_KIT_CALL(kSourceFile, channel.setPriority(cache.priority));
    // Stays true when the instance has no FMOD channel behind it, so such a channel counts as
    // virtual.
    bool isVirtual = true;
    if (FMOD::Channel* fmodChannel = channel.GetFMODChannel())
        AUDIO_KIT_CALL(kSourceFile, fmodChannel->isVirtual(&isVirtual));
    return isVirtual;
}

// Gathers the valid channels in m_ScratchChannels and tidies up after the others: a main channel
// that has ended clears the scheduled start, and finished one-shots are deleted.
void AudioSource::CollectLiveChannels()
{
    m_ScratchChannels.clear();
    if (m_Channel.IsValid())
        m_ScratchChannels.push_back(m_Channel);
    else
    {
        m_HasScheduledStart = false;
        m_ScheduledNode.RemoveFromList();
    }
    for (ListNode<OneShot>* node = m_OneShots.GetNext(); node != &m_OneShots;)
    {
        // Read before the shot is deleted, since the node is a member of it. The list is circular,
        // so the walk ends when it is back at the head.
        ListNode<OneShot>* next = node->GetNext();
        OneShot* shot = node->GetOwner();
        if (shot->channel.IsValid())
            m_ScratchChannels.push_back(shot->channel);
        else
        {
            shot->node.RemoveFromList();
            shot->channel = SoundChannel();
            EngineDelete(shot, kMemAudio);
        }
        node = next;
    }
    for (ListNode<VideoAudioProvider>* node = m_VideoProviders.GetNext(); node != &m_VideoProviders;
         node = node->GetNext())
        if (node->GetOwner()->GetChannel().IsValid())
            m_ScratchChannels.push_back(node->GetOwner()->GetChannel());
}

// The order matters: the cache is computed before it is applied, and the effects are switched only
// after each channel has reported whether it is virtual. A source that is not registered with its
// manager is skipped.
void AudioSource::AudioUpdate()
{
    if (!IsRegistered())
        return;
    UpdateParameterCache();
    CollectLiveChannels();
    bool allVirtual = true;
    // The call stands left of && so that it runs for every channel; the other way round, the first
    // audible channel would keep the remaining ones from being updated.
    for (const SoundChannel& channel : m_ScratchChannels)
        allVirtual = ApplyParameterCache(channel) && allVirtual;
    m_ScratchChannels.clear();
    AudioManager* manager = GetAudioManager();
    // With no live channels allVirtual is still true, so an idle source has its spatializer
    // switched off as well, provided the manager virtualizes effects.
    allVirtual = allVirtual && manager != nullptr && manager->GetVirtualizeEffects();
    if (allVirtual != m_EffectsVirtualised)
    {
        SetEffectsActive(!allVirtual);
        m_EffectsVirtualised = allVirtual;
    }
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
    {
        CopyMatrix(m_SpatializerData->listenerMatrix, m_Cache.listenerMatrix);
        CopyMatrix(m_SpatializerData->sourceMatrix, m_Cache.sourceMatrix);
    }
    if (m_AmbisonicData != nullptr)
    {
        CopyMatrix(m_AmbisonicData->listenerMatrix, m_Cache.listenerMatrix);
        CopyMatrix(m_AmbisonicData->sourceMatrix, m_Cache.sourceMatrix);
        m_AmbisonicData->speakerCount = m_Cache.speakerCount;
    }
}

// Creates what is missing and keeps what exists, so it can be called again when a setting changes.
// Without an FMOD system it returns and leaves everything as it was.
void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    if (m_dryGroup == nullptr)
        AUDIO_KIT_CALL(kSourceFile,
                       GetAudioManager()->GetFMODSystem()->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        AUDIO_KIT_CALL(kSourceFile,
                       GetAudioManager()->GetFMODSystem()->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    if (!m_Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            m_SpatializerDSP->release();
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr && manager->HasSpatializerSetting())
    {
        const NativeAudioEffectHandle* effect = manager->FindSpatializerEffect();
        if (effect != nullptr)
        {
            void* data = nullptr;
            m_SpatializerDSP =
                NativeAudioEffectWrapper::CreateDSP(*effect, manager->GetFMODSystem(), this, nullptr, nullptr, &data);
            // A failed CreateDSP leaves both pointers null. The source then goes on without a
            // spatializer, and the next SetSpatialize(true) tries again.
            m_SpatializerData = m_SpatializerDSP != nullptr ? static_cast<SpatializerData*>(data) : nullptr;
            if (m_SpatializerDSP != nullptr)
                ApplyFilters();
            else
                WarningStringObject("Audio source failed to initialize audio spatializer. Please check that the "
                                    "project audio settings and make sure that the selected spatializer is "
                                    "compatible with the target.",
                                    GetInstanceID());
        }
        else
            WarningStringObject("Audio source failed to initialize audio spatializer. An audio spatializer is "
                                "specified in the audio project settings, but the associated plugin was not found "
                                "or initialized properly. Please make sure that the selected spatializer is "
                                "compatible with the target.",
                                GetInstanceID());
    }
    AssignGroupParents();
}

// Picks one of four output groups from the two listener flags and links the chain to it: dry to
// wet to output, or dry straight to output when effects are bypassed. The wet group keeps its link
// to the output in both cases. A group is moved only when its parent differs.
void AudioSource::AssignGroupParents()
{
    AudioManager* manager = GetAudioManager();
    if (m_dryGroup == nullptr || m_wetGroup == nullptr || manager == nullptr)
        return;
    FMOD::ChannelGroup* newParentGroup = m_BypassListenerEffects
                                             ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                                                       : manager->GetChannelGroup_NoFX_UseVolume())
                                             : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                                                       : manager->GetChannelGroup_FX_UseVolume());
    if (newParentGroup == nullptr)
        return;
    FMOD::ChannelGroup* parentGroup = nullptr;
    if (m_BypassEffects)
    {
        AUDIO_KIT_CALL(kSourceFile, m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            AUDIO_KIT_CALL(kSourceFile, newParentGroup->addGroup(m_dryGroup));
    }
    else
    {
        AUDIO_KIT_CALL(kSourceFile, m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != m_wetGroup)
            AUDIO_KIT_CALL(kSourceFile, m_wetGroup->addGroup(m_dryGroup));
    }
    // Cleared so that a failed getParentGroup reads as no parent and not as the parent found for
    // the dry group.
    parentGroup = nullptr;
    AUDIO_KIT_CALL(kSourceFile, m_wetGroup->getParentGroup(&parentGroup));
    if (parentGroup != newParentGroup)
        AUDIO_KIT_CALL(kSourceFile, newParentGroup->addGroup(m_wetGroup));
    ApplyFilters();
}

// Takes the script filters out and adds them again one by one, so the chain follows the current
// order of the game object's components. The spatializer is placed after them, in the group its
// flags call for.
void AudioSource::ApplyFilters()
{
    if (m_wetGroup == nullptr)
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    GetFilterDSPs(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        if (dsp == m_PlayingDSP)
            continue;
        AUDIO_KIT_CALL(kSourceFile, dsp->remove());
        AUDIO_KIT_CALL(kSourceFile, m_wetGroup->addDSP(dsp, 0));
    }
    if (m_SpatializerDSP != nullptr)
    {
        AUDIO_KIT_CALL(kSourceFile, m_SpatializerDSP->remove());
        // With effects bypassed the dry group no longer feeds the wet group, so a spatializer
        // placed there would get no sound; it then goes on the dry group whatever the post-effects
        // flag says.
        if (!m_BypassEffects && m_SpatializePostEffects)
            AUDIO_KIT_CALL(kSourceFile, m_wetGroup->addDSP(m_SpatializerDSP, NULL));
        else
            AUDIO_KIT_CALL(kSourceFile, m_dryGroup->addDSP(m_SpatializerDSP, NULL));
    }
    // Keeps the newly placed spatializer in the state that the last AudioUpdate chose.
    SetEffectsActive(!m_EffectsVirtualised);
}

// Appends to dsps without clearing it and returns whether it added anything. With create set, a
// script may get its filter DSP made on the spot; without it only existing ones are listed.
bool AudioSource::GetFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    bool found = false;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Orvix::Component* component = gameObject->GetComponentAt(i);
        if (component == nullptr || !component->IsScriptInstanceWrapper())
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        FMOD::DSP* dsp = nullptr;
        if (create)
            dsp = behaviour->GetOrCreateAudioFilterDSP();
        else if (AudioCustomFilter* filter = behaviour->GetAudioCustomFilter())
            dsp = filter->GetDSP();
        if (dsp != nullptr)
        {
            dsps.push_back(dsp);
            found = true;
        }
    }
    return found;
}

void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = m_Spatialize != spatialize;
    // Stored before SetupGroups runs, because that method reads the flag to decide between
    // creating and releasing the DSP.
    m_Spatialize = spatialize;
    if (spatialize != (m_SpatializerDSP != nullptr))
    {
        SetupGroups();
        ++m_Cache.spatializeChangeCount;
    }
    else if (changed)
        ++m_Cache.spatializeChangeCount;
}

// Acts on the spatializer alone; the script filters are not touched.
void AudioSource::SetEffectsActive(bool active)
{
    if (m_SpatializerDSP != nullptr)
        AUDIO_KIT_CALL(kSourceFile, m_SpatializerDSP->setActive(active));
}

// Gives an ambisonic channel its decoder, with the parameter values kept from earlier decoders.
// The data block must exist first, because the decoder receives a pointer to it when it is
// attached.
void AudioSource::SetupAmbisonicDecoder(const SoundChannel& channel)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return;
    if (m_AmbisonicData == nullptr)
    {
        m_AmbisonicData = EngineNew<SpatializerData>(kMemAudio);
        std::memset(m_AmbisonicData, 0, sizeof(SpatializerData));
        // Identity matrices give the decoder a valid orientation until the next AudioUpdate writes
        // the real ones.
        Matrix4x4f identity;
        identity.SetIdentity();
        CopyMatrix(m_AmbisonicData->listenerMatrix, identity);
        CopyMatrix(m_AmbisonicData->sourceMatrix, identity);
    }
    const NativeAudioEffectHandle* effect =
        manager->FindAmbisonicDecoderEffect(NativeAudioEffectDefinition::kFlagAmbisonicDecoder);
    // A different parameter count means that the kept values do not fit this effect, so all of
    // them go back to unknown.
    if (effect != nullptr && effect->wrapper != nullptr &&
        m_AmbisonicParameters.size() != effect->wrapper->GetDefinition().parameterCount)
    {
        m_AmbisonicParameters.clear();
        m_AmbisonicParameters.resize_initialized(effect->wrapper->GetDefinition().parameterCount, INFINITY);
    }
    SoundChannelInstance* instance = channel.GetInstance();
    // A channel that already has a decoder keeps it, so repeated calls do not attach a second one.
    if (instance == nullptr || instance->GetAmbisonicDecoder() != nullptr)
        return;
    FMOD::DSP* decoder =
        instance->AttachAmbisonicDecoder(NativeAudioEffectDefinition::kFlagAmbisonicDecoder, m_AmbisonicData);
    if (decoder == nullptr)
    {
        WarningStringObject("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be "
                            "created successfully. Make sure an ambisonic decoder is selected in the audio settings.",
                            GetInstanceID());
        return;
    }
    // Known values are written to the new decoder, while unknown ones are read from it and kept.
    // If the first decoder reports 0.5 for a parameter, the next one is set to 0.5. A failed read
    // leaves INFINITY, so the next decoder is asked again.
    for (size_t i = 0; i < m_AmbisonicParameters.size(); ++i)
    {
        if (!std::isinf(m_AmbisonicParameters[i]))
            decoder->setParameter(int(i), m_AmbisonicParameters[i]);
        else
        {
            float value = 0.0f;
            if (decoder->getParameter(int(i), &value, nullptr, 0) == FMOD_OK)
                m_AmbisonicParameters[i] = value;
        }
    }
}

// Tears down in reverse order of use and nulls each pointer, so a second call finds nothing left
// to release and SetupGroups can build everything anew. Playback stops first, because channels
// play into the groups and their decoders point to the block deleted below.
void AudioSource::ReleaseAudioResources()
{
    Stop(true);
    if (GameObject* gameObject = GetGameObjectPtr())
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Orvix::Component* component = gameObject->GetComponentAt(i);
            if (component == nullptr || !component->IsScriptInstanceWrapper())
                continue;
            // Asks only for an existing filter, so that the teardown does not create one.
            if (AudioCustomFilter* filter = static_cast<MonoBehaviour*>(component)->GetAudioCustomFilter())
                filter->ReleaseDSP();
        }
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        m_SpatializerDSP->release();
    m_SpatializerDSP = nullptr;
    // This block was allocated by the source and is deleted here, while the spatializer's block
    // above is only forgotten.
    if (m_AmbisonicData != nullptr)
        EngineDelete(m_AmbisonicData, kMemAudio);
    m_AmbisonicData = nullptr;
    m_AmbisonicParameters.clear();
    if (m_dryGroup != nullptr)
        AUDIO_KIT_CALL(kSourceFile, m_dryGroup->release());
    m_dryGroup = nullptr;
    if (m_wetGroup != nullptr)
        AUDIO_KIT_CALL(kSourceFile, m_wetGroup->release());
    m_wetGroup = nullptr;
    m_ScratchChannels.clear();
}
