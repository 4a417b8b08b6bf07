// libFuzzer target: the input is a media file served to the decoder through the custom scheme's
// loading requests, as the media loader serves a clip stored inside the player's data. The tracks
// are probed, a few frames decoded in order and by time (with a seek back), audio decoded into a
// sink that reads every sample.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

extern "C"
{
#include <libavutil/log.h>
}

#include "Platforms/iPhone/Media/MediaDecoder.h"
#include "Platforms/iPhone/Media/MediaLoadingRequest.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"
#include "Platforms/iPhone/Media/VideoDataFileProvider.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

namespace
{
// The input as the byte source the loader would read from a file.
class InputProvider : public VideoDataProvider
{
public:
    InputProvider(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Init(const char*, uint64_t, uint64_t) override { return true; }
    size_t Read(size_t count, void* buffer) override
    {
        const size_t read = ReadAt(m_Position, count, buffer);
        m_Position += read;
        return read;
    }
    size_t ReadAt(uint64_t position, size_t count, void* buffer) override
    {
        if (position >= m_Size)
            return 0;
        const size_t available = static_cast<size_t>(m_Size - position);
        const size_t read = count < available ? count : available;
        memcpy(buffer, m_Data + position, read);
        return read;
    }
    bool Seek(uint64_t position) override
    {
        m_Position = position;
        return position <= m_Size;
    }
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override { return m_Position; }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position = 0;
};

// Reads the first and the last row, so a buffer shorter than its rows say is caught (every row
// would cost too much on the large frames a header may declare).
uint32_t Touch(MediaPixelBuffer* frame)
{
    if (frame == nullptr)
        return 0;
    if (frame->width <= 0 || frame->height <= 0 || frame->bytesPerRow < frame->width * 4)
        __builtin_trap();
    uint32_t sum = 0;
    for (int y : {0, frame->height - 1})
        for (int x = 0; x < frame->width * 4; ++x)
            sum += frame->pixels[static_cast<size_t>(y) * frame->bytesPerRow + x];
    frame->Release();
    return sum;
}

const int kFramesInOrder = 6;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputProvider provider(data, size);
    std::atomic<bool> tracksReady{false};
    MediaDecoder decoder;
    const std::string url = std::string(kVideoDataScheme) + "://clip.mp4";
    if (!decoder.Open(url, [&](MediaLoadingRequest& request)
                      { return AnswerVideoDataRequest(provider, tracksReady, request); }))
        return 0;
    tracksReady.store(true, std::memory_order_release);

    float audio = 0.0f;
    const size_t tracks = decoder.GetAudioTracks().size();
    decoder.SetAudioSink(
        [&](int track, float* const* planes, int channels, int frames)
        {
            if (track < 0 || static_cast<size_t>(track) >= tracks || channels <= 0 || frames <= 0)
                __builtin_trap();
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i)
                    audio += planes[c][i];
        });
    uint32_t pixels = 0;
    for (int i = 0; i < kFramesInOrder; ++i)
        pixels += Touch(decoder.CopyNextFrame());
    pixels += Touch(decoder.CopyFrameAt(0.0));
    pixels += Touch(decoder.CopyFrameAt(0.1));
    MediaPixelBuffer::FreeSpare();
    return pixels == 1 && audio == 0.5f ? 1 : 0;
}
