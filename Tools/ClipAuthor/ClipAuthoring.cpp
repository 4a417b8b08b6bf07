// Clip authoring over libavformat/libavcodec: one video stream of flat-coloured frames and any number
// of 16-bit PCM audio tracks, interleaved by time.
#include "Tools/ClipAuthor/ClipAuthoring.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Writes a short test clip whose pictures and sound are computed from frame, track, channel and
// sample numbers, so a reader can recompute what each should hold. AuthorClip sets up one
// ClipStream per output stream, then repeatedly picks the one furthest behind, fills its single
// reusable frame, sends it to the encoder and lets Drain move finished packets to the muxer. The
// streams share one packet and one container. Header, frames, encoder flush and trailer must come
// in that order, and failures reach one cleanup block through the ok flag.
void ClipFrameColour(int frame, uint8_t bgra[4])
{
    // For frames from 0 up, blue, green and red stay within 16 to 239 and alpha within 56 to 255.
    // Frame 0 gives 16, 106, 56, 255 and frame 1 gives 53, 177, 69, 226, so neighbouring frames
    // are easy to tell apart.
    bgra[0] = static_cast<uint8_t>(16 + (frame * 37) % 224);
    bgra[1] = static_cast<uint8_t>(16 + (frame * 71 + 90) % 224);
    bgra[2] = static_cast<uint8_t>(16 + (frame * 13 + 40) % 224);
    bgra[3] = static_cast<uint8_t>(255 - (frame * 29) % 200);
}

// A sawtooth rising 97 per sample, offset by channel and track so they differ at the same index.
// With non-negative arguments the result lies in -30000 to 29999 and fits 16 bits: track 1,
// channel 1, index 0 gives 13000 - 30000 = -17000.
int16_t ClipAudioSample(int track, int channel, int64_t index)
{
    return static_cast<int16_t>(((index * 97 + channel * 4000 + track * 9000) % 60000) - 30000);
}

// Wraps after four tracks, so track 4 is "eng" again; the track must not be negative.
const char* ClipAudioLanguage(int track)
{
    static const char* languages[] = {"eng", "fra", "deu", "spa"};
    return languages[track % 4];
}

namespace
{
// Plain pointers, copied by value into AuthorClip's vector and freed there at the end. The
// container owns the AVStream; the codec context and the frame are released separately.
struct ClipStream
{
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    int64_t next = 0; // frames (video) or samples (audio) written
    int track = 0;
};

bool Fail(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

// Moves every packet the encoder has ready into the container. EAGAIN (it wants another frame) and
// EOF (it is fully flushed) both count as success.
bool Drain(AVFormatContext* format, ClipStream& s, AVPacket* packet)
{
    while (true)
    {
        int result = avcodec_receive_packet(s.codec, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // The encoder stamps packets in its own time base, while the muxer may have chosen another
        // for the stream when the header was written.
        av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        // Takes over the packet's reference and leaves it blank, so the same packet serves the
        // next round.
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

void FillVideoFrame(const ClipDescription& clip, ClipStream& s, SwsContext* sws, AVFrame* bgra)
{
    uint8_t colour[4];
    ClipFrameColour(static_cast<int>(s.next), colour);
    for (int y = 0; y < clip.height; ++y)
    {
        // Rows are stepped by linesize, which can exceed width * 4 because of alignment padding.
        uint8_t* row = bgra->data[0] + y * bgra->linesize[0];
        for (int x = 0; x < clip.width; ++x)
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = colour[c];
    }
    // The encoder may still hold a reference to the previous picture; this gives the frame its own
    // buffer before it is overwritten.
    av_frame_make_writable(s.frame);
    sws_scale(sws, bgra->data, bgra->linesize, 0, clip.height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.next++;
}

void FillAudioFrame(ClipStream& s)
{
    av_frame_make_writable(s.frame);
    int channels = s.codec->ch_layout.nb_channels;
    // The S16 format is interleaved, so all channels lie in data[0]: with two channels, sample 3
    // of channel 1 is out[7].
    int16_t* out = reinterpret_cast<int16_t*>(s.frame->data[0]);
    for (int i = 0; i < s.frame->nb_samples; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = ClipAudioSample(s.track, c, s.next + i);
    // The time base is one sample, so the timestamp is the index of the block's first sample.
    s.frame->pts = s.next;
    s.next += s.frame->nb_samples;
}
} // namespace

bool AuthorClip(const std::string& path, const ClipDescription& clip, std::string* error)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0 || format == nullptr)
        return Fail(error, "no container for " + path);

    std::vector<ClipStream> streams;
    bool ok = true;
    SwsContext* sws = nullptr;
    AVFrame* bgra = nullptr;
    AVPacket* packet = av_packet_alloc();

    if (clip.videoCodec != ClipDescription::kVideoNone)
    {
        // True for both QuickTime RLE variants; they differ only in the pixel format chosen below.
        bool qtrle = clip.videoCodec != ClipDescription::kVideoMpeg4;
        const AVCodec* codec = avcodec_find_encoder(qtrle ? AV_CODEC_ID_QTRLE : AV_CODEC_ID_MPEG4);
        ClipStream s;
        s.stream = avformat_new_stream(format, nullptr);
        s.codec = avcodec_alloc_context3(codec);
        s.codec->width = clip.width;
        s.codec->height = clip.height;
        // The inverse of the frame rate, so one tick is one frame and FillVideoFrame can use the
        // frame number as timestamp.
        s.codec->time_base = AVRational{clip.frameRateDenominator, clip.frameRateNumerator};
        s.codec->framerate = AVRational{clip.frameRateNumerator, clip.frameRateDenominator};
        s.codec->pix_fmt = clip.videoCodec == ClipDescription::kVideoQtrle      ? AV_PIX_FMT_ARGB
                           : clip.videoCodec == ClipDescription::kVideoQtrleRGB ? AV_PIX_FMT_RGB24
                                                                                 : AV_PIX_FMT_YUV420P;
        s.codec->gop_size = 12;
        if (!qtrle)
        {
            // Encodes at a constant quantiser of 2, given in lambda units, instead of aiming for a
            // bit rate.
            s.codec->flags |= AV_CODEC_FLAG_QSCALE;
            s.codec->global_quality = FF_QP2LAMBDA * 2;
        }
        // Such containers keep the codec's setup data in their header; the flag has to be set
        // before the encoder is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = codec != nullptr && avcodec_open2(s.codec, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(s.stream->codecpar, s.codec) >= 0;
        s.stream->time_base = s.codec->time_base;
        s.stream->avg_frame_rate = s.codec->framerate;
        s.frame = av_frame_alloc();
        s.frame->format = s.codec->pix_fmt;
        s.frame->width = clip.width;
        s.frame->height = clip.height;
        ok = ok && av_frame_get_buffer(s.frame, 0) >= 0;
        bgra = av_frame_alloc();
        bgra->format = AV_PIX_FMT_BGRA;
        bgra->width = clip.width;
        bgra->height = clip.height;
        ok = ok && av_frame_get_buffer(bgra, 0) >= 0;
        // Source and target sizes match, so this converts only the pixel format and point sampling
        // blends no neighbours.
        sws = sws_getContext(clip.width, clip.height, AV_PIX_FMT_BGRA, clip.width, clip.height, s.codec->pix_fmt,
                             SWS_POINT, nullptr, nullptr, nullptr);
        ok = ok && sws != nullptr;
        // Pushed even when a step above failed, so the cleanup still finds the codec context and
        // frame.
        streams.push_back(s);
    }
    for (int t = 0; ok && t < clip.audioTracks; ++t)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        ClipStream s;
        s.track = t;
        s.stream = avformat_new_stream(format, nullptr);
        s.codec = avcodec_alloc_context3(codec);
        s.codec->sample_fmt = AV_SAMPLE_FMT_S16;
        s.codec->sample_rate = clip.sampleRate;
        av_channel_layout_default(&s.codec->ch_layout, clip.audioChannels);
        s.codec->time_base = AVRational{1, clip.sampleRate};
        ok = avcodec_open2(s.codec, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(s.stream->codecpar, s.codec) >= 0;
        s.stream->time_base = s.codec->time_base;
        av_dict_set(&s.stream->metadata, "language", ClipAudioLanguage(t), 0);
        s.frame = av_frame_alloc();
        s.frame->format = AV_SAMPLE_FMT_S16;
        s.frame->nb_samples = 1024;
        s.frame->sample_rate = clip.sampleRate;
        av_channel_layout_copy(&s.frame->ch_layout, &s.codec->ch_layout);
        ok = ok && av_frame_get_buffer(s.frame, 0) >= 0;
        streams.push_back(s);
    }

    ok = ok && ((format->oformat->flags & AVFMT_NOFILE) || avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0);
    ok = ok && avformat_write_header(format, nullptr) >= 0;

    // Sound is cut to the length of the pictures: 25 frames at 25/1 last 1 second, which is 48000
    // samples at 48 kHz.
    double seconds = static_cast<double>(clip.frameCount) * clip.frameRateDenominator / clip.frameRateNumerator;
    int64_t totalSamples = static_cast<int64_t>(seconds * clip.sampleRate);
    while (ok)
    {
        // Write whichever stream is furthest behind in time, so the container interleaves them.
        ClipStream* next = nullptr;
        double nextTime = 0.0;
        for (ClipStream& s : streams)
        {
            bool video = s.codec->codec_type == AVMEDIA_TYPE_VIDEO;
            bool done = video ? s.next >= clip.frameCount : s.next >= totalSamples;
            if (done)
                continue;
            // Positions are compared in seconds because the time bases differ. At 25 fps and 48
            // kHz, video after one frame stands at 0.04, so audio writes two blocks (0.0213,
            // 0.0427) before video's turn. On a tie the earlier stream in the vector goes first.
            double time = static_cast<double>(s.next) * av_q2d(s.codec->time_base);
            if (next == nullptr || time < nextTime)
                next = &s, nextTime = time;
        }
        if (next == nullptr)
            break;
        if (next->codec->codec_type == AVMEDIA_TYPE_VIDEO)
            FillVideoFrame(clip, *next, sws, bgra);
        else
        {
            // The last block is shortened to what remains: 48000 samples make 46 blocks of 1024
            // and one of 896.
            next->frame->nb_samples = static_cast<int>(std::min<int64_t>(1024, totalSamples - next->next));
            FillAudioFrame(*next);
        }
        ok = avcodec_send_frame(next->codec, next->frame) >= 0 && Drain(format, *next, packet);
    }
    // A null frame tells the encoder that no more input follows, so Drain then collects packets it
    // was holding back. This must precede the trailer.
    for (ClipStream& s : streams)
        ok = ok && avcodec_send_frame(s.codec, nullptr) >= 0 && Drain(format, s, packet);
    ok = ok && av_write_trailer(format) >= 0;

    for (ClipStream& s : streams)
    {
        av_frame_free(&s.frame);
        avcodec_free_context(&s.codec);
    }
    av_frame_free(&bgra);
    sws_freeContext(sws);
    av_packet_free(&packet);
    // The output is closed before the context holding its pointer is freed; pb is still null when
    // an earlier step failed before opening it.
    if (format->pb != nullptr && !(format->oformat->flags & AVFMT_NOFILE))
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok ? true : Fail(error, "encoding failed for " + path);
}
