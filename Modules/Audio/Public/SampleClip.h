/*
 * Keeps a clip's description apart from the sound opened from it. Serialization or the setters
 * fill the description first, GetSoundMode and GetHandleFlags turn it into open flags, and
 * LoadSound or EnsureLoaded then works on m_Sound. The inline setters only store a field and leave
 * m_Sound alone, so a change made after opening does not reach a sound that is already open.
 */
#pragma once
// SampleClip (class 271): the base of audio clips. It holds the serialized description of where a
// clip's encoded sound lies (a streamed resource) and how it loads, the sound handle, and the weak
// record through which sound handles reach the clip after it may have gone.
#include <cstdint>

#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Modules/Audio/Public/sound/SoundWeakPtr.h"
#include "Runtime/Objects/AsyncRead/StreamedResource.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "StandIns/SoundKit/SoundKitTypes.h"

class SampleClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(SampleClip)
public:
    // These numbers are what m_LoadType holds and what a serialized clip carries, so renumbering
    // them would change the meaning of existing data.
    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2
    };
    enum HandleFlags : uint32_t
    {
        kHandleOneChannelPerInstance = 1u << 0
    };

    SampleClip(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    DECLARE_OBJECT_SERIALIZE()
    virtual int32_t GetLoadState() const;

    FMOD_MODE GetSoundMode() const;
    uint32_t GetHandleFlags() const;
    void LoadSound();
    bool EnsureLoaded();
    void ReleaseSoundIfSame(const SoundHandle& handle);

    int32_t GetCompressionFormat() const { return m_CompressionFormat; }
    // The reference points into the clip and is good only while the clip lives and its resource is
    // not set again.
    const StreamedResource& GetResource() const { return m_Resource; }
    int32_t GetFrequency() const { return m_Frequency; }
    int32_t GetChannels() const { return m_Channels; }
    float GetLength() const { return m_Length; }
    int32_t GetLoadType() const { return m_LoadType; }
    bool GetAmbisonic() const { return m_Ambisonic; }
    bool GetLegacy3D() const { return m_Legacy3D; }
    void SetAmbisonic(bool ambisonic) { m_Ambisonic = ambisonic; }
    void SetLegacy3D(bool legacy3D) { m_Legacy3D = legacy3D; }
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    WeakPtr<SampleClip>::SharedData* GetWeakPtrData() const { return m_WeakPtr; }

    // The description, as data or a test sets it before loading.
    void SetFormat(int32_t frequency, int32_t channels, int32_t bitsPerSample, float length);
    void SetLoading(int32_t loadType, bool preload, bool loadInBackground);
    void SetTracker(bool isTracker) { m_IsTrackerFormat = isTracker; }
    void SetCompressionFormat(int32_t format) { m_CompressionFormat = format; }
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    void SetSubsoundIndex(int32_t index) { m_SubsoundIndex = index; }

    ListNode<SampleClip> m_ModifiedClipNode;

protected:
    // Protected, so outside code can neither delete a clip directly nor place one on the stack.
    ~SampleClip() override;

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    float m_Length = 0.0f;
    // A plain integer rather than the enum, so a value outside LoadType, such as 7, can be stored
    // and must be tolerated by readers.
    int32_t m_LoadType = kDecompressOnLoad;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    // Unlike the plain fields above it has no initializer here, so each constructor has to set it.
    WeakPtr<SampleClip>::SharedData* m_WeakPtr;
};

void RegisterSampleClipClass();
