// SampleClip: the serialized description, the kit mode a clip opens with, and its sound handle.
#include "Modules/Audio/Public/SampleClip.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace
{
// Decides how a clip's audio is opened in FMOD and keeps the resulting sound handle. LoadSound
// derives the open mode and handle flags from the clip's format and loading fields, so these must
// be set before it runs; changing them later does not touch a sound already held. Loading and
// state queries first check that an audio manager exists and is not disabled, and otherwise leave
// the handle alone. Teardown detaches the clip from its list and its weak pointers.
bool AudioIsOn()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr && !manager->IsAudioDisabled();
}

// Matches raw format numbers: 5 makes GetSoundMode ask for FMOD_HARDWARE, 6 for FMOD_SOFTWARE.
bool IsHardwareDecoded(int32_t compressionFormat)
{
    return compressionFormat == 4 || compressionFormat == 5 || compressionFormat == 8;
}
} // namespace

ObjectTypeInfo SampleClip::s_TypeRecord;

SampleClip::SampleClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_ModifiedClipNode(this)
{
    m_WeakPtr = WeakPtr<SampleClip>::SharedData::Create(this, kMemAudio);
}

SampleClip::~SampleClip()
{
    m_Sound.Release();
    // Already null if CleanupBeforeDestroy ran; the check keeps the reference from being released
    // twice.
    if (m_WeakPtr != nullptr)
    {
        m_WeakPtr->ClearTarget();
        m_WeakPtr->Release();
        m_WeakPtr = nullptr;
    }
}

void SampleClip::CleanupBeforeDestroy()
{
    // Unlinked first, so a list the clip was in no longer leads to it during teardown.
    m_ModifiedClipNode.RemoveFromList();
    if (m_WeakPtr != nullptr)
    {
        // The target is cleared before the reference is dropped, because other holders may keep
        // the shared block longer than the clip lives.
        m_WeakPtr->ClearTarget();
        m_WeakPtr->Release();
        m_WeakPtr = nullptr;
    }
    NamedObject::CleanupBeforeDestroy();
}

template <class TransferFunction> void SampleClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

void SampleClip::SetFormat(int32_t frequency, int32_t channels, int32_t bitsPerSample, float length)
{
    m_Frequency = frequency;
    m_Channels = channels;
    m_BitsPerSample = bitsPerSample;
    m_Length = length;
}

void SampleClip::SetLoading(int32_t loadType, bool preload, bool loadInBackground)
{
    m_LoadType = loadType;
    m_PreloadAudioData = preload;
    m_LoadInBackground = loadInBackground;
}

FMOD_MODE SampleClip::GetSoundMode() const
{
    FMOD_MODE mode =
        FMOD_LOOP_NORMAL | FMOD_3D | (IsHardwareDecoded(m_CompressionFormat) ? FMOD_HARDWARE : FMOD_SOFTWARE);
    // Tracker files never get FMOD_NONBLOCKING; a background request only logs the error and the
    // open blocks.
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will "
                              "therefore block the system. Consider changing the load type of the AudioClip such "
                              "that it is loaded when the scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= FMOD_NONBLOCKING;

    // A local copy is adjusted, so m_LoadType keeps the value that was set.
    int32_t loadType = m_LoadType;
    // A stereo streaming clip of 0.3 s is held compressed in memory instead, while one of exactly
    // 0.5 s still streams. With three or more channels, compressed in memory turns into streaming
    // unless the format is 0.
    if (m_Channels < 3)
    {
        if (loadType == kStreaming && m_Length < 0.5f)
            loadType = kCompressedInMemory;
    }
    else if (loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;

    if (loadType == kStreaming)
        mode |= FMOD_CREATESTREAM;
    else if (loadType == kCompressedInMemory)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else if (loadType == kDecompressOnLoad)
        mode |= FMOD_CREATESAMPLE;
    return mode;
}

uint32_t SampleClip::GetHandleFlags() const
{
    uint32_t flags = 0;
    // Tests the resolved mode, not m_LoadType: a six-channel clip switched to streaming gets the
    // flag, and a 0.3 s stereo one does not. An FMOD stream can play only once at a time.
    if ((GetSoundMode() & FMOD_CREATESTREAM) != 0 || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory))
        flags |= kHandleOneChannelPerInstance;
    return flags;
}

void SampleClip::LoadSound()
{
    // An early return leaves any sound already held in place.
    if (!AudioIsOn() || m_Resource.m_Source.empty())
        return;
    if (SoundManager* manager = GetSoundManager())
        m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, GetSoundMode(), GetHandleFlags(), this, false);
}

// The answer is true on every path, even with audio off or an empty source; GetLoadState tells
// whether a sound is there.
bool SampleClip::EnsureLoaded()
{
    if (!AudioIsOn())
        return true;
    LoadSound();
    if (!m_PreloadAudioData)
        if (SoundManager* manager = GetSoundManager())
            manager->RegisterModifiedClip(this);
    return true;
}

int32_t SampleClip::GetLoadState() const
{
    if (!AudioIsOn())
        return SoundHandle::kLoadStateNone;
    return m_Sound.GetLoadState();
}

void SampleClip::ReleaseSoundIfSame(const SoundHandle& handle)
{
    // A clip that has since taken another sound keeps it.
    if (m_Sound.IsSameAs(handle))
        m_Sound.Release();
}

void RegisterSampleClipClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(SampleClip::s_TypeRecord, NamedObject::GetClassTypeRecord(), "SampleClip", "",
                                  kClassIDSampleClip, sizeof(SampleClip), &ProduceObjectOfClass<SampleClip>, false));
}

// Built during static initialization, this hands over the registration function, which nothing
// else here calls.
static ClassRegistrar s_SampleClipRegistrar(&RegisterSampleClipClass);
