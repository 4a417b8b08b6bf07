// Demuxing and decoding over libavformat/libavcodec; frames to BGRA with libswscale, audio to planar
// float with libswresample. Custom-scheme bytes arrive as pool chunks through loading requests.
#include "Platforms/iPhone/Media/MediaDecoder.h"

#include <cstring>
#include <deque>

#include "Platforms/iPhone/Media/FFmpegLibrary.h"
#include "Platforms/iPhone/Media/MediaLoadingRequest.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"

namespace
{
const int kAVIOBufferSize = 65536;

// Only once LoadFFmpeg has answered: Open checks it before anything else.
const FFmpegFunctions& FF()
{
    return *LoadFFmpeg();
}

// A plain holder, copied by value into State::audio. It frees nothing itself: the FFmpeg pointers
// are released in ~MediaDecoder, or in Open when a track is given up.
struct AudioDecoder
{
    int stream = -1;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    bool enabled = true;
    std::vector<float> planes;
};

// Prefers FFmpeg's estimated timestamp, then the frame's own, and falls back to 0. With a time
// base of 1/1000, a timestamp of 2500 gives 2.5 seconds.
double FrameSeconds(const AVFrame* frame, AVRational timeBase)
{
    int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    return pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(timeBase);
}
} // namespace

// FFmpeg keeps this object's address as the opaque pointer for Read, Seek and Interrupt, so it
// lives on the heap at one address until the decoder is destroyed.
struct MediaDecoder::State
{
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    // The frame being shown and the one decoded after it. The two pointers are swapped, never
    // copied, and each content counts only while its valid flag is set.
    AVFrame* current = nullptr;
    AVFrame* ahead = nullptr;
    bool currentValid = false;
    bool aheadValid = false;
    double currentSeconds = 0.0;
    double aheadSeconds = 0.0;
    bool endOfStream = false;
    std::vector<AudioDecoder> audio;

    // Custom-scheme source.
    RequestHandler handler;
    std::string url;
    std::atomic<bool> abort{false};
    uint64_t size = 0;
    // File offset of the next byte to hand out; while chunks are queued, it is the byte at
    // chunkUsed in the front one.
    uint64_t position = 0;
    std::deque<MediaDataChunk*> chunks; // contiguous bytes from chunkStart
    uint64_t chunkStart = 0;
    size_t chunkUsed = 0; // of the front chunk

    void DropChunks()
    {
        for (MediaDataChunk* chunk : chunks)
            chunk->Release();
        chunks.clear();
        chunkUsed = 0;
    }

    // Serves libavformat from the queued chunks and asks the handler for more only when the queue
    // is empty. It may return fewer bytes than wanted; the next call then fetches the rest.
    static int Read(void* opaque, uint8_t* out, int wanted)
    {
        State& s = *static_cast<State*>(opaque);
        if (s.abort.load(std::memory_order_relaxed))
            return AVERROR_EXIT;
        if (s.chunks.empty())
        {
            if (s.position >= s.size)
                return AVERROR_EOF;
            // Like the platform's loader, ask for everything to the end; the answer decides how much.
            MediaLoadingRequest request(s.url, false, true, s.position, s.size - s.position);
            if (!s.handler(request) || request.GetChunks().empty())
                return AVERROR(EIO);
            // TakeChunks hands over the references, so each chunk is released here once used up or
            // in DropChunks.
            for (MediaDataChunk* chunk : request.TakeChunks())
                s.chunks.push_back(chunk);
            s.chunkStart = s.position;
            s.chunkUsed = 0;
        }
        int copied = 0;
        while (copied < wanted && !s.chunks.empty())
        {
            MediaDataChunk* front = s.chunks.front();
            size_t left = front->length - s.chunkUsed;
            // Takes the smaller of what the chunk holds and what is still wanted: with 60 of 100
            // bytes used and 64 wanted, 40 come from this chunk and 24 from the next.
            size_t take = left < static_cast<size_t>(wanted - copied) ? left : static_cast<size_t>(wanted - copied);
            std::memcpy(out + copied, static_cast<const uint8_t*>(front->buffer) + s.chunkUsed, take);
            copied += static_cast<int>(take);
            s.chunkUsed += take;
            s.position += take;
            if (s.chunkUsed == front->length)
            {
                front->Release();
                s.chunks.pop_front();
                s.chunkUsed = 0;
            }
        }
        return copied > 0 ? copied : AVERROR_EOF;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        State& s = *static_cast<State*>(opaque);
        // A size query, not a move: the position must stay as it is.
        if (whence & AVSEEK_SIZE)
            return static_cast<int64_t>(s.size);
        // The mask strips FFmpeg's extra flag bits from whence. With a size of 1000, SEEK_END and
        // an offset of -100 lead to 900.
        int64_t base = (whence & 3) == SEEK_CUR   ? static_cast<int64_t>(s.position)
                       : (whence & 3) == SEEK_END ? static_cast<int64_t>(s.size)
                                                  : 0;
        int64_t target = base + offset;
        if (target < 0)
            return AVERROR(EINVAL);
        // Queued bytes are valid only for the current position; a seek to the same place keeps
        // them and saves a new request.
        if (static_cast<uint64_t>(target) != s.position)
            s.DropChunks();
        s.position = static_cast<uint64_t>(target);
        return target;
    }

    // FFmpeg polls this during blocking work, and a nonzero answer makes it give up. That lets
    // Abort also end reads from a plain URL, which do not pass through Read.
    static int Interrupt(void* opaque)
    {
        return static_cast<State*>(opaque)->abort.load(std::memory_order_relaxed) ? 1 : 0;
    }
};

MediaDecoder::MediaDecoder() : m_State(new State()) {}

MediaDecoder::~MediaDecoder()
{
    State& s = *m_State;
    // Without FFmpeg, Open made nothing of FFmpeg's to free.
    if (LoadFFmpeg() == nullptr)
    {
        s.DropChunks();
        delete m_State;
        return;
    }
    for (AudioDecoder& a : s.audio)
    {
        FF().avcodec_free_context(&a.codec);
        FF().swr_free(&a.swr);
    }
    // The FFmpeg free functions used here accept null, so a decoder whose Open stopped halfway, or
    // was never called, goes through the same path.
    FF().avcodec_free_context(&s.video);
    FF().sws_freeContext(s.sws);
    FF().av_frame_free(&s.current);
    FF().av_frame_free(&s.ahead);
    FF().av_packet_free(&s.packet);
    // The format context is closed before its I/O context because it still points to it.
    FF().avformat_close_input(&s.format);
    if (s.io != nullptr)
    {
        // Freed through the I/O context, since FFmpeg may have replaced the buffer that Open
        // allocated.
        FF().av_freep(&s.io->buffer);
        FF().avio_context_free(&s.io);
    }
    s.DropChunks();
    delete m_State;
}

// The flag is atomic, so another thread can stop a read in progress. Nothing clears it again:
// later reads through this decoder fail too.
void MediaDecoder::Abort()
{
    m_State->abort.store(true, std::memory_order_relaxed);
}

// With a handler, all bytes come through loading requests; without one, FFmpeg opens the URL
// itself. On failure, whatever was already built stays in State for the destructor.
bool MediaDecoder::Open(const std::string& url, RequestHandler handler)
{
    State& s = *m_State;
    if (LoadFFmpeg() == nullptr)
        return false;
    s.format = FF().avformat_alloc_context();
    s.format->interrupt_callback.callback = &State::Interrupt;
    s.format->interrupt_callback.opaque = &s;
    if (handler)
    {
        s.handler = std::move(handler);
        s.url = url;
        // Asks for the content information alone. The length must be known before FFmpeg reads,
        // because Read bounds its requests with it and Seek needs it for the end of the file.
        MediaLoadingRequest info(url, true, false);
        if (!s.handler(info))
        {
            FF().avformat_free_context(s.format);
            s.format = nullptr;
            return false;
        }
        s.size = info.GetContentInformationRequest()->contentLength;
        uint8_t* buffer = static_cast<uint8_t*>(FF().av_malloc(kAVIOBufferSize));
        s.io = FF().avio_alloc_context(buffer, kAVIOBufferSize, 0, &s, &State::Read, nullptr, &State::Seek);
        s.format->pb = s.io;
        // Tells FFmpeg that the I/O context is ours, so closing the input leaves it for the
        // destructor to free.
        s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    if (FF().avformat_open_input(&s.format, s.io != nullptr ? "" : url.c_str(), nullptr, nullptr) < 0)
        return false; // avformat_open_input freed the context
    if (FF().avformat_find_stream_info(s.format, nullptr) < 0)
        return false;
    // The container's duration counts in AV_TIME_BASE units, a millionth of a second: 2500000
    // becomes 2.5. An unknown duration is not positive and becomes 0.
    m_ContainerDuration = s.format->duration > 0 ? static_cast<double>(s.format->duration) / AV_TIME_BASE : 0.0;

    for (unsigned i = 0; i < s.format->nb_streams; ++i)
    {
        AVStream* stream = s.format->streams[i];
        AVCodecParameters* par = stream->codecpar;
        const AVCodec* codec = FF().avcodec_find_decoder(par->codec_id);
        // The first video stream that opens wins. One whose decoder fails leaves m_VideoStream
        // negative, so a later stream still gets its chance.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && m_VideoStream < 0 && codec != nullptr)
        {
            s.video = FF().avcodec_alloc_context3(codec);
            if (FF().avcodec_parameters_to_context(s.video, par) < 0 || FF().avcodec_open2(s.video, codec, nullptr) < 0)
            {
                FF().avcodec_free_context(&s.video);
                continue;
            }
            m_VideoStream = static_cast<int>(i);
            m_Video.width = par->width;
            m_Video.height = par->height;
            m_Video.timeScale = stream->time_base.den;
            // The stream's own duration counts in its time base; the container's stands in when
            // the stream has none.
            m_Video.durationSeconds = stream->duration != AV_NOPTS_VALUE
                                          ? static_cast<double>(stream->duration) * av_q2d(stream->time_base)
                                          : m_ContainerDuration;
            m_Video.frameRate = stream->avg_frame_rate.den != 0 ? av_q2d(stream->avg_frame_rate) : 0.0;
            const AVPixFmtDescriptor* desc = FF().av_pix_fmt_desc_get(s.video->pix_fmt);
            m_Video.hasAlpha = desc != nullptr && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
        }
        else if (par->codec_type == AVMEDIA_TYPE_AUDIO && codec != nullptr)
        {
            AudioDecoder a;
            a.stream = static_cast<int>(i);
            a.codec = FF().avcodec_alloc_context3(codec);
            if (FF().avcodec_parameters_to_context(a.codec, par) < 0 || FF().avcodec_open2(a.codec, codec, nullptr) < 0)
            {
                FF().avcodec_free_context(&a.codec);
                continue;
            }
            MediaAudioTrackInfo info;
            info.channels = a.codec->ch_layout.nb_channels;
            info.sampleRate = a.codec->sample_rate;
            if (AVDictionaryEntry* language = FF().av_dict_get(stream->metadata, "language", nullptr, 0))
                info.language = std::strcmp(language->value, "und") == 0 ? "" : language->value;
            // Layout and rate are the same on both sides, so only the sample format changes, to
            // planar float, and the frame count stays the same.
            FF().swr_alloc_set_opts2(&a.swr, &a.codec->ch_layout, AV_SAMPLE_FMT_FLTP, a.codec->sample_rate,
                                     &a.codec->ch_layout, a.codec->sample_fmt, a.codec->sample_rate, 0, nullptr);
            if (a.swr == nullptr || FF().swr_init(a.swr) < 0)
            {
                FF().avcodec_free_context(&a.codec);
                FF().swr_free(&a.swr);
                continue;
            }
            // Both lists grow together, after every step that can fail, so an index into
            // m_AudioTracks names the same track in State::audio and in the sink's calls.
            s.audio.push_back(a);
            m_AudioTracks.push_back(info);
        }
    }
    s.packet = FF().av_packet_alloc();
    s.current = FF().av_frame_alloc();
    s.ahead = FF().av_frame_alloc();
    return true;
}

void MediaDecoder::SetAudioTrackEnabled(int track, bool enabled)
{
    if (track >= 0 && static_cast<size_t>(track) < m_State->audio.size())
        m_State->audio[track].enabled = enabled;
}

// Puts the next video frame into ahead, reading packets until the decoder yields one. Audio
// packets met on the way are decoded and sent to the sink, so sound advances only as pictures are
// pulled; without a video decoder no packet is read.
bool MediaDecoder::DecodeOne()
{
    State& s = *m_State;
    if (s.video == nullptr)
        return false;
    while (true)
    {
        int result = FF().avcodec_receive_frame(s.video, s.ahead);
        if (result == 0)
        {
            s.aheadValid = true;
            s.aheadSeconds = FrameSeconds(s.ahead, s.format->streams[m_VideoStream]->time_base);
            return true;
        }
        // EAGAIN means the decoder wants more input, the only result that lets the loop go on.
        if (result == AVERROR_EOF || (result != AVERROR(EAGAIN)))
            return false;
        if (s.endOfStream)
            return false;
        if (FF().av_read_frame(s.format, s.packet) < 0)
        {
            // A failed read counts as the end of the stream. The null packet switches the decoder
            // to draining, so frames it still holds back for reordering come out on the next
            // rounds.
            s.endOfStream = true;
            FF().avcodec_send_packet(s.video, nullptr);
            continue;
        }
        if (s.packet->stream_index == m_VideoStream)
            FF().avcodec_send_packet(s.video, s.packet);
        else
        {
            for (size_t t = 0; t < s.audio.size(); ++t)
            {
                AudioDecoder& a = s.audio[t];
                // Packets of a disabled track, or all audio while no sink is set, are dropped
                // without being decoded.
                if (a.stream != s.packet->stream_index || !a.enabled || !m_AudioSink)
                    continue;
                if (FF().avcodec_send_packet(a.codec, s.packet) < 0)
                    break;
                AVFrame* frame = FF().av_frame_alloc();
                while (FF().avcodec_receive_frame(a.codec, frame) == 0)
                {
                    int channels = a.codec->ch_layout.nb_channels;
                    // One block holds all channels back to back: for 2 channels of 1024 samples,
                    // the second plane starts at float 1024. The next frame reuses it, so the sink
                    // must copy what it wants to keep.
                    a.planes.resize(static_cast<size_t>(frame->nb_samples) * channels);
                    std::vector<uint8_t*> out(channels);
                    std::vector<float*> planes(channels);
                    for (int c = 0; c < channels; ++c)
                        planes[c] = a.planes.data() + static_cast<size_t>(c) * frame->nb_samples,
                        out[c] = reinterpret_cast<uint8_t*>(planes[c]);
                    int frames = FF().swr_convert(a.swr, out.data(), frame->nb_samples,
                                                  const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                    if (frames > 0)
                        m_AudioSink(static_cast<int>(t), planes.data(), channels, frames);
                }
                FF().av_frame_free(&frame);
                break;
            }
        }
        // The packet is reused for every read, so its data is released after each round, whichever
        // stream it belonged to.
        FF().av_packet_unref(s.packet);
    }
}

MediaPixelBuffer* MediaDecoder::ConvertCurrent()
{
    State& s = *m_State;
    AVFrame* frame = s.current;
    // The scaler is rebuilt only when the frame's size or pixel format changes. Source and target
    // sizes are equal, so point sampling is enough for what is mainly a colour conversion.
    s.sws =
        FF().sws_getCachedContext(s.sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    MediaPixelBuffer* buffer = s.sws != nullptr ? MediaPixelBuffer::Create(frame->width, frame->height) : nullptr;
    if (buffer == nullptr)
        return nullptr;
    uint8_t* dst[4] = {buffer->pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {buffer->bytesPerRow, 0, 0, 0};
    FF().sws_scale(s.sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    buffer->presentationSeconds = s.currentSeconds;
    // Remembered so that CopyFrameAt does not return the same picture twice. The buffer itself
    // goes to the caller, who releases it.
    m_LastReturnedSeconds = s.currentSeconds;
    return buffer;
}

MediaPixelBuffer* MediaDecoder::CopyFrameAt(double mediaSeconds)
{
    State& s = *m_State;
    if (s.video == nullptr)
        return nullptr;
    // Only a step back needs a seek; going forward simply decodes up to the time.
    if (s.currentValid && mediaSeconds < s.currentSeconds)
        Seek(mediaSeconds);
    while (true)
    {
        if (!s.aheadValid && !DecodeOne())
            break;
        // Frame times are products of a time base; a frame asked for at exactly its time must not
        // lose to the last bit of rounding.
        if (s.aheadSeconds > mediaSeconds + 1e-7)
            break;
        // The old current frame becomes the target of the next decode, which releases its previous
        // content.
        std::swap(s.current, s.ahead);
        s.currentSeconds = s.aheadSeconds;
        s.currentValid = true;
        s.aheadValid = false;
    }
    if (!s.currentValid || s.currentSeconds == m_LastReturnedSeconds)
        return nullptr;
    return ConvertCurrent();
}

// Takes the frame CopyFrameAt may have left ahead before decoding another, so none is skipped when
// the two are mixed. Unlike CopyFrameAt, it does not compare with the last returned time.
MediaPixelBuffer* MediaDecoder::CopyNextFrame()
{
    State& s = *m_State;
    if (!s.aheadValid && !DecodeOne())
        return nullptr;
    std::swap(s.current, s.ahead);
    s.currentSeconds = s.aheadSeconds;
    s.currentValid = true;
    s.aheadValid = false;
    return ConvertCurrent();
}

void MediaDecoder::Seek(double mediaSeconds)
{
    State& s = *m_State;
    if (s.format == nullptr || m_VideoStream < 0)
        return;
    AVRational timeBase = s.format->streams[m_VideoStream]->time_base;
    // Rounds towards zero: 0.0105 seconds in a time base of 1/1000 is 10.5 and becomes 10.
    int64_t target = static_cast<int64_t>(mediaSeconds / av_q2d(timeBase));
    // The backward flag picks a keyframe at or before the target, so decoding can resume there;
    // CopyFrameAt then steps forward to the wanted time.
    FF().av_seek_frame(s.format, m_VideoStream, target, AVSEEK_FLAG_BACKWARD);
    // Flushing drops frames from the old position and also ends draining, so a decoder that had
    // reached the end accepts packets again.
    FF().avcodec_flush_buffers(s.video);
    for (AudioDecoder& a : s.audio)
        FF().avcodec_flush_buffers(a.codec);
    s.currentValid = false;
    s.aheadValid = false;
    s.endOfStream = false;
    // Forgets the last returned time, otherwise a seek back to that same frame would yield null.
    m_LastReturnedSeconds = -1.0;
}
