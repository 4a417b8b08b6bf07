#pragma once
// A movie's sound played through an audio source: the video side writes decoded frames into the
// provider's ring, and the kit's mixer pulls them through the read callback of a "Video Audio" DSP
// that plays on its own channel in the source's dry group.
#include <cstdint>

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Video/VideoSampleProvider.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "StandIns/SoundKit/SoundKit.h"

// The ring's reader as the kit's DSP uses it.
namespace SampleRingBuffer
{
// The largest power of two strictly below channels x rate x 8 bytes (just under two seconds of
// float samples); 0 for a channel count outside 1-8 or a rate outside 1-192000, which would
// overflow or zero it.
uint32_t CapacityFor(int channels, int sampleRate);
// Copies whole frames of `frameBytes` into `destination`, up to `samples` samples, from the read
// position; returns the samples copied. A partial frame at the end of the buffer is skipped.
uint32_t Read(AudioSampleRing& ring, float* destination, uint32_t samples, uint32_t frameBytes);
} // namespace SampleRingBuffer

class VideoAudioProvider
{
public:
    VideoAudioProvider(int channels, int sampleRate, uint32_t capacity);
    ~VideoAudioProvider();

    bool CreateChannel();
    void Release();
    void MarkDetached() { m_Sample.stopped.store(true, std::memory_order_release); }
    bool IsDetached() const { return m_Sample.stopped.load(std::memory_order_acquire); }

    const SoundChannel& GetChannel() const { return m_Channel; }
    FMOD::DSP* GetDSP() const { return m_DSP; }
    VideoSampleProvider& GetSampleProvider() { return m_Sample; }
    AudioSampleRing& GetRing() { return m_Sample.ring; }
    int GetChannelCount() const { return m_Channels; }
    int GetSampleRate() const { return m_SampleRate; }

    static FMOD_RESULT Read(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length,
                            int inchannels, int outchannels);
    // The provider behind the video side's record, or null.
    static VideoAudioProvider* FromSampleProvider(VideoSampleProvider* provider);

    ListNode<VideoAudioProvider> m_ListNode;

private:
    // What the video side holds; it leads back to the provider.
    struct OwnedSample : VideoSampleProvider
    {
        VideoAudioProvider* owner = nullptr;
    };
    OwnedSample m_Sample;
    FMOD::DSP* m_DSP = nullptr;
    SoundChannel m_Channel;
    int m_Channels;
    int m_SampleRate;
};

// Installs (or removes) the hooks through which video playback finds sources and makes providers.
void InstallVideoAudioHooks(bool install);
