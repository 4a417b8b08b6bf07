// AudioClip: its serialized form, opening its sound on the loading thread or on demand, reloading,
// releasing, and the channels it hands to sources.
#include "Modules/Audio/Public/AudioClip.h"

#include <cstdio>

#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace
{
// Opens a clip's kit sound by two routes that meet in m_Sound. PrepareOnLoadThread starts a
// preloaded sound into m_PendingSound, and AwakeAfterLoad takes it over and clears the pointer. On
// the other route ReloadSound, or CreateChannel when there is no instance yet, calls LoadSound.
// ReleaseSound lets the handle go and comes before each reload and before destruction.
const char* const kClipFile = "Modules/Audio/Public/AudioClip";
// A bit mask within the awake mode, not a value to compare with: mode 3 has it set, mode 4 does
// not.
constexpr int32_t kAwakeLoadedOnLoadingThreadBit = 2;

// The tests run in order, since the later ones call through the manager pointer that the first one
// checks.
bool SoundSystemRunning()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr &&
           manager->GetSoundManager() != nullptr;
}

// The upper half of a 64-bit clock time: 5000000000 gives 1 here and 705032704 from Orvix_LoWord.
uint32_t Orvix_HiWord(uint64_t value)
{
    return uint32_t(value >> 32);
}

uint32_t Orvix_LoWord(uint64_t value)
{
    return uint32_t(value & 0xFFFFFFFFu);
}
} // namespace

ObjectTypeInfo AudioClip::s_TypeRecord;

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : SampleClip(label, mode) {}

AudioClip::~AudioClip()
{
    // Still set only when the sound was opened on the loading thread but never integrated;
    // AwakeAfterLoad clears the pointer when it hands the sound over.
    SoundManager::DestroyUnlistedInstance(m_PendingSound);
    m_PendingSound = nullptr;
}

// The order of the calls is the stored layout, so moving a field or an Align changes how existing
// data is read. The pending sound is run-time state and is not stored.
template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Transfer(m_Ambisonic, "m_Ambisonic");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::PrepareOnLoadThread()
{
    // The last test keeps a second call from overwriting a pending sound that has not been
    // integrated yet.
    if (!SoundSystemRunning() || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty() ||
        m_PendingSound != nullptr)
        return;
    GetSoundManager()->CreateFMODSoundForResource(&m_PendingSound, m_Resource, GetSoundMode(), this);
}

void AudioClip::AwakeAfterLoad(int32_t mode)
{
    SampleClip::AwakeAfterLoad(mode);
    if (!SoundSystemRunning())
        return;
    // With the bit set but nothing pending, neither branch opens a sound; CreateChannel then does
    // so when the clip is first played.
    if ((mode & kAwakeLoadedOnLoadingThreadBit) != 0 && m_PendingSound != nullptr)
    {
        m_Sound = GetSoundManager()->IntegrateFMODSound(m_PendingSound, m_Resource, GetHandleFlags(), m_SubsoundIndex,
                                                        SoundHandle::kLoadStateContainerOpening);
        m_PendingSound = nullptr;
        return;
    }
    if ((mode & kAwakeLoadedOnLoadingThreadBit) == 0 && m_PreloadAudioData && m_LoadType != kStreaming)
        ReloadSound();
}

void AudioClip::ReleaseSound()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    // The state is read before Release, because the warning is about a load that is still under
    // way at this point.
    const int32_t state = m_Sound.GetLoadState();
    if (state == SoundHandle::kLoadStateContainerOpening || state == SoundHandle::kLoadStateSubSoundOpening)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "The AudioClip '%s' is unloaded while its sound is still loading; the sound is freed once it "
                      "has loaded.",
                      GetName());
        WarningStringObject(message, GetInstanceID());
    }
    m_Sound.Release();
    if (!m_Resource.m_Source.empty())
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->UnloadClip(this);
}

bool AudioClip::ReloadSound()
{
    ReleaseSound();
    // ReleaseSound returns early when audio is off, so the handle is replaced here in either case
    // and LoadSound starts from an empty one.
    m_Sound = SoundHandle();
    LoadSound();
    return m_Sound.HasInstance();
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!SoundSystemRunning())
        return SoundChannel();
    if (!m_Sound.HasInstance())
        LoadSound();
    // LoadSound may fail to give an instance; the caller then gets an empty channel and must check
    // it with IsValid.
    if (!m_Sound.HasInstance())
        return SoundChannel();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // A start time of 0 means no delay is set. Otherwise it is a time on the mixer's clock, which
    // the kit takes as two 32-bit halves.
    if (startTime != 0 && channel.IsValid())
    {
        SoundChannelInstance* instance = channel.GetInstance();
        CheckAudioKitCall(
            instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Orvix_HiWord(startTime), Orvix_LoWord(startTime)),
            kClipFile, __LINE__,
            "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Orvix_HiWord(startTime), Orvix_LoWord(startTime))");
    }
    return channel;
}

void AudioClip::RebuildAfterReset()
{
    m_ModifiedClipNode.RemoveFromList();
    if (SoundSystemRunning() && m_PreloadAudioData && m_LoadType != kStreaming)
        ReloadSound();
}

void AudioClip::CleanupBeforeDestroy()
{
    // The sound goes before the base class cleans up, as ReleaseSound still uses the clip's name,
    // ID and resource.
    ReleaseSound();
    SampleClip::CleanupBeforeDestroy();
}

void RegisterAudioClipClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(AudioClip::s_TypeRecord, SampleClip::GetClassTypeRecord(), "AudioClip", "",
                                  kClassIDAudioClip, sizeof(AudioClip), &ProduceObjectOfClass<AudioClip>, false));
}

// Built during static initialisation, so nothing in this code calls RegisterAudioClipClass by
// name.
static ClassRegistrar s_AudioClipRegistrar(&RegisterAudioClipClass);
