// The two full-screen movie forms and the cancel-on-touch view.
#include "Platforms/iPhone/Media/FullScreenMovie.h"

#include "Platforms/iPhone/Entry/OrvixEntryPoints.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"

namespace
{
// Shared by both movie forms. A hook left null falls back case by case: the engine's own entry
// points for pausing, a default VideoSize for the bounds, no presentation for the controller.
FullScreenMovieHooks s_Hooks;

#define ENGINE_HOOK_TABLE FullScreenMovieHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Platforms/iPhone/Media/FullScreenMovieHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
// Owning references: GetCurrent returns a raw pointer out of these, so a caller must not keep it
// past a Finish or a SetCurrent.
std::shared_ptr<AVKitVideoPlayback> s_CurrentAVKit;
std::shared_ptr<MPVideoPlayback> s_CurrentMP;

void PauseEngine(bool paused)
{
    if (s_Hooks.pauseEngine != nullptr)
        s_Hooks.pauseEngine(paused);
    else
        OrvixPause(paused);
}

// Asks for the state first, so an engine that already runs gets no second unpause call.
void ResumeEngineWhenPaused()
{
    bool paused = s_Hooks.isEnginePaused != nullptr ? s_Hooks.isEnginePaused() : OrvixIsPaused();
    if (paused)
        PauseEngine(false);
}

VideoSize RootBounds()
{
    return s_Hooks.rootViewBounds != nullptr ? s_Hooks.rootViewBounds() : VideoSize();
}

// Clears the current reference without destroying the playback from inside its own Finish.
template <typename T> void ClearCurrent(std::shared_ptr<T>& current, T* self)
{
    // A playback that was already replaced must not drop its successor's reference.
    if (current.get() != self)
        return;
    // The swap empties the current pointer at once, while the posted task keeps the object alive.
    // The destructor therefore runs when the queue drops the task, not while Finish still holds
    // m_Lock, a member of that same object.
    std::shared_ptr<T> keep;
    keep.swap(current);
    PostToMediaMainQueue([keep] {});
}
} // namespace

void SetFullScreenMovieHooks(const FullScreenMovieHooks& hooks)
{
    s_Hooks = hooks;
}

CancelOnTouchView::CancelOnTouchView(std::function<void()> onTouch)
    : m_OnTouch(std::move(onTouch)), m_Frame(RootBounds())
{
}

void CancelOnTouchView::TouchesEnded()
{
    if (m_OnTouch)
        m_OnTouch();
}

void CancelOnTouchView::OnOrvixUpdateViewLayout()
{
    m_Frame = RootBounds();
}

// ---- AVKit form ----

bool AVKitVideoPlayback::IsSupported()
{
    return s_Hooks.presentController != nullptr;
}

AVKitVideoPlayback* AVKitVideoPlayback::GetCurrent()
{
    return s_CurrentAVKit.get();
}

void AVKitVideoPlayback::SetCurrent(std::shared_ptr<AVKitVideoPlayback> playback)
{
    s_CurrentAVKit = std::move(playback);
}

bool AVKitVideoPlayback::PrefersStatusBarHidden()
{
    return s_CurrentAVKit == nullptr || !s_CurrentAVKit->m_Controller.showsPlaybackControls;
}

// Only pauses the engine and stores settings; the player is made later by ActuallyStartTheMovie,
// so GetVideoPlayer returns null until that pass has run.
AVKitVideoPlayback::AVKitVideoPlayback(const std::string& url, uint32_t backgroundColour, bool showControls,
                                       VideoGravity gravity, bool cancelOnTouch)
    : m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<bool>(true))
{
    PauseEngine(true);
    m_Controller.showsPlaybackControls = showControls;
    m_Controller.backgroundColour = backgroundColour;
    m_Controller.gravity = gravity;
    // The queued task holds a bare this, so it needs the token: once the destructor has dropped
    // the only strong reference, lock() yields null and the start is skipped.
    std::weak_ptr<bool> alive = m_Alive;
    PostToMediaMainQueue(
        [this, alive, url]
        {
            if (alive.lock())
                ActuallyStartTheMovie(url);
        });
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    m_Alive.reset();
    Finish();
}

// Prepares the player without showing anything; the controller is presented only when
// OnPlayerReady arrives.
void AVKitVideoPlayback::ActuallyStartTheMovie(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_ControllerExists = true;
    // Overwrites whatever SetAllowsPictureInPicturePlayback stored before this pass; a value set
    // after it stays.
    m_Controller.allowsPictureInPicture = false;
    if (m_CancelOnTouch)
        m_CancelOnTouchView.reset(new CancelOnTouchView(
            []
            {
                // Looks the playback up at touch time instead of capturing this, so a late touch
                // finds either the current movie or null.
                if (AVKitVideoPlayback* current = AVKitVideoPlayback::GetCurrent())
                    current->Finish();
            }));
    m_VideoPlayer.reset(new VideoPlayer());
    // The delegate goes in before the load, so an event raised during LoadVideo already reaches
    // this object.
    m_VideoPlayer->SetDelegate(this);
    m_VideoPlayer->LoadVideo(url);
}

void AVKitVideoPlayback::OnPlayerReady()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Finish gives the player away, so a ready event that arrives after it has nothing to start.
    if (m_VideoPlayer == nullptr)
        return;
    m_Controller.player = m_VideoPlayer.get();
    // Only the aspect-fit gravity is widened to fill; a caller who asked for fill or plain resize
    // keeps that choice.
    if (VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->GetVideoSize(), RootBounds()) &&
        m_Controller.gravity == kVideoGravityResizeAspect)
        m_Controller.gravity = kVideoGravityResizeAspectFill;
    m_VideoPlayer->PlayVideoPlayer();
    // The presented flag keeps a second ready event from presenting the controller again.
    if (!m_Controller.presented && s_Hooks.presentController != nullptr)
    {
        s_Hooks.presentController(true);
        m_Controller.presented = true;
    }
}

void AVKitVideoPlayback::HandleTap(bool ended)
{
    if (m_CancelOnTouch && ended)
        Finish();
}

void AVKitVideoPlayback::AnimationControllerForDismissedController()
{
    if (m_Controller.presented)
    {
        // Cleared before Finish, which would otherwise ask the shell to dismiss a controller that
        // is already gone.
        m_Controller.presented = false; // dismissed by the user already
        Finish();
    }
}

// Reached from touches, the movie's end, errors, dismissal and the destructor, so each step checks
// whether there is still something to undo. The lock is recursive because a call made in here may
// come back into this object on the same thread.
void AVKitVideoPlayback::Finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Controller.presented)
    {
        m_Controller.presented = false;
        if (s_Hooks.presentController != nullptr)
            s_Hooks.presentController(false);
    }
    m_CancelOnTouchView.reset();
    if (m_VideoPlayer != nullptr)
    {
        m_VideoPlayer->UnloadPlayer();
        // A delegate call may be on the stack: the player goes with the next main-queue pass.
        std::shared_ptr<VideoPlayer> player(m_VideoPlayer.release());
        PostToMediaMainQueue([player] {});
    }
    m_Controller.player = nullptr;
    // Only the first finish undoes the start; later ones find nothing to do.
    if (m_ControllerExists || s_CurrentAVKit.get() == this)
    {
        // The flag covers a movie that has started, the comparison with the current pointer one
        // that is finished before its start pass. Clearing both here makes a repeated Finish, such
        // as the destructor's, leave the engine alone.
        m_ControllerExists = false;
        ClearCurrent(s_CurrentAVKit, this);
        ResumeEngineWhenPaused();
    }
}

// ---- movie-player form ----

MPVideoPlayback* MPVideoPlayback::GetCurrent()
{
    return s_CurrentMP.get();
}

void MPVideoPlayback::SetCurrent(std::shared_ptr<MPVideoPlayback> playback)
{
    s_CurrentMP = std::move(playback);
}

MPVideoPlayback::MPVideoPlayback(const std::string& url, uint32_t backgroundColour, int64_t controlMode,
                                 int64_t scalingMode, bool cancelOnTouch)
    : m_BackgroundColour(backgroundColour), m_ControlMode(controlMode), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<bool>(true))
{
    PauseEngine(true);
    // Same token as in the AVKit form: the start is dropped if this object dies before the queue
    // reaches it.
    std::weak_ptr<bool> alive = m_Alive;
    PostToMediaMainQueue(
        [this, alive, url]
        {
            if (alive.lock())
                ActuallyStartTheMovie(url);
        });
}

MPVideoPlayback::~MPVideoPlayback()
{
    m_Alive.reset();
    Finish();
}

void MPVideoPlayback::ActuallyStartTheMovie(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_MoviePlayer.reset(new VideoPlayer());
    m_MoviePlayer->SetDelegate(this);
    if (!m_MoviePlayer->LoadVideo(url))
    {
        m_MoviePlayer.reset(); // waits without a view
        return;
    }
    // The view gets the player only after the load was accepted, and the touch view is made only
    // then too.
    m_MovieView.SetPlayer(m_MoviePlayer.get());
    if (m_CancelOnTouch)
        m_CancelOnTouchView.reset(new CancelOnTouchView(
            []
            {
                if (MPVideoPlayback* current = MPVideoPlayback::GetCurrent())
                    current->Finish();
            }));
}

void MPVideoPlayback::MoviePlayBackNaturalSizeAvailable(VideoSize naturalSize)
{
    // Changes mode 1 (fit) to 2 (fill) when the size check agrees; other values pass through
    // unchanged.
    if (VideoPlayer::CheckScalingModeAspectFill(naturalSize, RootBounds()) && m_ScalingMode == kScalingModeAspectFit)
        m_ScalingMode = kScalingModeAspectFill;
}

void MPVideoPlayback::OnPlayerReady()
{
    if (m_MoviePlayer == nullptr)
        return;
    // The scaling mode is settled from the natural size before the picture is first shown.
    MoviePlayBackNaturalSizeAvailable(m_MoviePlayer->GetVideoSize());
    m_MoviePlayer->PlayToView(&m_MovieView);
}

void MPVideoPlayback::AudioRouteChanged()
{
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->Resume();
}

void MPVideoPlayback::Finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The player pointer is the guard here: it is released below, so a second call returns at once
    // and the engine is resumed once per started movie.
    if (m_MoviePlayer == nullptr)
        return;
    // The view holds a bare pointer, so it lets go before the player is unloaded and handed to the
    // queue.
    m_MovieView.SetPlayer(nullptr);
    m_CancelOnTouchView.reset();
    m_MoviePlayer->Pause();
    m_MoviePlayer->UnloadPlayer();
    std::shared_ptr<VideoPlayer> player(m_MoviePlayer.release());
    PostToMediaMainQueue([player] {});
    ClearCurrent(s_CurrentMP, this);
    ResumeEngineWhenPaused();
}
