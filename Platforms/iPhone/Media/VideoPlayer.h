#pragma once
// The shell's small movie player: loads a movie from a URL, reports readiness, end and errors to a
// delegate, and plays into a view or into a texture. For texture playback a second decoder reads
// the frames while the player's clock (its sound) says which frame is due.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Platforms/iPhone/Media/MediaTime.h"
#include "Runtime/Core/Modules/HookCatalog.h"

class MediaDecoder;
struct MediaPixelBuffer;

struct VideoSize
{
    double width = 0.0;
    double height = 0.0;
};

// An error handed to the delegate: its description and failure reason.
struct VideoPlayerError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
    // Null for errors given as text.
    virtual void OnPlayerError(const VideoPlayerError* error) = 0;
};

class VideoPlayer;

// The view a player plays into (its layer's player).
class VideoPlayerView
{
public:
    ~VideoPlayerView() { m_Player = nullptr; }
    VideoPlayer* GetPlayer() const { return m_Player; }
    void SetPlayer(VideoPlayer* player) { m_Player = player; }

private:
    VideoPlayer* m_Player = nullptr;
};

// Texture playback's sampling: the current frame and the texture made from it.
struct CMVideoSampling
{
    MediaPixelBuffer* cvImageBuffer = nullptr;
    intptr_t cvTextureCacheTexture = 0;
    bool cvTextureCache = false;
};

// Makes a texture handle from a BGRA frame and releases it; the graphics side installs one. Without
// it the handle is the frame buffer's own address (a CPU-side frame, nothing uploaded).
struct VideoTextureHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Platforms/iPhone/Media/VideoTextureHooks.def"
#undef ENGINE_HOOK
};
void SetVideoTextureHooks(const VideoTextureHooks& hooks);

void InitVideoSampling(CMVideoSampling& sampling);
void ReleaseVideoSampling(CMVideoSampling& sampling);
intptr_t SampleBufferToTexture(CMVideoSampling& sampling, MediaPixelBuffer* sample, int* width, int* height);
intptr_t GetVideoSamplingTexture(const CMVideoSampling& sampling);

class VideoPlayer
{
public:
    typedef std::function<double()> Clock;

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    static bool CanPlayToTexture(const std::string& url);
    static bool CheckScalingModeAspectFill(VideoSize video, VideoSize screen);

    void SetDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    VideoPlayerDelegate* GetDelegate() const { return m_Delegate; }
    void SetClock(Clock clock) { m_Clock = std::move(clock); }

    // Starts loading "tracks" and "playable" on a background job; prepareAsset follows on the main
    // queue. False when no asset can be made of the URL.
    bool LoadVideo(const std::string& url);
    void WaitForKeyLoading();

    bool PlayToView(VideoPlayerView* view);
    bool PlayToTexture();
    bool PlayVideoPlayer();
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    void SeekTo(float seconds);
    void SeekToTimestamp(MediaTime time);
    intptr_t CurFrameTexture();
    bool SetAudioVolume(float volume);
    bool ReadyToPlay() const { return m_PlayerReady; }
    VideoSize GetVideoSize() const { return m_VideoSize; }
    MediaTime Duration() const { return m_Duration; }
    float DurationSeconds() const;
    void UnloadPlayer();

    void PlayerItemDidReachEnd();
    // Once per frame: posts the end of the item when the playing clock reached its duration.
    void Tick();
    // The platform's route-change notification (headphones out and the like).
    static void AudioRouteChanged();
    static void ResetAudioRouteChangesForTests();

    // The player's own state, for the full-screen movie and tests.
    bool HasPlayer() const { return m_HasPlayer; }
    float GetRate() const { return m_Rate; }
    void SetRate(float rate);
    double GetCurrentSeconds() const;
    float GetAudioVolume() const { return m_AudioVolume; }
    int GetItemGeneration() const { return m_ItemGeneration; }

private:
    struct Load;
    void PrepareAsset(std::shared_ptr<Load> load);
    bool PlayWithPrepareBlock(const std::function<bool()>& prepare);
    bool PrepareReader();
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();
    void ReportError(const VideoPlayerError& error, const char* category);
    void ReportErrorWithString(const char* text, const char* category);

    VideoPlayerDelegate* m_Delegate = nullptr;
    std::string m_URL;
    std::shared_ptr<Load> m_Load;
    std::thread m_LoadThread;
    std::unique_ptr<MediaDecoder> m_Asset; // item
    std::unique_ptr<MediaDecoder> m_Reader;
    bool m_Reading = false;
    MediaPixelBuffer* m_SampleBuffer = nullptr;
    CMVideoSampling m_VideoSampling;
    MediaTime m_Duration = MediaTime::Make(0, 1);
    MediaTime m_CurTime = MediaTime::Make(0, 1);
    MediaTime m_CurFrameTimestamp = MediaTime::Make(0, 1);
    MediaTime m_LastFrameTimestamp = MediaTime::Make(0, 1);
    VideoSize m_VideoSize;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;

    bool m_HasPlayer = false;
    float m_Rate = 0.0f;
    double m_AnchorTime = 0.0;
    double m_AnchorClock = 0.0;
    float m_AudioVolume = 1.0f;
    int m_ItemGeneration = 0;
    uint32_t m_RouteChangesSeen = 0;
    bool m_EndReported = false;
    Clock m_Clock;
    std::shared_ptr<bool> m_Alive;
};
