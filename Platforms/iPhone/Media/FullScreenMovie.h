#pragma once
// Full-screen movies over the paused engine: the AVKit form (a player view controller fed by a
// VideoPlayer) and the movie-player form, each optionally ended by a touch through a transparent
// CancelOnTouchView. Finishing removes everything, clears the current playback and resumes the engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platforms/iPhone/Media/VideoPlayer.h"
#include "Runtime/Core/Modules/HookCatalog.h"

// What the shell provides: the engine pause, the root view's bounds and the presentation of the
// full-screen controller. The engine pause defaults to the engine's own entry points.
struct FullScreenMovieHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Platforms/iPhone/Media/FullScreenMovieHooks.def"
#undef ENGINE_HOOK
};
void SetFullScreenMovieHooks(const FullScreenMovieHooks& hooks);

class CancelOnTouchView
{
public:
    explicit CancelOnTouchView(std::function<void()> onTouch);
    void TouchesBegan() {}
    void TouchesMoved() {}
    void TouchesCancelled() {}
    void TouchesEnded();
    void OnOrvixUpdateViewLayout();
    VideoSize GetFrame() const { return m_Frame; }

private:
    std::function<void()> m_OnTouch;
    VideoSize m_Frame;
};

enum VideoGravity
{
    kVideoGravityResizeAspect,
    kVideoGravityResizeAspectFill,
    kVideoGravityResize,
};

// The player view controller's settings as the playback gives them.
struct PlayerViewControllerState
{
    bool showsPlaybackControls = true;
    uint32_t backgroundColour = 0;
    VideoGravity gravity = kVideoGravityResizeAspect;
    bool allowsPictureInPicture = false;
    bool presented = false;
    VideoPlayer* player = nullptr;
};

class AVKitVideoPlayback : public VideoPlayerDelegate
{
public:
    // The controller can be presented only where the shell presents it.
    static bool IsSupported();
    static AVKitVideoPlayback* GetCurrent();
    static void SetCurrent(std::shared_ptr<AVKitVideoPlayback> playback);
    // The controller's status-bar answer: hidden while the current movie hides its controls, and
    // hidden when there is none.
    static bool PrefersStatusBarHidden();

    // Pauses the engine and starts the movie on the next main-queue pass.
    AVKitVideoPlayback(const std::string& url, uint32_t backgroundColour, bool showControls, VideoGravity gravity,
                       bool cancelOnTouch);
    ~AVKitVideoPlayback() override;

    void ActuallyStartTheMovie(const std::string& url);
    void SetAllowsPictureInPicturePlayback(bool allow) { m_Controller.allowsPictureInPicture = allow; }
    void OnPlayerReady() override;
    void OnPlayerDidFinishPlayingVideo() override { Finish(); }
    void OnPlayerError(const VideoPlayerError*) override { Finish(); }
    void HandleTap(bool ended);
    void AnimationControllerForDismissedController();
    void Finish();

    const PlayerViewControllerState& GetController() const { return m_Controller; }
    VideoPlayer* GetVideoPlayer() const { return m_VideoPlayer.get(); }
    CancelOnTouchView* GetCancelOnTouchView() const { return m_CancelOnTouchView.get(); }

private:
    std::recursive_mutex m_Lock;
    PlayerViewControllerState m_Controller;
    std::unique_ptr<VideoPlayer> m_VideoPlayer;
    std::unique_ptr<CancelOnTouchView> m_CancelOnTouchView;
    bool m_ControllerExists = false;
    bool m_CancelOnTouch;
    std::shared_ptr<bool> m_Alive;
};

// The movie-player form: a VideoPlayer whose picture fills the root view.
class MPVideoPlayback : public VideoPlayerDelegate
{
public:
    enum ScalingMode
    {
        kScalingModeAspectFit = 1,
        kScalingModeAspectFill = 2
    };
    static MPVideoPlayback* GetCurrent();
    static void SetCurrent(std::shared_ptr<MPVideoPlayback> playback);

    MPVideoPlayback(const std::string& url, uint32_t backgroundColour, int64_t controlMode, int64_t scalingMode,
                    bool cancelOnTouch);
    ~MPVideoPlayback() override;

    void ActuallyStartTheMovie(const std::string& url);
    void MoviePlayBackDidFinish() { Finish(); }
    // The movie player's notifications: ready (natural size known, playback starts), end, and a
    // source it cannot play.
    void OnPlayerReady() override;
    void OnPlayerDidFinishPlayingVideo() override { Finish(); }
    void OnPlayerError(const VideoPlayerError*) override { Finish(); }
    void MoviePlayBackNaturalSizeAvailable(VideoSize naturalSize);
    void AudioRouteChanged();
    void Finish();

    int64_t GetScalingMode() const { return m_ScalingMode; }
    VideoPlayer* GetMoviePlayer() const { return m_MoviePlayer.get(); }
    CancelOnTouchView* GetCancelOnTouchView() const { return m_CancelOnTouchView.get(); }

private:
    std::recursive_mutex m_Lock;
    std::unique_ptr<VideoPlayer> m_MoviePlayer;
    std::unique_ptr<CancelOnTouchView> m_CancelOnTouchView;
    VideoPlayerView m_MovieView;
    uint32_t m_BackgroundColour;
    int64_t m_ControlMode;
    int64_t m_ScalingMode;
    bool m_CancelOnTouch;
    std::shared_ptr<bool> m_Alive;
};
