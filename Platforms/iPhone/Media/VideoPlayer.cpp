// The shell's movie player over the decoder: an item decoder for the movie's properties and a reader
// decoder for texture playback, timed by the player's clock.
#include "Platforms/iPhone/Media/VideoPlayer.h"

#include <cmath>
#include <cstdio>

#include "Platforms/iPhone/Media/MediaDecoder.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"
#include "Platforms/iPhone/Media/MediaURL.h"

namespace
{
// Every route change counts; each player acts on a change once (see CurFrameTexture).
std::atomic<uint32_t> s_AudioRouteChanges{0};
// Shared by all players. An entry may be null, so it is tested before each call.
VideoTextureHooks s_TextureHooks;

#define ENGINE_HOOK_TABLE VideoTextureHooks
#define ENGINE_HOOK_TABLE_OBJECT s_TextureHooks
#define ENGINE_HOOK_TABLE_LIST "Platforms/iPhone/Media/VideoTextureHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

// Compares in seconds, because the player mixes timescales: 0/1 and 0/600 must count as equal.
int64_t Compare(MediaTime a, MediaTime b)
{
    double d = a.Seconds() - b.Seconds();
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
} // namespace

// One load attempt, shared by the load thread and the closure it posts, so it outlives whichever
// finishes first. The thread writes loaded before posting; the main queue reads it afterwards.
struct VideoPlayer::Load
{
    std::string url;
    std::unique_ptr<MediaDecoder> decoder;
    bool loaded = false;
};

void SetVideoTextureHooks(const VideoTextureHooks& hooks)
{
    s_TextureHooks = hooks;
}

void InitVideoSampling(CMVideoSampling& sampling)
{
    sampling = CMVideoSampling();
    sampling.cvTextureCache = true;
}

// Drops the sampling's own frame reference and its texture. The reset to defaults makes a second
// call release nothing.
void ReleaseVideoSampling(CMVideoSampling& sampling)
{
    if (sampling.cvImageBuffer != nullptr)
        sampling.cvImageBuffer->Release();
    if (sampling.cvTextureCacheTexture != 0 && s_TextureHooks.releaseTexture != nullptr)
        s_TextureHooks.releaseTexture(sampling.cvTextureCacheTexture);
    sampling = CMVideoSampling();
}

// Makes sample the current frame and returns its texture, which the sampling owns until the next
// call or ReleaseVideoSampling. The old frame is released before the new one is retained, so the
// caller must hold its own reference to sample, as m_SampleBuffer does.
intptr_t SampleBufferToTexture(CMVideoSampling& sampling, MediaPixelBuffer* sample, int* width, int* height)
{
    if (sampling.cvImageBuffer != nullptr)
        sampling.cvImageBuffer->Release();
    sample->Retain();
    sampling.cvImageBuffer = sample;
    *width = sample->width;
    *height = sample->height;
    if (sampling.cvTextureCacheTexture != 0 && s_TextureHooks.releaseTexture != nullptr)
        s_TextureHooks.releaseTexture(sampling.cvTextureCacheTexture);
    // Without a hook the handle is just the frame's address; the reference taken above keeps it
    // valid.
    sampling.cvTextureCacheTexture =
        s_TextureHooks.newTexture != nullptr ? s_TextureHooks.newTexture(sample) : reinterpret_cast<intptr_t>(sample);
    return sampling.cvTextureCacheTexture;
}

intptr_t GetVideoSamplingTexture(const CMVideoSampling& sampling)
{
    return sampling.cvTextureCacheTexture;
}

VideoPlayer::VideoPlayer() : m_Clock(MediaSteadySeconds), m_Alive(std::make_shared<bool>(true)) {}

VideoPlayer::~VideoPlayer()
{
    // Expires the token first, so closures still waiting in the main queue do nothing. The join
    // must follow, since destroying a joinable std::thread ends the process.
    m_Alive.reset();
    WaitForKeyLoading();
    UnloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return IsFileURL(url);
}

// Scales both sides of the video by the ratio of the two aspects and asks whether they come out
// unchanged after rounding up. 1920x1080 on 1280x720 has ratio 1 and gives true; on 1024x768 the
// ratio is 4/3, the width becomes 2560 and the result is false.
bool VideoPlayer::CheckScalingModeAspectFill(VideoSize video, VideoSize screen)
{
    const double v = video.width / video.height;
    const double s = screen.width / screen.height;
    const float w = std::ceil(static_cast<float>(video.width * v / s));
    const float h = std::ceil(static_cast<float>(video.height * v / s));
    return static_cast<float>(video.width) == w && static_cast<float>(video.height) == h;
}

// True means only that loading began; a file that cannot be opened is reported to the delegate
// later, from PrepareAsset.
bool VideoPlayer::LoadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    // Assigning to a std::thread that is still joinable would end the process, so the previous one
    // is joined first.
    WaitForKeyLoading();
    std::shared_ptr<Load> load = std::make_shared<Load>();
    load->url = url;
    load->decoder.reset(new MediaDecoder());
    m_Load = load;
    std::weak_ptr<bool> alive = m_Alive;
    m_LoadThread = std::thread(
        [this, load, alive]
        {
            load->loaded = load->decoder->Open(DemuxerSourceOfURL(load->url), nullptr);
            PostToMediaMainQueue(
                [this, load, alive]
                {
                    // Drops the result when the player is gone or a later LoadVideo has replaced
                    // m_Load.
                    if (alive.lock() && m_Load == load)
                        PrepareAsset(load);
                });
        });
    return true;
}

// Waits for the thread alone. PrepareAsset still has to run from the main queue before the player
// is ready.
void VideoPlayer::WaitForKeyLoading()
{
    if (m_LoadThread.joinable())
        m_LoadThread.join();
}

void VideoPlayer::PrepareAsset(std::shared_ptr<Load> load)
{
    WaitForKeyLoading();
    m_Load.reset();
    if (!load->loaded)
    {
        ReportError(VideoPlayerError{"The operation could not be completed", "Cannot open " + load->url},
                    "prepareAsset");
        return;
    }
    // A movie with sound only is accepted; it needs at least one track of either kind.
    if (!load->decoder->HasVideoTrack() && load->decoder->GetAudioTracks().empty())
    {
        ReportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The previous item's readiness says nothing about the new one.
    if (m_Asset != nullptr)
        m_AssetReady = false;
    m_Asset = std::move(load->decoder);
    m_URL = load->url;
    ++m_ItemGeneration;
    m_EndReported = false;
    // An existing player keeps its rate, so an item loaded while another plays starts running at
    // once from 0.
    if (!m_HasPlayer)
    {
        m_HasPlayer = true;
        m_Rate = 0.0f;
    }
    m_AnchorTime = 0.0;
    m_AnchorClock = m_Clock();

    // The player reports its current item, then the item becomes ready to play.
    m_ItemReady = true;
    if (m_AssetReady && !m_PlayerReady)
    {
        m_PlayerReady = true;
        if (m_Delegate != nullptr)
            m_Delegate->OnPlayerReady();
    }
    if (m_Asset->HasVideoTrack())
        m_VideoSize = VideoSize{static_cast<double>(m_Asset->GetVideoTrack().width),
                                static_cast<double>(m_Asset->GetVideoTrack().height)};
    double seconds =
        m_Asset->HasVideoTrack() ? m_Asset->GetVideoTrack().durationSeconds : m_Asset->GetContainerDuration();
    // Stored in ticks of 1/600 second: 2.5 seconds is 1500 ticks.
    m_Duration = MediaTime::FromSeconds(seconds, 600);
    m_AssetReady = true;
    if (m_ItemReady)
    {
        // Sent for every item that loads, even if the player was ready before. Size and duration
        // are already set, so the callback can read them.
        m_PlayerReady = true;
        if (m_Delegate != nullptr)
            m_Delegate->OnPlayerReady();
    }
}

// The position is derived, not stored: anchor time plus clock time since the anchor, scaled by the
// rate, held between 0 and the duration. Anchored at 2.0 when the clock read 10, at rate 1, a
// clock of 13 gives 5.0, or 4.0 in a 4-second movie.
double VideoPlayer::GetCurrentSeconds() const
{
    if (!m_HasPlayer)
        return 0.0;
    double t = m_AnchorTime + (m_Clock() - m_AnchorClock) * m_Rate;
    double end = m_Duration.Seconds();
    return t < 0.0 ? 0.0 : (t > end ? end : t);
}

void VideoPlayer::SetRate(float rate)
{
    // Must come before the anchor clock and rate change, as it reads both. Otherwise pausing after
    // 3 seconds of play would throw the position back to the old anchor.
    m_AnchorTime = GetCurrentSeconds();
    m_AnchorClock = m_Clock();
    m_Rate = rate;
}

// The common start of all three play modes. The prepare step runs only once the player is ready,
// and its failure leaves the clock untouched. Playback goes on from the current position rather
// than from 0.
bool VideoPlayer::PlayWithPrepareBlock(const std::function<bool()>& prepare)
{
    if (!m_PlayerReady)
        return false;
    if (prepare && !prepare())
        return false;
    m_CurFrameTimestamp = m_LastFrameTimestamp = MediaTime::Make(0, 1);
    SetRate(1.0f);
    return true;
}

bool VideoPlayer::PlayToView(VideoPlayerView* view)
{
    return PlayWithPrepareBlock(
        [this, view]
        {
            // The view keeps a bare pointer to this player and is not touched when the player is
            // not ready.
            view->SetPlayer(this);
            return true;
        });
}

bool VideoPlayer::PlayToTexture()
{
    return PlayWithPrepareBlock([this] { return PrepareReader(); });
}

bool VideoPlayer::PlayVideoPlayer()
{
    return PlayWithPrepareBlock(nullptr);
}

// Opens the movie a second time, so that frames are pulled from a decoder of their own and m_Asset
// stays as the item.
bool VideoPlayer::PrepareReader()
{
    if (!m_PlayerReady)
        return false;
    CleanupAssetReader();
    if (!IsFileURL(m_URL))
    {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    m_Reader.reset(new MediaDecoder());
    if (!m_Reader->Open(DemuxerSourceOfURL(m_URL), nullptr))
        ReportError(VideoPlayerError{"The operation could not be completed", "Cannot read " + m_URL}, "prepareReader");
    if (!m_Reader->HasVideoTrack())
    {
        ReportErrorWithString("canAddOutput returned false", "prepareReader");
        m_Reader.reset();
        return false;
    }
    m_Reading = true;
    // Must precede InitVideoSampling, which overwrites the frame and texture without releasing
    // them.
    CleanupCVTextureCache();
    InitVideoSampling(m_VideoSampling);
    return true;
}

bool VideoPlayer::IsPlaying() const
{
    return m_PlayerReady && m_Rate != 0.0f;
}

void VideoPlayer::Pause()
{
    if (m_PlayerReady && m_Rate != 0.0f)
        SetRate(0.0f);
}

// Acts only on a stopped player and returns to rate 1, whatever the rate was before the pause.
void VideoPlayer::Resume()
{
    if (m_PlayerReady && m_Rate == 0.0f)
        SetRate(1.0f);
}

void VideoPlayer::Rewind()
{
    SeekToTimestamp(MediaTime::Zero());
}

void VideoPlayer::SeekTo(float seconds)
{
    SeekToTimestamp(MediaTime::FromSeconds(seconds, 1));
}

void VideoPlayer::SeekToTimestamp(MediaTime time)
{
    m_AnchorTime = time.Seconds();
    m_AnchorClock = m_Clock();
    // Lets Tick report the end again after a replay.
    m_EndReported = false;
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

// Returns the texture for the current clock time, decoding as far as needed. It gives 0 when there
// is no reader or the frames have run out.
intptr_t VideoPlayer::CurFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    intptr_t result = GetVideoSamplingTexture(m_VideoSampling);
    MediaTime now = m_HasPlayer ? MediaTime::FromSeconds(GetCurrentSeconds(), 600) : MediaTime::Zero();

    // A route change may have paused the player; restart it once for each change, not on every
    // frame after the first change (the user may pause the movie afterwards).
    uint32_t routeChanges = s_AudioRouteChanges.load(std::memory_order_relaxed);
    if (routeChanges != m_RouteChangesSeen)
    {
        m_RouteChangesSeen = routeChanges;
        if (m_HasPlayer && m_Rate == 0.0f)
            SetRate(1.0f);
    }

    // The clock has not moved since the last call, as when paused, so the same texture still
    // applies.
    if (Compare(now, m_CurTime) == 0 || !m_Reading)
        return result;
    m_CurTime = now;
    // Decodes until a frame lies later than the clock, dropping those passed over. With the clock
    // at tick 660 and the last frame at 620, frames 640 and 660 are skipped and 680 is kept.
    while (m_Reading && Compare(m_CurFrameTimestamp, m_CurTime) <= 0)
    {
        if (m_SampleBuffer != nullptr)
            m_SampleBuffer->Release();
        m_SampleBuffer = m_Reader->CopyNextFrame();
        if (m_SampleBuffer == nullptr)
        {
            // No more frames: the texture is released here, so handles returned earlier are no
            // longer valid, and later calls return 0.
            m_Reading = false;
            CleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = MediaTime::FromSeconds(m_SampleBuffer->presentationSeconds, 600);
    }
    // The frame shown earlier is not yet due for replacement, so its texture is returned again.
    if (Compare(m_LastFrameTimestamp, m_CurFrameTimestamp) >= 0)
        return result;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    int width = 0, height = 0;
    // The sampling takes its own reference, so releasing m_SampleBuffer in a later call leaves the
    // shown frame intact.
    result = SampleBufferToTexture(m_VideoSampling, m_SampleBuffer, &width, &height);
    m_VideoSize = VideoSize{static_cast<double>(width), static_cast<double>(height)};
    return result;
}

// Stores the value as given, without a range check; refused until an item is ready.
bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    m_AudioVolume = volume;
    return true;
}

float VideoPlayer::DurationSeconds() const
{
    return m_Duration.valid ? static_cast<float>(m_Duration.Seconds()) : 0.0f;
}

// The current frame can be held twice, by m_SampleBuffer and by the sampling, and each reference
// is released once.
void VideoPlayer::CleanupCVTextureCache()
{
    if (m_SampleBuffer != nullptr)
    {
        m_SampleBuffer->Release();
        m_SampleBuffer = nullptr;
    }
    ReleaseVideoSampling(m_VideoSampling);
}

void VideoPlayer::CleanupAssetReader()
{
    m_Reading = false;
    m_Reader.reset();
}

void VideoPlayer::CleanupPlayer()
{
    if (m_HasPlayer)
    {
        // Reads m_Duration through GetCurrentSeconds, which is why UnloadPlayer clears the
        // duration only afterwards.
        SetRate(0.0f);
        m_HasPlayer = false;
    }
    m_Asset.reset();
}

// Returns to the state before any item was loaded, but keeps the delegate, clock and volume for
// the next LoadVideo.
void VideoPlayer::UnloadPlayer()
{
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoSize = VideoSize();
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = MediaTime::Make(0, 1);
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}

void VideoPlayer::PlayerItemDidReachEnd()
{
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerDidFinishPlayingVideo();
}

void VideoPlayer::Tick()
{
    // The position is held at the duration, so this test stops returning exactly when the end is
    // reached. A paused player reports nothing.
    if (!m_PlayerReady || m_Rate == 0.0f || m_EndReported || GetCurrentSeconds() < m_Duration.Seconds())
        return;
    m_EndReported = true;
    std::weak_ptr<bool> alive = m_Alive;
    // Posted rather than called, so the delegate runs from the main queue and not inside Tick; the
    // token covers a player destroyed in between.
    PostToMediaMainQueue(
        [this, alive]
        {
            if (alive.lock())
                PlayerItemDidReachEnd();
        });
}

// Only counts. The restart happens in CurFrameTexture, so a player without a reader does not
// react.
void VideoPlayer::AudioRouteChanged()
{
    s_AudioRouteChanges.fetch_add(1, std::memory_order_relaxed);
}

void VideoPlayer::ResetAudioRouteChangesForTests()
{
    // Players compare for inequality, so one that has already seen changes takes this reset as
    // another change.
    s_AudioRouteChanges.store(0, std::memory_order_relaxed);
}

void VideoPlayer::ReportError(const VideoPlayerError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    std::printf("%s\n", error.localizedFailureReason.c_str());
    // The callers pass temporaries, so the pointer is good only during the call; a delegate that
    // needs the texts later must copy them.
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerError(&error);
}

void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
    // The text goes to standard output alone; the delegate learns just that something failed.
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerError(nullptr);
}
