#pragma once
// The decoding half of the media loader: a demuxer over a URL or over custom-scheme loading requests,
// the first video track decoded to BGRA and the audio tracks decoded to planar float.
// FFmpeg stays inside the .cpp.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MediaPixelBuffer;
class MediaLoadingRequest;

struct MediaTrackInfo
{
    int width = 0;
    int height = 0;
    int32_t timeScale = 0;
    double durationSeconds = 0.0;
    double frameRate = 0.0;
    bool hasAlpha = false;
};

struct MediaAudioTrackInfo
{
    int channels = 0;
    int sampleRate = 0;
    std::string language;
};

class MediaDecoder
{
public:
    // Answers a loading request for the custom scheme; false when it was not handled.
    typedef std::function<bool(MediaLoadingRequest&)> RequestHandler;
    // Receives one decoded audio block: track index, one plane of float samples per channel, frames.
    typedef std::function<void(int track, float* const* planes, int channels, int frames)> AudioSink;

    MediaDecoder();
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // Opens and probes the container. With a handler, bytes come through loading requests for `url`.
    // Returns false when nothing readable was found.
    bool Open(const std::string& url, RequestHandler handler);
    // From any thread: blocking reads in progress give up, and so does every later one.
    void Abort();
    bool HasVideoTrack() const { return m_VideoStream >= 0; }
    const MediaTrackInfo& GetVideoTrack() const { return m_Video; }
    double GetContainerDuration() const { return m_ContainerDuration; }
    const std::vector<MediaAudioTrackInfo>& GetAudioTracks() const { return m_AudioTracks; }

    void SetAudioSink(AudioSink sink) { m_AudioSink = std::move(sink); }
    // Which audio tracks are decoded (the rest are skipped).
    void SetAudioTrackEnabled(int track, bool enabled);

    // The newest frame whose time is not after `mediaSeconds`, as a new reference, when it differs
    // from the last one returned; else null. Seeks back when asked for a time before the last frame.
    MediaPixelBuffer* CopyFrameAt(double mediaSeconds);
    // Decodes the next frame whatever its time (for stepping and benchmarks); null at the end.
    MediaPixelBuffer* CopyNextFrame();
    double GetLastFrameSeconds() const { return m_LastReturnedSeconds; }
    void Seek(double mediaSeconds);

private:
    struct State;
    bool DecodeOne();
    MediaPixelBuffer* ConvertCurrent();

    State* m_State;
    int m_VideoStream = -1;
    MediaTrackInfo m_Video;
    double m_ContainerDuration = 0.0;
    std::vector<MediaAudioTrackInfo> m_AudioTracks;
    AudioSink m_AudioSink;
    double m_LastReturnedSeconds = -1.0;
};
