// The tap object of the decoding pipeline.
#include "Platforms/iPhone/Media/MediaAudioTap.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

// Process is the one callback that must be present; the others may be null. The new tap starts
// with one reference, which belongs to the caller.
MediaAudioTap* MediaAudioTap::Create(const MediaAudioTapCallbacks& callbacks, void* clientInfo)
{
    if (callbacks.process == nullptr)
        return nullptr;
    MediaAudioTap* tap = new (ENGINE_MALLOC(kMemVideo, sizeof(MediaAudioTap))) MediaAudioTap();
    tap->m_Callbacks = callbacks;
    if (callbacks.init != nullptr)
        callbacks.init(tap, clientInfo, &tap->m_Storage);
    return tap;
}

void MediaAudioTap::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Finalize runs while the tap is still whole, so the callback can reach its storage through
    // GetStorage.
    if (m_Callbacks.finalize != nullptr)
        m_Callbacks.finalize(this);
    if (m_Scratch != nullptr)
        ENGINE_FREE(kMemVideo, m_Scratch);
    // The object was built with placement new in engine memory, so it is destroyed by hand and its
    // block freed separately.
    this->~MediaAudioTap();
    ENGINE_FREE(kMemVideo, this);
}

void MediaAudioTap::Prepare(int64_t maxFrames, const MediaAudioFormat& format)
{
    if (m_Scratch != nullptr)
        ENGINE_FREE(kMemVideo, m_Scratch);
    const uint32_t maxChannels = kMediaAudioMaxChannels;
    m_ScratchChannels = format.channelsPerFrame > maxChannels ? maxChannels : format.channelsPerFrame;
    m_ScratchFrames = maxFrames;
    // One plane more than ProcessBlock hands out: stereo with 1024 frames takes 3 * 1024 floats,
    // 12288 bytes.
    m_Scratch = static_cast<float*>(
        ENGINE_MALLOC(kMemVideo, sizeof(float) * static_cast<size_t>(maxFrames) * (m_ScratchChannels + 1)));
    if (m_Callbacks.prepare != nullptr)
        m_Callbacks.prepare(this, maxFrames, format);
    m_Prepared = true;
}

int64_t MediaAudioTap::ProcessBlock(float* const* planes, uint32_t channels, int64_t frames)
{
    if (!m_Prepared || channels == 0 || channels > m_ScratchChannels || frames > m_ScratchFrames)
        return frames; // the block plays as it is
    m_SourcePlanes = planes;
    m_SourceChannels = channels;
    m_SourceFrames = frames;
    MediaAudioBufferList list;
    list.numberBuffers = channels;
    // Planes are spaced by the prepared size, not the block's: with 1024 prepared and 512
    // arriving, channel 1 starts at float 1024 and its byteSize is 2048.
    for (uint32_t c = 0; c < channels; ++c)
        list.buffers[c] = MediaAudioBuffer{1, static_cast<uint32_t>(frames * sizeof(float)),
                                           m_Scratch + static_cast<size_t>(c) * m_ScratchFrames};
    // Stays 0 unless the callback reports frames.
    int64_t framesOut = 0;
    uint32_t flagsOut = 0;
    m_Callbacks.process(this, frames, 0, &list, &framesOut, &flagsOut);
    // The planes belong to the caller and are valid only during the callback; from here
    // GetSourceAudio answers -1.
    m_SourcePlanes = nullptr;
    return framesOut;
}

int MediaAudioTap::GetSourceAudio(int64_t frameCount, MediaAudioBufferList* buffers, uint32_t* flagsOut,
                                  int64_t* framesOut)
{
    // On failure neither the buffers nor framesOut are written.
    if (m_SourcePlanes == nullptr || frameCount > m_SourceFrames || buffers->numberBuffers != m_SourceChannels)
        return -1;
    for (uint32_t c = 0; c < m_SourceChannels; ++c)
    {
        std::memcpy(buffers->buffers[c].data, m_SourcePlanes[c], sizeof(float) * static_cast<size_t>(frameCount));
        buffers->buffers[c].byteSize = static_cast<uint32_t>(sizeof(float) * frameCount);
    }
    if (flagsOut != nullptr)
        *flagsOut = 0;
    *framesOut = frameCount;
    return 0;
}
