#pragma once
// AudioClip (class 83): the audio asset. It opens its kit sound (on the loading thread when its data
// is preloaded, else when first played), reloads and releases it, and hands channels to sources.
#include <cstdint>

#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"

class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip)
public:
    AudioClip(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void PrepareOnLoadThread() override;
    DECLARE_OBJECT_SERIALIZE()

    void ReleaseSound();
    bool ReloadSound();
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    // After the sound system was reset: out of the modified-clip list, and its sound rebuilt as a
    // load from its file would (preloaded clips only; the rest open when played).
    void RebuildAfterReset();
    float GetLengthSeconds() const { return m_Length; }
    bool HasPendingSound() const { return m_PendingSound != nullptr; }

protected:
    ~AudioClip() override;

private:
    // A clip made from a download stream; none exists in this system.
    [[maybe_unused]] void* m_StreamData = nullptr;
    // The kit sound opened on the loading thread, integrated on the main thread.
    SoundHandle::Instance* m_PendingSound = nullptr;
};

void RegisterAudioClipClass();
