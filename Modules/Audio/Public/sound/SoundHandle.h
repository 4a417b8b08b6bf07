#pragma once
// SoundHandle: a counted weak handle to a sound the sound manager opened (SoundHandle::Instance).
// Clips and channels keep handles; the last one gone offers the sound for release.
#include <cstdint>

#include "Modules/Audio/Public/sound/SoundWeakPtr.h"

class SoundChannel;

// What a handle shows of its sound.
class SoundHandleAPI
{
public:
    int32_t GetLoadState() const;
    float GetLengthMS() const;

protected:
    SoundHandleAPI() = default;
    ~SoundHandleAPI() = default;
};

class SoundHandle
{
public:
    enum LoadState : int32_t
    {
        kLoadStateNone = 0,
        kLoadStateContainerOpening = 1,
        kLoadStateSubSoundOpening = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4
    };

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    // Empties the handle.
    void Release();
    // The sound, or null once it was disposed or destroyed.
    SoundHandleAPI* operator->() const;
    Instance* GetInstance() const;
    bool HasInstance() const { return GetInstance() != nullptr; }
    bool IsSameAs(const SoundHandle& other) const { return m_Data == other.m_Data; }
    // Load state of the sound; 0 for an empty handle.
    int32_t GetLoadState() const;

    // A channel playing the sound (paused or not), empty when nothing can play.
    SoundChannel CreateChannel(bool paused);

private:
    WeakPtr<Instance>::SharedData* m_Data = nullptr;
};
