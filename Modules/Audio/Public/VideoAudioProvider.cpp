// The video audio provider: its ring, the "Video Audio" DSP and channel, the mixer-side read, and the
// hooks video playback reaches sources through.
#include "Modules/Audio/Public/VideoAudioProvider.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/References/PPtr.h"

namespace
{
// Plays samples that the video side writes on an audio source, by letting the FMOD mixer pull them
// out of a ring buffer. AudioSource::CreateVideoAudioProvider sizes the ring, makes a provider and
// starts a custom DSP on a channel. From then on the mixer calls VideoAudioProvider::Read, which
// drains the ring through SampleRingBuffer::Read and pads with silence. Writer and mixer meet in
// the ring, through its two atomic counters. Video code comes in through hooks that turn an
// instance ID into a source and a record back into its provider.
const char* const kSourceFile = "Modules/Audio/Public/AudioSource";
} // namespace

uint32_t SampleRingBuffer::CapacityFor(int channels, int sampleRate)
{
    if (channels < 1 || channels > 8 || sampleRate < 1 || sampleRate > 192000)
        return 0;
    // Two seconds of 4-byte floats give the factor 8. The loop stops at the last power of two
    // still below the limit: 2 channels at 44100 make 705600, so 524288. Read needs a power of two
    // for its mask.
    const uint64_t limit = uint64_t(channels) * uint64_t(sampleRate) * 8u;
    uint64_t capacity = 1;
    while (capacity * 2 < limit)
        capacity *= 2;
    return capacity < 4 ? 0 : uint32_t(capacity);
}

uint32_t SampleRingBuffer::Read(AudioSampleRing& ring, float* destination, uint32_t samples, uint32_t frameBytes)
{
    if (ring.data == nullptr || !IsValidAudioSampleRingSize(ring.size) || destination == nullptr || frameBytes == 0)
        return 0;
    const uint32_t capacity = ring.size;
    const uint64_t wanted = uint64_t(samples) * 4u;
    char* out = reinterpret_cast<char*>(destination);
    const char* data = reinterpret_cast<const char*>(ring.data);

    uint32_t r = ring.read.load(std::memory_order_relaxed);
    uint32_t w = ring.write.load(std::memory_order_acquire);
    // The counters run on without being wrapped to the ring size. The mask yields the offset, and
    // w - r stays the unread byte count even after a 32-bit overflow.
    uint32_t position = r & (capacity - 1);
    // With 8-byte frames, a 32-byte ring, the read counter at 24 and 24 bytes both unread and
    // wanted, the first piece is 8 bytes and the second 16 from offset 0. With 24-byte frames, a
    // 64-byte ring and the counter at 48, the first piece of 16 bytes copies nothing and the frame
    // comes whole from offset 0.
    const uint64_t first = std::min<uint64_t>(std::min<uint64_t>(capacity - position, w - r), wanted);
    const uint64_t firstCopied = first / frameBytes * frameBytes;
    std::memcpy(out, data + position, size_t(firstCopied));
    if (firstCopied == wanted)
    {
        ring.read.fetch_add(uint32_t(wanted), std::memory_order_acq_rel);
        return uint32_t(wanted / 4u);
    }
    // A partial frame at the end of the first piece is skipped.
    ring.read.fetch_add(uint32_t(first), std::memory_order_acq_rel);
    r += uint32_t(first);
    position = r & (capacity - 1);
    const uint64_t second = std::min<uint64_t>(std::min<uint64_t>(capacity - position, w - r), wanted - firstCopied);
    const uint64_t secondCopied = second / frameBytes * frameBytes;
    if (secondCopied > 0)
    {
        std::memcpy(out + firstCopied, data + position, size_t(secondCopied));
        ring.read.fetch_add(uint32_t(secondCopied), std::memory_order_acq_rel);
    }
    else
        ring.read.fetch_add(uint32_t(second), std::memory_order_acq_rel);
    return uint32_t((firstCopied + secondCopied) / 4u);
}

VideoAudioProvider::VideoAudioProvider(int channels, int sampleRate, uint32_t capacity)
    : m_ListNode(this), m_Channels(channels), m_SampleRate(sampleRate)
{
    m_Sample.owner = this;
    m_Sample.ring.data = static_cast<float*>(ENGINE_MALLOC(kMemAudio, capacity));
    std::memset(m_Sample.ring.data, 0, capacity);
    m_Sample.ring.size = capacity;
}

VideoAudioProvider::~VideoAudioProvider()
{
    // The channel and the DSP go first, because the mixer callback reads the ring that is freed
    // below.
    Release();
    m_ListNode.RemoveFromList();
    ENGINE_FREE(kMemAudio, m_Sample.ring.data);
    m_Sample.ring.data = nullptr;
}

VideoAudioProvider* VideoAudioProvider::FromSampleProvider(VideoSampleProvider* provider)
{
    if (provider == nullptr)
        return nullptr;
    // The downcast holds only for a record that is the m_Sample of a provider.
    return static_cast<OwnedSample*>(provider)->owner;
}

bool VideoAudioProvider::CreateChannel()
{
    AudioManager* manager = GetAudioManager();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return false;
    FMOD_DSP_DESCRIPTION dspDesc;
    std::memset(&dspDesc, 0, sizeof(dspDesc));
    // The zeroed description keeps the name terminated, as one byte less than the array is copied.
    std::strncpy(dspDesc.name, "Video Audio", sizeof(dspDesc.name) - 1);
    dspDesc.channels = m_Channels;
    dspDesc.read = &VideoAudioProvider::Read;
    dspDesc.userdata = this;
    FMOD::DSP* customdsp = nullptr;
    if (!AUDIO_KIT_CALL(kSourceFile, system->createDSP(&dspDesc, &customdsp)) || customdsp == nullptr)
        return false;
    FMOD::Channel* customchannel = nullptr;
    // Started paused, so nothing is heard before the mode, the frequency and the handle are in
    // place.
    if (!AUDIO_KIT_CALL(kSourceFile, system->playDSP(FMOD_CHANNEL_FREE, customdsp, true, &customchannel)) ||
        customchannel == nullptr)
    {
        // m_DSP is not set yet, so Release would not find this DSP.
        customdsp->release();
        return false;
    }
    const FMOD_MODE mode = 0x52;
    AUDIO_KIT_CALL(kSourceFile, customchannel->setMode(mode));
    const float sampleRate = float(m_SampleRate);
    // Must come before SetFMODChannel, which reads the frequency back as the base for later pitch
    // changes.
    AUDIO_KIT_CALL(kSourceFile, customchannel->setFrequency(sampleRate));
    m_DSP = customdsp;
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    SoundChannelInstance* instance = m_Channel.GetInstance();
    instance->SetFMODChannel(customchannel);
    instance->SetPaused(false);
    instance->UpdatePauseState();
    return true;
}

void VideoAudioProvider::Release()
{
    // Stopping ends the instance, and the members are cleared below, so a second call, such as the
    // destructor's, does nothing.
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->Stop();
    m_Channel = SoundChannel();
    if (m_DSP != nullptr)
    {
        FMOD::DSP* dsp = m_DSP;
        AUDIO_KIT_CALL(kSourceFile, dsp->release());
    }
    m_DSP = nullptr;
}

FMOD_RESULT VideoAudioProvider::Read(FMOD_DSP_STATE* state, float*, float* outbuffer, unsigned int length, int,
                                     int outchannels)
{
    FMOD::DSP* dsp = reinterpret_cast<FMOD::DSP*>(state->instance);
    VideoAudioProvider* data = nullptr;
    // The length counts frames and the total counts samples: 100 stereo frames are 200 samples,
    // and if the ring holds 120 of them, the last 80 become zero.
    const uint64_t total = uint64_t(length) * uint64_t(outchannels > 0 ? outchannels : 0);
    uint32_t copied = 0;
    if (dsp->getUserData((void**)&data) == FMOD_OK && data != nullptr && outchannels > 0)
        copied = SampleRingBuffer::Read(data->m_Sample.ring, outbuffer, uint32_t(total), uint32_t(outchannels) * 4u);
    if (copied < total)
        std::memset(outbuffer + copied, 0, size_t(total - copied) * sizeof(float));
    return FMOD_OK;
}

VideoAudioProvider* AudioSource::CreateVideoAudioProvider(int channels, int sampleRate)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return nullptr;
    // Checked before SetupGroups, so that a refused format leaves the source as it was.
    const uint32_t capacity = SampleRingBuffer::CapacityFor(channels, sampleRate);
    if (capacity == 0)
        return nullptr;
    SetupGroups();
    VideoAudioProvider* provider = EngineNew<VideoAudioProvider>(kMemAudio, channels, sampleRate, capacity);
    if (!provider->CreateChannel())
    {
        EngineDelete(provider, kMemAudio);
        return nullptr;
    }
    provider->m_ListNode.InsertBefore(&m_VideoProviders);
    // CreateChannel has attached the kit channel, so the group goes straight to the kit instead of
    // being buffered.
    if (SoundChannelInstance* instance = provider->GetChannel().GetInstance())
        instance->setChannelGroup(m_dryGroup);
    ApplyFilters();
    ApplyParameters();
    ApplyParameterCache(provider->GetChannel());
    manager->AddPlayingSource(this);
    return provider;
}

namespace
{
AudioSource* ResolveSource(int32_t instanceID)
{
    Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->Is<AudioSource>() ? static_cast<AudioSource*>(object) : nullptr;
}

bool HookResolve(int32_t instanceID)
{
    return ResolveSource(instanceID) != nullptr;
}

VideoSampleProvider* HookCreate(int32_t instanceID, uint16_t channelCount, uint32_t sampleRate)
{
    AudioSource* source = ResolveSource(instanceID);
    // Bounds the rate before the cast to int, where a large unsigned value could turn negative.
    if (source == nullptr || sampleRate > 192000)
        return nullptr;
    VideoAudioProvider* provider = source->CreateVideoAudioProvider(int(channelCount), int(sampleRate));
    return provider != nullptr ? &provider->GetSampleProvider() : nullptr;
}

// The video side owns the record once the source let go of it; before that the source's list does.
void HookRelease(VideoSampleProvider* sample)
{
    VideoAudioProvider* provider = VideoAudioProvider::FromSampleProvider(sample);
    // The sample is a member of the provider and dies with it. The destructor also unlinks the
    // provider from the source's list.
    if (provider != nullptr)
        EngineDelete(provider, kMemAudio);
}
} // namespace

void InstallVideoAudioHooks(bool install)
{
    VideoAudioSourceHooks hooks;
    if (install)
    {
        hooks.resolveVideoAudioSource = &HookResolve;
        hooks.createVideoSampleProvider = &HookCreate;
        hooks.releaseVideoSampleProvider = &HookRelease;
    }
    SetVideoAudioSourceHooks(hooks);
}
