// Sound channels: the parameter buffer, attaching a kit channel, the mix inputs, stopping and the
// kit's end report.
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include <cstdio>

#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Keeps the settings of one playing sound and forwards them to an FMOD channel, which may be
// attached later than the settings are made. Setters store each value in m_Parameters; with no kit
// channel they mark it pending, and SetFMODChannel sends what is pending and then volume, pitch
// and pause. SoundChannel is a counted handle to a weak record, so it never keeps the instance
// alive: the instance ends in Stop or in the kit's end report, and handles then yield null. Most
// instance methods are bound to the main thread.
const char* const kChannelFile = "Modules/Audio/Public/sound/SoundChannel";

float ClampFloat(float value, float low, float high)
{
    // NaN fails both comparisons and comes out unchanged.
    return value < low ? low : (value > high ? high : value);
}
} // namespace

bool CheckSoundMainThread(const char* signature)
{
    if (Thread::CurrentThreadIsMainThread())
        return true;
    char message[512];
    // snprintf cuts a long signature to fit, so the message is terminated in any case.
    std::snprintf(message, sizeof(message), "Function %s may only be called from main thread!", signature);
    ErrorString(message);
    return false;
}

// ---- SoundChannel ----

SoundChannel::SoundChannel(WeakPtr<SoundChannelInstance>::SharedData* data) : m_Data(data)
{
    // The reference held here is on the shared weak record, not on the instance. Copies and the
    // destructor keep that count balanced.
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel::SoundChannel(const SoundChannel& other) : SoundChannel(other.m_Data) {}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // Retaining before releasing keeps self-assignment from dropping the last reference to the
    // record that is about to be stored.
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = other.m_Data;
    return *this;
}

SoundChannel::~SoundChannel()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

// Makes an instance and returns a weak handle to it. Dropping the handle does not destroy the
// instance; it lives on until Stop or the kit's end report, so a caller that loses the handle
// cannot stop it through that handle any more.
SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    SoundChannelInstance* instance = EngineNew<SoundChannelInstance>(kMemAudio, sound, paused);
    return SoundChannel(instance->GetWeakPtrData());
}

// Adds the main-thread check that GetInstance lacks. Both can return null once the sound has
// ended, so callers have to test the result before using it.
SoundChannelInstance* SoundChannel::operator->() const
{
    SOUND_MAIN_THREAD_OR_RETURN(nullptr);
    return GetInstance();
}

SoundChannelInstance* SoundChannel::GetInstance() const
{
    return m_Data != nullptr ? m_Data->GetTarget() : nullptr;
}

void DestroySoundChannelInstance(SoundChannelInstance* instance)
{
    EngineDelete(instance, kMemAudio);
}

// ---- SoundChannelInstance ----

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_SoundChannelNode(this), m_WaitingNode(this), m_ManagerNode(this), m_Parameters(),
      m_UserData(SoundUserDataGeneric<SoundChannelInstance>::Make(this)), m_Sound(sound), m_Paused(paused)
{
    // The instance holds one reference of its own on the record, which its destructor gives back.
    // Handles made from GetWeakPtrData add theirs on top.
    m_WeakPtr = WeakPtr<SoundChannelInstance>::SharedData::Create(this, kMemAudio);
    if (SoundManager* manager = GetSoundManager())
        m_ManagerNode.InsertBefore(&manager->GetChannelInstances());
}

SoundChannelInstance::~SoundChannelInstance()
{
    ReleaseAmbisonicDecoder();
    m_SoundChannelNode.RemoveFromList();
    m_WaitingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // A streamed clip's next play opens a new stream: the clip lets go of the sound this channel played.
    if (SoundHandle::Instance* sound = m_Sound.GetInstance())
        if ((sound->GetMode() & FMOD_CREATESTREAM) != 0 && sound->GetResource().m_Size != 0)
            if (SampleClip* clip = sound->GetClip())
                clip->ReleaseSoundIfSame(m_Sound);
    // Clearing the target makes the remaining handles yield null. The record itself survives the
    // release below for as long as a handle still refers to it.
    m_WeakPtr->ClearTarget();
    m_WeakPtr->Release();
    m_WeakPtr = nullptr;
}

// Can be called repeatedly, as the pointer is cleared: Stop calls it first and the destructor
// calls it again.
void SoundChannelInstance::ReleaseAmbisonicDecoder()
{
    if (m_AmbisonicDecoder != nullptr)
        m_AmbisonicDecoder->release();
    m_AmbisonicDecoder = nullptr;
}

// Attaches the kit channel and brings it up to date with the settings made so far. Passing null
// detaches, after which the setters buffer again.
void SoundChannelInstance::SetFMODChannel(FMOD::Channel* fmodchannel)
{
    SOUND_MAIN_THREAD_OR_RETURN();
    m_FMODChannel = fmodchannel;
    if (fmodchannel == nullptr)
        return;
    // A decoder made by AttachAmbisonicDecoder before there was a kit channel is added here.
    if (m_AmbisonicDecoder != nullptr)
        fmodchannel->addDSP(m_AmbisonicDecoder, nullptr);
    // The user data is the address of a member, so it is valid only while this instance lives;
    // FMODChannelCallback clears it before destroying the instance. It is set before the callback,
    // so that an end report can find its instance.
    AUDIO_KIT_CALL(kChannelFile, fmodchannel->setUserData(&m_UserData));
    AUDIO_KIT_CALL(kChannelFile, fmodchannel->setCallback(FMODChannelCallback));
    // Has to precede ApplyBufferedParameters, because UpdatePitch multiplies by this base
    // frequency.
    AUDIO_KIT_CALL(kChannelFile, fmodchannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    if (m_FMODChannel == nullptr)
        return;
    m_Parameters.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    // The pause state goes last, so a channel started paused gets its group, position, volume and
    // pitch before it can be heard.
    UpdatePauseState();
}

// Sends the values whose flags are set and clears those flags, so that a later call does not
// repeat them. Values without a flag leave the kit channel's own setting alone.
void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel* channel)
{
    if (!anyPending)
        return;
    anyPending = false;
    if (mutePending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->setMute(mute));
        mutePending = false;
    }
    if (loopPending)
    {
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
        loopPending = false;
    }
    if (positionPCMPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->setPosition(positionPCM, FMOD_TIMEUNIT_PCM));
        positionPCMPending = false;
    }
    if (channelGroupPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->setChannelGroup(channelGroup));
        channelGroupPending = false;
    }
    if (priorityPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->setPriority(priority));
        priorityPending = false;
    }
    if (reverbPropertiesPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->setReverbProperties(&reverbProperties));
        reverbPropertiesPending = false;
    }
    // Testing the high word's flag is enough, because setDelay sets and clears both flags
    // together.
    if (delayHiPending[FMOD_DELAYTYPE_DSPCLOCK_START])
    {
        AUDIO_KIT_CALL(kChannelFile,
                       channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayHi[FMOD_DELAYTYPE_DSPCLOCK_START],
                                         delayLo[FMOD_DELAYTYPE_DSPCLOCK_START]));
        delayHiPending[FMOD_DELAYTYPE_DSPCLOCK_START] = delayLoPending[FMOD_DELAYTYPE_DSPCLOCK_START] = false;
    }
    if (delayHiPending[FMOD_DELAYTYPE_DSPCLOCK_END])
    {
        AUDIO_KIT_CALL(kChannelFile,
                       channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayHi[FMOD_DELAYTYPE_DSPCLOCK_END],
                                         delayLo[FMOD_DELAYTYPE_DSPCLOCK_END]));
        delayHiPending[FMOD_DELAYTYPE_DSPCLOCK_END] = delayLoPending[FMOD_DELAYTYPE_DSPCLOCK_END] = false;
    }
    if (panPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->setPan(pan));
        panPending = false;
    }
    if (positionPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->set3DAttributes(&position, &velocity));
        positionPending = velocityPending = false;
    }
    // The minimum's flag stands for the pair, as set3DMinMaxDistance marks both at once.
    if (minDistancePending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->set3DMinMaxDistance(minDistance, maxDistance));
        minDistancePending = maxDistancePending = false;
    }
    if (panLevelPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->set3DPanLevel(panLevel));
        panLevelPending = false;
    }
    if (spreadPending)
    {
        AUDIO_KIT_CALL(kChannelFile, channel->set3DSpread(spread));
        spreadPending = false;
    }
}

// A buffered setter: the value is stored; without a kit channel it waits, else it goes to the kit.
#define BUFFERED_SET(PENDING, KIT_CALL)                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (m_FMODChannel == nullptr)                                                                                  \
        {                                                                                                              \
            PENDING;                                                                                                   \
            m_Parameters.anyPending = true;                                                                            \
            return FMOD_OK;                                                                                            \
        }                                                                                                              \
        FMOD_RESULT result = (KIT_CALL);                                                                               \
        CheckAudioKitCall(result, kChannelFile, __LINE__, #KIT_CALL);                                                  \
        return result;                                                                                                 \
    } while (0)

// Position and velocity may be given separately, and a null pointer leaves the stored value as it
// was. That is why this method handles its two flags itself instead of using BUFFERED_SET.
FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    if (pos != nullptr)
        m_Parameters.position = *pos;
    if (vel != nullptr)
        m_Parameters.velocity = *vel;
    if (m_FMODChannel == nullptr)
    {
        // Or-ing keeps an earlier request: a call with just a velocity does not cancel a position
        // that is still waiting.
        m_Parameters.positionPending |= pos != nullptr;
        m_Parameters.velocityPending |= vel != nullptr;
        m_Parameters.anyPending = true;
        return FMOD_OK;
    }
    m_Parameters.positionPending = m_Parameters.velocityPending = false;
    FMOD_RESULT result = m_FMODChannel->set3DAttributes(pos, vel);
    CheckAudioKitCall(result, kChannelFile, __LINE__, "m_FMODChannel->set3DAttributes(pos, vel)");
    return result;
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.minDistance = minDist;
    m_Parameters.maxDistance = maxDist;
    m_Parameters.minDistancePending = m_Parameters.maxDistancePending = false;
    // The kit gets a minimum of at least 0 and a maximum of at least that minimum.
    minDist = minDist > 0.0f ? minDist : 0.0f;
    // On an attached channel, a minimum of -1 and a maximum of -5 reach the kit as 0 and 0; 3 and
    // 2 become 3 and 3. A NaN minimum becomes 0, since the comparison fails.
    maxDist = maxDist > minDist ? maxDist : minDist;
    // BUFFERED_SET returns from the method on both of its paths, so it has to be the last
    // statement, and the flags have to be cleared before it.
    BUFFERED_SET((m_Parameters.minDistancePending = m_Parameters.maxDistancePending = true),
                 m_FMODChannel->set3DMinMaxDistance(minDist, maxDist));
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float panlevel)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.panLevel = panlevel;
    m_Parameters.panLevelPending = false;
    // On an attached channel, 1.5 is sent as 1 and -0.2 as 0.
    panlevel = ClampFloat(panlevel, 0.0f, 1.0f);
    BUFFERED_SET(m_Parameters.panLevelPending = true, m_FMODChannel->set3DPanLevel(panlevel));
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float spread)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.spread = spread;
    m_Parameters.spreadPending = false;
    // On an attached channel, 400 degrees are sent as 360.
    spread = ClampFloat(spread, 0.0f, 360.0f);
    BUFFERED_SET(m_Parameters.spreadPending = true, m_FMODChannel->set3DSpread(spread));
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    // Just the pointer is kept, with no ownership taken, so a buffered group has to stay alive
    // until Apply hands it to the kit.
    m_Parameters.channelGroup = group;
    m_Parameters.channelGroupPending = false;
    BUFFERED_SET(m_Parameters.channelGroupPending = true, m_FMODChannel->setChannelGroup(group));
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE delaytype, unsigned delayhi, unsigned delaylo)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    // The unsigned comparison also turns away negative values, which become very large. It guards
    // the array indexing below, and getDelay has the same test.
    if (unsigned(delaytype) >= unsigned(FMOD_DELAYTYPE_MAX))
        return FMOD_ERR_INVALID_PARAM;
    m_Parameters.delayHi[delaytype] = delayhi;
    m_Parameters.delayLo[delaytype] = delaylo;
    m_Parameters.delayHiPending[delaytype] = m_Parameters.delayLoPending[delaytype] = false;
    BUFFERED_SET((m_Parameters.delayHiPending[delaytype] = m_Parameters.delayLoPending[delaytype] = true),
                 m_FMODChannel->setDelay(delaytype, delayhi, delaylo));
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.mute = mute;
    m_Parameters.mutePending = false;
    BUFFERED_SET(m_Parameters.mutePending = true, m_FMODChannel->setMute(mute));
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.pan = pan;
    m_Parameters.panPending = false;
    BUFFERED_SET(m_Parameters.panPending = true, m_FMODChannel->setPan(pan));
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.priority = priority;
    m_Parameters.priorityPending = false;
    BUFFERED_SET(m_Parameters.priorityPending = true, m_FMODChannel->setPriority(priority));
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* reverbproperties)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    // Null keeps the properties stored earlier.
    if (reverbproperties != nullptr)
        m_Parameters.reverbProperties = *reverbproperties;
    m_Parameters.reverbPropertiesPending = false;
    BUFFERED_SET(m_Parameters.reverbPropertiesPending = true, m_FMODChannel->setReverbProperties(reverbproperties));
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.loop = loop;
    m_Parameters.loopPending = false;
    // The same mapping from flag to mode is used in Apply, so a buffered and a direct call have
    // the same effect.
    BUFFERED_SET(m_Parameters.loopPending = true, m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
}

// Seeks to a sample position, now or later. Unlike the other setters it returns FMOD_OK even when
// the kit refuses, since a seek that comes too early is kept and repeated by Update.
FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned position)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    m_Parameters.positionPCM = position;
    if (m_FMODChannel == nullptr)
    {
        m_Parameters.positionPCMPending = true;
        m_Parameters.anyPending = true;
        return FMOD_OK;
    }
    m_Parameters.positionPCMPending = false;
    FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    // Not ready means the kit cannot seek yet. The flag is set again, and Update tries with the
    // stored position until the kit accepts it; a newer call simply replaces that position.
    if (result == FMOD_ERR_NOTREADY)
    {
        m_Parameters.positionPCMPending = true;
        m_Parameters.anyPending = true;
    }
    else
        AUDIO_KIT_CALL(kChannelFile, result);
    return FMOD_OK;
}

// Answers from the stored values and does not ask the kit, so it works the same with or without a
// kit channel. Either output pointer may be null.
FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE delaytype, unsigned* delayhi, unsigned* delaylo)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    if (unsigned(delaytype) >= unsigned(FMOD_DELAYTYPE_MAX))
        return FMOD_ERR_INVALID_PARAM;
    if (delayhi != nullptr)
        *delayhi = m_Parameters.delayHi[delaytype];
    if (delaylo != nullptr)
        *delaylo = m_Parameters.delayLo[delaytype];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* reverbproperties)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    // The stored copy is the whole answer while no kit channel is attached; otherwise the kit's
    // own values are requested into the same struct.
    if (reverbproperties != nullptr)
        *reverbproperties = m_Parameters.reverbProperties;
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    FMOD_RESULT result = m_FMODChannel->getReverbProperties(reverbproperties);
    CheckAudioKitCall(result, kChannelFile, __LINE__, "m_FMODChannel->getReverbProperties(reverbproperties)");
    return result;
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    if (m_FMODChannel == nullptr)
    {
        // A sound without a kit channel counts as not playing, even if it is waiting to start.
        if (playing != nullptr)
            *playing = false;
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->isPlaying(playing);
    CheckAudioKitCall(result, kChannelFile, __LINE__, "m_FMODChannel->isPlaying(playing)");
    return result;
}

FMOD_RESULT SoundChannelInstance::isVirtual(bool* isVirtual)
{
    SOUND_MAIN_THREAD_OR_RETURN(FMOD_ERR_INVALID_PARAM);
    if (m_FMODChannel == nullptr)
    {
        // Without a kit channel nothing is being mixed, so the sound is reported as virtual.
        if (isVirtual != nullptr)
            *isVirtual = true;
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->isVirtual(isVirtual);
    CheckAudioKitCall(result, kChannelFile, __LINE__, "m_FMODChannel->isVirtual(isVirtual)");
    return result;
}

void SoundChannelInstance::UpdateVolume()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    if (m_FMODChannel == nullptr)
        return;
    float mixVolume = m_Volume;
    // The extra scale applies to one-shots alone: a volume of 0.5 with a scale of 0.5 gives 0.25,
    // while without the flag it stays 0.5.
    if ((m_Flags & kFlagOneShot) != 0)
        mixVolume *= m_OneShotVolumeScale;
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setVolume(mixVolume));
}

void SoundChannelInstance::UpdatePitch()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    if (m_FMODChannel == nullptr)
        return;
    // The base is the frequency read when the kit channel was attached, so repeated updates do not
    // build on each other. With a base of 22050, pitch 2 and doppler 1, the result is 44100.
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    if (m_FMODChannel == nullptr)
        return;
    bool paused = m_Paused;
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->setPaused(paused));
}

// Ends the sound and, with it, this instance. Callers must not touch the instance afterwards and
// should go through a SoundChannel handle, which then yields null.
void SoundChannelInstance::Stop()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    ReleaseAmbisonicDecoder();
    if (m_FMODChannel == nullptr)
    {
        // With no kit channel there will be no end report, so the instance is destroyed directly.
        DestroySoundChannelInstance(this);
        return;
    }
    // The kit reports the end before stop returns, and the report destroys this instance.
    AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->stop());
}

// Repeats a seek that SetPositionPCM could not complete. Any failure leaves the flag set for the
// next call, and the result is not passed to the error check, so waiting does not count as an
// error.
void SoundChannelInstance::Update()
{
    SOUND_MAIN_THREAD_OR_RETURN();
    if (m_FMODChannel == nullptr || !m_Parameters.positionPCMPending)
        return;
    if (m_FMODChannel->setPosition(m_Parameters.positionPCM, FMOD_TIMEUNIT_PCM) == FMOD_OK)
        m_Parameters.positionPCMPending = false;
}

// Acts once for each new count by reading the cone orientation and writing the same value back.
// The count is recorded even without a kit channel, so a channel attached later is not refreshed
// for that change.
void SoundChannelInstance::ApplySpatializeChange(int32_t changeCount)
{
    if (changeCount != m_SpatializeChangeCount && m_FMODChannel != nullptr)
    {
        FMOD_VECTOR vec{};
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->get3DConeOrientation(&vec));
        AUDIO_KIT_CALL(kChannelFile, m_FMODChannel->set3DConeOrientation(&vec));
    }
    m_SpatializeChangeCount = changeCount;
}

// Creates the decoder on first use and returns it, or null if there is no manager or no decoder
// can be made. The instance keeps ownership, so the caller must not release the result. Later
// calls return the existing decoder, and their decoderData is not used.
FMOD::DSP* SoundChannelInstance::AttachAmbisonicDecoder(int kind, void* decoderData)
{
    (void)kind;
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return nullptr;
    const NativeAudioEffectHandle* effect =
        manager->FindAmbisonicDecoderEffect(NativeAudioEffectDefinition::kFlagAmbisonicDecoder);
    if (effect != nullptr && m_AmbisonicDecoder == nullptr)
        m_AmbisonicDecoder = NativeAudioEffectWrapper::CreateDSP(*effect, manager->GetFMODSystem(), nullptr, nullptr,
                                                                 decoderData, nullptr);
    if (m_AmbisonicDecoder == nullptr)
        return nullptr;
    // Without a kit channel the decoder waits in m_AmbisonicDecoder until SetFMODChannel adds it.
    if (m_FMODChannel != nullptr)
        m_FMODChannel->addDSP(m_AmbisonicDecoder, nullptr);
    return m_AmbisonicDecoder;
}

// Receives the kit's channel events and acts on the end of a sound, whether it ran out or Stop was
// called. It is static, so it finds the instance through the channel's user data.
FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*,
                                                      void*)
{
    FMOD::Channel* fmodchannel = reinterpret_cast<FMOD::Channel*>(channel);
    void* userData = nullptr;
    AUDIO_KIT_CALL(kChannelFile, fmodchannel->getUserData((void**)&userData));
    if (type != FMOD_CHANNEL_CALLBACKTYPE_END)
        return FMOD_OK;
    SoundChannelInstance* instance = SoundUserDataGeneric<SoundChannelInstance>::Get(userData);
    // Null means that no instance belongs to this channel any more, so there is nothing to
    // destroy.
    if (instance == nullptr)
        return FMOD_OK;
    // Cleared before the instance goes, since the user data lies inside it and a later report on
    // this channel would otherwise follow a dangling pointer.
    AUDIO_KIT_CALL(kChannelFile, fmodchannel->setUserData(NULL));
    DestroySoundChannelInstance(instance);
    return FMOD_OK;
}
