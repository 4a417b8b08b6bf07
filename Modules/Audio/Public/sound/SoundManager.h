#pragma once
// The sound manager owns every sound the kit opened for the engine (SoundHandle::Instance). It
// shares one opened sound between clips that ask for the same resource region and mode, advances
// non-blocking opens once a frame, starts the channels waiting for a sound to open, and frees sounds
// nobody refers to any more, keeping a sound it gave up until the kit has finished opening it.
#include <cstdint>

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Modules/Audio/Public/sound/SoundUserData.h"
#include "Modules/Audio/Public/sound/SoundWeakPtr.h"
#include "Runtime/Objects/AsyncRead/StreamedResource.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "StandIns/SoundKit/SoundKit.h"

class SampleClip;
class SoundManager;

class SoundHandle::Instance : public SoundHandleAPI
{
public:
    enum Flags : uint32_t
    {
        // At most one channel plays this sound at a time.
        kFlagStream = 1u << 0
    };

    Instance(FMOD_MODE mode, SampleClip* clip, int32_t loadState);
    ~Instance();

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    void UpdateLoadState();

    int32_t GetLoadState() const { return m_LoadState; }
    FMOD_MODE GetMode() const { return m_Mode; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetSubSoundIndex() const { return m_SubSoundIndex; }
    const StreamedResource& GetResource() const { return m_Resource; }
    bool IsDisposed() const { return m_Disposed; }
    bool IsStream() const { return (m_Flags & kFlagStream) != 0; }
    // The clip that asked for the sound, or null once it went away.
    SampleClip* GetClip() const;
    FMOD::Sound* GetFMODSound() const { return m_Sound; }
    FMOD::Sound* GetFMODContainer() const { return m_FSB; }
    WeakPtr<Instance>::SharedData* GetWeakPtrData() const { return m_WeakPtr; }

    ListNode<Instance> m_ListNode;
    SoundUserData m_UserData;
    int32_t m_SubSoundIndex = -1;
    ListNode<SoundChannelInstance> m_Channels;
    FMOD::Sound* m_FSB = nullptr;
    FMOD::Sound* m_Sound = nullptr;
    int32_t m_LoadState;
    FMOD_MODE m_Mode;
    WeakPtr<SampleClip>::SharedData* m_Clip = nullptr;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    ListNode<SoundChannelInstance> m_WaitingChannels;
    bool m_Disposed = false;

private:
    friend class SoundManager;
    friend float SoundHandleAPILengthMS(const Instance& instance);
    void TakeSubSound();
    void AdjustLoopPoints();
    // Plays the loaded sound for `channel`; the three playback messages on refusal.
    FMOD_RESULT StartChannel(SoundChannelInstance& channel);
    void DropOwnReference();

    WeakPtr<Instance>::SharedData* m_WeakPtr;
    bool m_OwnReferenceHeld = true;
};

class SoundManager
{
public:
    // How long giving sounds up waits for the kit to finish an open before leaving the sound.
    static constexpr double kOpenWaitSeconds = 2.0;

    SoundManager();
    ~SoundManager();

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode, uint32_t flags,
                          SampleClip* clip, bool forceNew);
    // Also run on the loading thread: the instance made is in no list. A range beyond 32 bits is refused.
    FMOD_RESULT CreateFMODSoundForResource(SoundHandle::Instance** out, const StreamedResource& resource,
                                           FMOD_MODE mode, SampleClip* clip);
    FMOD_RESULT CreateFMODSound(SoundHandle::Instance** out, const char* name, FMOD_MODE mode, SampleClip* clip,
                                uint32_t length, uint32_t fileOffset, FMOD_CREATESOUNDEXINFO* exInfo = nullptr);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags,
                                   int subSoundIndex, int32_t loadState);
    void DisposeSound(SoundHandle::Instance* instance);
    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    void UnloadClip(SampleClip* clip);
    void RegisterModifiedClip(SampleClip* clip);

    // A prepared instance that never joined the manager (the loading thread's work thrown away).
    static void DestroyUnlistedInstance(SoundHandle::Instance* instance);

    ListNode<SoundChannelInstance>& GetChannelInstances() { return m_ChannelInstances; }
    int32_t CountLoading() const;
    int32_t CountLoaded() const;
    int32_t CountDisposed() const;

private:
    void DestroyInstance(SoundHandle::Instance* instance);
    void StartWaitingChannels(SoundHandle::Instance& instance);
    // Update and the kit's update until the list is empty or the wait ran out; false when it ran out.
    bool WaitForList(ListNode<SoundHandle::Instance>& list, bool sleepBetween);

    ListNode<SoundChannelInstance> m_ChannelInstances;
    ListNode<SoundHandle::Instance> m_Loading;
    ListNode<SoundHandle::Instance> m_Loaded;
    ListNode<SoundHandle::Instance> m_Disposed;
};

// The audio manager's sound manager, or null.
SoundManager* GetSoundManager();
