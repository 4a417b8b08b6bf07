#pragma once
// An audio processing tap as the decoding pipeline offers it: four callbacks over a per-tap storage,
// called with one buffer per channel (non-interleaved float). The process callback fetches the
// block's source audio into the buffer list, may change it, and says how many frames go to the output.
#include <atomic>
#include <cstddef>
#include <cstdint>

struct MediaAudioBuffer
{
    uint32_t channels; // always 1: one buffer per channel
    uint32_t byteSize;
    float* data;
};

enum
{
    kMediaAudioMaxChannels = 8
};

struct MediaAudioBufferList
{
    uint32_t numberBuffers;
    MediaAudioBuffer buffers[kMediaAudioMaxChannels];
};

struct MediaAudioFormat
{
    uint32_t channelsPerFrame;
    double sampleRate;
};

class MediaAudioTap;

struct MediaAudioTapCallbacks
{
    void (*init)(MediaAudioTap* tap, void* clientInfo, void** storageOut);
    void (*prepare)(MediaAudioTap* tap, int64_t maxFrames, const MediaAudioFormat& format);
    void (*process)(MediaAudioTap* tap, int64_t frameCount, uint32_t flags, MediaAudioBufferList* buffers,
                    int64_t* framesOut, uint32_t* flagsOut);
    void (*finalize)(MediaAudioTap* tap);
};

// Reference counted; the last release finalizes. Init runs at creation.
class MediaAudioTap
{
public:
    static MediaAudioTap* Create(const MediaAudioTapCallbacks& callbacks, void* clientInfo);
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    void* GetStorage() const { return m_Storage; }

    // The pipeline's side: prepare once with the largest block, then one call per decoded block.
    // Source planes stay owned by the caller. Returns the frames the tap left for the device.
    void Prepare(int64_t maxFrames, const MediaAudioFormat& format);
    int64_t ProcessBlock(float* const* planes, uint32_t channels, int64_t frames);
    bool IsPrepared() const { return m_Prepared; }

    // For the process callback: copies the current block into the buffer list (fails with -1
    // when there is no block or it does not fit).
    int GetSourceAudio(int64_t frameCount, MediaAudioBufferList* buffers, uint32_t* flagsOut, int64_t* framesOut);

private:
    MediaAudioTap() = default;
    ~MediaAudioTap() = default;
    MediaAudioTapCallbacks m_Callbacks{};
    void* m_Storage = nullptr;
    std::atomic<int32_t> m_References{1};
    bool m_Prepared = false;
    float* m_Scratch = nullptr; // one plane per channel, sized at prepare
    int64_t m_ScratchFrames = 0;
    uint32_t m_ScratchChannels = 0;
    float* const* m_SourcePlanes = nullptr;
    uint32_t m_SourceChannels = 0;
    int64_t m_SourceFrames = 0;
};

// Volume and tap per audio track, as installed on the playing item.
struct MediaAudioMixInputParameters
{
    uint16_t trackIndex;
    float volume; // at time zero
    MediaAudioTap* tap; // not owned: the loader holds the reference
};
