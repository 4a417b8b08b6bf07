// The media loader's two hot paths beside their bare equivalents: decoding an authored 720p clip to
// BGRA through the loader (custom scheme, pool buffers, player clock) against a plain libavcodec +
// libswscale loop over the same file, and serving 64 MiB through the resource loader against read(2).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platforms/iPhone/Media/AVFoundationMediaLoader.h"
#include "Platforms/iPhone/Media/MediaLoadingRequest.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"
#include "Platforms/iPhone/Media/VideoDataBufferPool.h"
#include "Platforms/iPhone/Media/VideoDataFileProvider.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace
{
// Measures video decoding, clip opening and file serving in frames, time or bytes. Two input files
// are generated in the temporary directory on first use and shared by the benchmarks through their
// paths. The loader benchmarks set up the buffer pool and claim the main thread first, then
// alternate between waiting for key loading and draining the main queue until the loader settles.
// The timings use wall-clock time, so work done on other threads is included.
const int kClipFrames = 60;

std::string TempPath(const char* name)
{
    // An unset or empty TMPDIR falls back to /tmp. A value that ends in a slash yields a double
    // slash, which POSIX paths treat as one.
    const char* base = std::getenv("TMPDIR");
    return std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/" + name;
}

const std::string& Clip720p()
{
    // The static initializer authors the clip once per process, and later calls just return the
    // path.
    static std::string path = [] {
        std::string p = TempPath("media-bench-720p.mp4");
        ClipDescription clip;
        clip.width = 1280;
        clip.height = 720;
        clip.frameRateNumerator = 30;
        clip.frameCount = kClipFrames;
        AuthorClip(p, clip);
        return p;
    }();
    return path;
}

const std::string& File64MiB()
{
    static std::string path = [] {
        std::string p = TempPath("media-bench-64mib.bin");
        // Writing a 1 MiB block 64 times gives 67108864 bytes.
        std::vector<char> block(1 << 20, 7);
        FILE* file = std::fopen(p.c_str(), "wb");
        for (int i = 0; i < 64; ++i)
            std::fwrite(block.data(), 1, block.size(), file);
        std::fclose(file);
        return p;
    }();
    return path;
}

void BM_DecodeThroughLoader(benchmark::State& state)
{
    InitializeVideoDataBufferPool();
    SetMediaMainThreadToCurrent();
    int frames = 0;
    for (auto _ : state)
    {
        // The address of a local int serves as the player pointer. No PlayerPriv object exists
        // behind it, so nothing on this path may read through it.
        auto loader = AVFoundationMediaLoader::Create(reinterpret_cast<PlayerPriv*>(&frames), false);
        loader->OpenWithFile(Clip720p().c_str(), 0, 0);
        // Draining the queue can run callbacks that start more loading, so each round waits and
        // then drains. The loop stops once a drain finds nothing to run, or after ten rounds.
        for (int i = 0; i < 10 && (loader->WaitForKeyLoading(), DrainMediaMainQueue() > 0);)
            ++i;
        for (int f = 0; f < kClipFrames; ++f)
        {
            // Frame f is requested at f/30 seconds, in step with the clip's frame rate of 30, so
            // 60 requests cover two seconds of video.
            MediaTime time = MediaTime::Make(f, 30);
            // A null result means no frame for that time and isn't counted. A returned buffer
            // belongs to the caller and has to be released once.
            if (MediaPixelBuffer* frame = loader->CopyPixelBufferForItemTime(&time))
            {
                benchmark::DoNotOptimize(frame->pixels[0]);
                frame->Release();
                ++frames;
            }
        }
        // The loader goes first and the queue is drained after it, so callbacks left over from
        // this pass don't run in the next one.
        loader.reset();
        DrainMediaMainQueue();
    }
    // kIsRate divides the total by the measured time, giving decoded frames per second.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    CleanupVideoDataBufferPool();
}
BENCHMARK(BM_DecodeThroughLoader)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loader's share that is not decoding: opening, key loading on its thread, readiness.
void BM_OpenThroughLoader(benchmark::State& state)
{
    InitializeVideoDataBufferPool();
    SetMediaMainThreadToCurrent();
    int record = 0;
    for (auto _ : state)
    {
        auto loader = AVFoundationMediaLoader::Create(reinterpret_cast<PlayerPriv*>(&record), false);
        loader->OpenWithFile(Clip720p().c_str(), 0, 0);
        for (int i = 0; i < 10 && (loader->WaitForKeyLoading(), DrainMediaMainQueue() > 0);)
            ++i;
        benchmark::DoNotOptimize(loader->IsReady());
        loader.reset();
        DrainMediaMainQueue();
    }
    CleanupVideoDataBufferPool();
}
BENCHMARK(BM_OpenThroughLoader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeBareLibavcodec(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state)
    {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, Clip720p().c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* sws = nullptr;
        // Sized for one 1280x720 BGRA frame, 3686400 bytes, so the clip can't grow without this
        // growing too.
        std::vector<uint8_t> bgra(1280 * 4 * 720);
        auto drain = [&] {
            // One packet can yield no frame or several. Any nonzero result ends the loop, whether
            // the decoder wants more input or has reached its end.
            while (avcodec_receive_frame(context, frame) == 0)
            {
                // The context is created for the first frame and reused while size and format stay
                // the same. Source and destination sizes match, so only the pixel format is
                // converted.
                sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                           frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                           nullptr);
                uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
                int stride[4] = {frame->width * 4, 0, 0, 0};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                benchmark::DoNotOptimize(bgra[0]);
                ++frames;
            }
        };
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == stream)
                avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            // Emptying the decoder after each packet leaves it room to accept the next one.
            drain();
        }
        // A null packet puts the decoder into draining mode, so frames it still holds for
        // reordering come out in the last drain.
        avcodec_send_packet(context, nullptr);
        drain();
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeBareLibavcodec)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServeThroughResourceLoader(benchmark::State& state)
{
    InitializeVideoDataBufferPool();
    VideoDataFileProvider provider;
    provider.Init(File64MiB().c_str(), 0, 0);
    std::atomic<bool> tracksReady{false};
    const std::string url = std::string(kVideoDataScheme) + ":///bench";
    for (auto _ : state)
    {
        uint64_t position = 0;
        while (position < provider.GetSize())
        {
            // Each request asks for everything that is left, but the answer may cover less. The
            // position therefore advances by the length actually answered, which must be above
            // zero for the loop to progress.
            MediaLoadingRequest request(url, false, true, position, provider.GetSize() - position);
            AnswerVideoDataRequest(provider, tracksReady, request);
            for (const MediaDataChunk* chunk : request.GetChunks())
                benchmark::DoNotOptimize(static_cast<const char*>(chunk->buffer)[chunk->length - 1]);
            position += request.GetRespondedLength();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(provider.GetSize()));
    CleanupVideoDataBufferPool();
}
BENCHMARK(BM_ServeThroughResourceLoader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServeReadSyscall(benchmark::State& state)
{
    std::vector<char> buffer(kVideoDataBufferSize);
    int64_t total = 0;
    for (auto _ : state)
    {
        int fd = open(File64MiB().c_str(), O_RDONLY);
        ssize_t got;
        // A result of 0 at the end of the file, or -1 on an error, ends the loop. The last piece
        // may be shorter than the buffer, so the bytes are summed from what read returned.
        while ((got = read(fd, buffer.data(), buffer.size())) > 0)
        {
            benchmark::DoNotOptimize(buffer[got - 1]);
            total += got;
        }
        close(fd);
    }
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_ServeReadSyscall)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
