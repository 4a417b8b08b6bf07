// The media loader over the decoder: key loading on a probe thread, completion on the main queue,
// the player as a clock over item time, and the time-compressed composition for fast rates.
#include "Platforms/iPhone/Media/AVFoundationMediaLoader.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "Platforms/iPhone/Media/MediaDecoder.h"
#include "Platforms/iPhone/Media/MediaLoadingRequest.h"
#include "Platforms/iPhone/Media/MediaMainQueue.h"
#include "Platforms/iPhone/Media/MediaPixelBuffer.h"
#include "Platforms/iPhone/Media/MediaURL.h"
#include "Platforms/iPhone/Media/VideoDataFileProvider.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

namespace
{
// Opens a media source on a probe thread, hands the opened decoder to the main queue, and then
// plays it as a clock that frame requests are checked against. Opening runs through Open, Prepare,
// ReadTracks and ConfigureOutput, and only the last marks the player ready. Two time scales run
// side by side: media time, as callers see it, and item time, which is media time divided by the
// composition rate multiplier. Deferred work holds a strong reference and is skipped once the
// loader is terminated. Close undoes everything, and the destructor calls it too.
const int32_t kTimeScaleBeforeTracks = 1000000000;
} // namespace

// One key load: the decoder it opened and whether that worked. Owned by the loader and the thread.
struct AVFoundationMediaLoader::Probe
{
    std::string url;
    bool http = false;
    // Created before the thread starts, so Close can abort an open in progress; Prepare moves it
    // into the loader on success.
    std::unique_ptr<MediaDecoder> decoder;
    // Written by the probe thread and read by Prepare after the join, so it needs no lock.
    bool loaded = false;
};

// The loader has to live in a shared_ptr: posted work finds it through weak_from_this, and without
// an owner the key load would never be reported back.
std::shared_ptr<AVFoundationMediaLoader> AVFoundationMediaLoader::Create(PlayerPriv* playerPriv, bool hasSplitAlpha)
{
    return std::shared_ptr<AVFoundationMediaLoader>(new AVFoundationMediaLoader(playerPriv, hasSplitAlpha));
}

AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha)
    : m_AssetURL(kMemVideo), m_HasSplitAlpha(hasSplitAlpha), m_PlayerPriv(playerPriv), m_AudioTaps(kMemVideo),
      m_DirectAudioInfos(kMemVideo), m_Clock(MediaSteadySeconds)
{
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    Close();
}

bool AVFoundationMediaLoader::OpenWithFile(const core::string& path, uint64_t offset, uint64_t size)
{
    // A loader that already has a provider refuses the call, and the failure path below then
    // closes what was open.
    bool ok = m_DataProvider == nullptr && !path.empty();
    if (ok)
    {
        // Placement new on engine memory: Close must pair it with an explicit destructor call and
        // ENGINE_FREE under the same label, not with delete.
        VideoDataFileProvider* provider =
            new (ENGINE_MALLOC_ALIGNED(kMemVideo, sizeof(VideoDataFileProvider), 16)) VideoDataFileProvider();
        {
            // The provider is published before Open, because Open decides from m_DataProvider
            // whether requests go through this loader.
            std::lock_guard<std::mutex> lock(m_ProviderLock);
            m_DataProvider = provider;
        }
        ok = provider->Init(path.c_str(), offset, size);
        if (ok)
        {
            std::string url = std::string(kVideoDataScheme) + "://" + PercentEscape(path.c_str());
            ok = Open(core::string(url.c_str(), kMemVideo));
        }
    }
    if (!ok)
    {
        // Close clears the status, so the failure is recorded after it.
        Close();
        m_Status = kStatusFailed;
    }
    return ok;
}

bool AVFoundationMediaLoader::OpenWithURL(const core::string& text)
{
    bool ok = !text.empty();
    if (ok)
    {
        std::string url(text.c_str(), text.size());
        if (url.find('\\') != std::string::npos)
        {
            char message[2048];
            std::snprintf(message, sizeof(message),
                          "URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They "
                          "were changed to '/'.\n%s\n",
                          url.c_str());
            // The warning is sent before the replacement, so it shows the address as the caller
            // passed it.
            WarningString(message);
            for (char& c : url)
                if (c == '\\')
                    c = '/';
        }
        if (!IsHTTPURL(url))
        {
            if (StartsWithNoCase(url, "file://"))
                url = url.substr(7);
            core::string absolute = PathToAbsolute(core::string(url.c_str()));
            url = "file://" + std::string(absolute.c_str(), absolute.size());
        }
        ok = Open(core::string(url.c_str(), kMemVideo));
    }
    if (!ok)
    {
        // Close clears the status, so the failure is recorded after it.
        Close();
        m_Status = kStatusFailed;
    }
    return ok;
}

// True means only that loading has started. A source that fails to load shows up later, through
// the status and the error callback set in Prepare.
bool AVFoundationMediaLoader::Open(const core::string& urlText)
{
    if (m_AssetExists || IsTerminated())
        return false;
    std::string url(urlText.c_str(), urlText.size());
    WaitForKeyLoading(); // a finished probe of an earlier asset may not have been joined yet
    m_AssetExists = true;
    m_AssetURL = core::string(url.c_str(), kMemVideo);
    m_PlayerReady = m_PlayerItemReady = false;
    m_AssetTracksReady.store(false, std::memory_order_release);
    m_TrackWidth = m_TrackHeight = 0.0;
    m_Duration = m_FrameRate = 0.0;
    m_SourceHasAlpha = false;
    m_Initialized = true;
    ++m_KeyLoads;

    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    probe->http = IsHTTPURL(url);
    probe->url = url;
    probe->decoder.reset(new MediaDecoder());
    // Also the identity of this load: a completion whose probe is no longer m_Probe belongs to an
    // earlier asset and is dropped.
    m_Probe = probe;
    bool custom = m_DataProvider != nullptr;
    std::weak_ptr<AVFoundationMediaLoader> weak = weak_from_this();
    m_ProbeThread = std::thread([this, probe, custom, weak] {
        MediaDecoder::RequestHandler handler;
        // The handler uses the raw this pointer. That holds on the probe thread because Close,
        // which the destructor runs, joins the thread before any member goes away.
        if (custom)
            handler = [this](MediaLoadingRequest& request) { return ShouldWaitForLoadingOfRequestedResource(request); };
        std::string source = DemuxerSourceOfURL(probe->url);
        probe->loaded = probe->decoder->Open(source, handler);
        // Only a weak reference is held while the source opens, so a slow load does not keep an
        // abandoned loader alive.
        if (std::shared_ptr<AVFoundationMediaLoader> self = weak.lock())
            PostToMediaMainQueue([self = std::move(self), probe] {
                if (!self->IsTerminated() && self->m_Probe == probe)
                    self->Prepare(probe);
            });
    });
    return true;
}

void AVFoundationMediaLoader::WaitForKeyLoading()
{
    if (m_ProbeThread.joinable())
        m_ProbeThread.join();
}

void AVFoundationMediaLoader::Prepare(std::shared_ptr<Probe> probe)
{
    // The thread posts this call as its last step, so the join is short, and afterwards the
    // probe's fields belong to this thread alone.
    WaitForKeyLoading();
    // HTTP sources load "tracks" and "playable"; the rest also "duration". One probe answers them all.
    const int keyCount = probe->http ? 2 : 3;
    for (int k = 0; k < keyCount; ++k) // "tracks", "playable", "duration"
    {
        if (probe->loaded)
            continue;
        // One result stands for all keys, so a failed load ends at k == 0: it is either tried
        // again or reported. With kMaxTrackLoadRetries of N, the source is opened at most N + 1
        // times.
        if (k == 0 && ++m_FailedLoadTracksAttempts <= kMaxTrackLoadRetries)
        {
            core::string url = m_AssetURL;
            // Open refuses while an asset exists, so the flag has to drop before the retry.
            m_AssetExists = false;
            m_Probe.reset();
            if (Open(url))
                return;
        }
        m_Status = kStatusFailed;
        ReportError("Player failed to load \"%s\"", m_AssetURL.c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    MediaDecoder& decoder = *probe->decoder;
    if (!decoder.HasVideoTrack() && decoder.GetAudioTracks().empty())
        WarningString("Video may not be playable.");

    m_Decoder = std::move(probe->decoder);
    m_Probe.reset();
    m_PlayerExists = true;
    m_PlayerRate = 0.0f;
    m_AnchorItemTime = 0.0;
    m_AnchorClock = m_Clock();
    // Must be set before ReadTracks, which posts ConfigureOutput only for a ready item.
    m_PlayerItemReady = true;
    ReadTracks();
}

void AVFoundationMediaLoader::ReadTracks()
{
    // Without a video track the loader stops here: the tracks are never marked ready and the ready
    // callback does not run.
    if (!m_Decoder->HasVideoTrack())
    {
        ReportError("No video tracks found in %s", m_AssetURL.c_str());
        return;
    }
    const MediaTrackInfo& track = m_Decoder->GetVideoTrack();
    m_TrackWidth = track.width;
    m_TrackHeight = track.height;
    m_TimeScale = track.timeScale;
    m_Duration = track.durationSeconds;
    m_FrameRate = track.frameRate;
    m_SourceHasAlpha = track.hasAlpha;
    // Stored after the track fields with release order; getters that load the flag with acquire
    // and see true therefore see the finished values.
    m_AssetTracksReady.store(true, std::memory_order_release);
    m_CompositionRateMultiplier = 1;
    if (m_PlayerItemReady)
        PostIfAlive([](AVFoundationMediaLoader& loader) { loader.ConfigureOutput(); });
}

void AVFoundationMediaLoader::ConfigureOutput()
{
    if (m_OutputConfigured || !m_PlayerExists)
        return;
    m_OutputConfigured = true;
    ConfigureAudioOutput();
    // Set before the callback, which may itself call Play. A second Play below then finds the rate
    // already in place and changes nothing.
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    if (m_ShouldStartPlaying)
        Play();
}

// Runs work later on the main queue. The queued item keeps the loader alive until then, and a
// loader terminated in the meantime skips the work. During destruction the lock fails and nothing
// is posted.
void AVFoundationMediaLoader::PostIfAlive(std::function<void(AVFoundationMediaLoader&)> work)
{
    std::shared_ptr<AVFoundationMediaLoader> self = weak_from_this().lock();
    if (!self)
        return;
    PostToMediaMainQueue([self = std::move(self), work = std::move(work)] {
        if (!self->IsTerminated())
            work(*self);
    });
}

void AVFoundationMediaLoader::ReportError(const char* format, ...)
{
    if (m_ErrorCallback == nullptr)
        return;
    // Formatted at once, since the arguments do not outlive this call; text beyond 2047 characters
    // is cut off.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    core::string message(buffer, kMemVideo);
    if (IsMediaMainThread())
    {
        m_ErrorCallback(m_ErrorCallbackTarget, message);
        return;
    }
    PostIfAlive([message](AVFoundationMediaLoader& loader) {
        // Checked again on delivery, because Close may have cleared the callback since the message
        // was posted.
        if (loader.m_ErrorCallback != nullptr)
            loader.m_ErrorCallback(loader.m_ErrorCallbackTarget, message);
    });
}

// ---- player clock ----

double AVFoundationMediaLoader::ItemDuration() const
{
    // The multiplier is 0 after Close, and dividing by it must not happen. A 10 second clip at
    // multiplier 4 is an item of 2.5 seconds.
    int32_t multiplier = m_CompositionRateMultiplier > 0 ? m_CompositionRateMultiplier : 1;
    return m_Duration / multiplier;
}

double AVFoundationMediaLoader::ItemNow() const
{
    if (!m_PlayerExists)
        return 0.0;
    // Time is computed, not counted: the anchor plus the clock time since then, scaled by the
    // rate. An unknown duration of 0 leaves the upper end open.
    double t = m_AnchorItemTime + (m_Clock() - m_AnchorClock) * m_PlayerRate;
    double end = ItemDuration();
    return t < 0.0 ? 0.0 : (end > 0.0 && t > end ? end : t);
}

void AVFoundationMediaLoader::SetPlayerRate(float rate)
{
    // The position must be taken at the old rate before the anchor and rate change. Anchored at 2
    // s with rate 1, a pause 3 s later anchors at 5 s and stays there.
    m_AnchorItemTime = ItemNow();
    m_AnchorClock = m_Clock();
    m_PlayerRate = rate;
}

void AVFoundationMediaLoader::PlayerSeek(double itemSeconds)
{
    m_AnchorItemTime = itemSeconds;
    m_AnchorClock = m_Clock();
    // Lets the end be reported again after the new position plays out; the rate is left alone, so
    // a playing item goes on from there.
    m_ReachedEndReported = false;
}

// ---- control ----

void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        // A stored rate of 0 would start nothing, so Play falls back to normal speed.
        if (m_PlaybackRate == 0.0f)
            m_PlaybackRate = 1.0f;
        SetEffectivePlayerRate(m_PlaybackRate);
    }
    // Before the player is ready only this wish is kept, and ConfigureOutput acts on it.
    m_ShouldStartPlaying = true;
}

void AVFoundationMediaLoader::Pause()
{
    if (m_PlayerExists)
        SetPlayerRate(0.0f);
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        SetPlayerRate(0.0f);
        // Passing true with no callback clears the stored one, so an earlier seek still in the
        // queue no longer reports completion.
        SeekTo(MediaTime::Zero(), true, nullptr, nullptr, MediaTime::Zero(), MediaTime::Zero());
    }
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::SeekTo(MediaTime time)
{
    SeekTo(time, false, nullptr, nullptr, MediaTime::Zero(), MediaTime::Zero());
}

void AVFoundationMediaLoader::SeekTo(MediaTime time, bool doCallbacks, EventCallback completion, void* target,
                                     MediaTime toleranceBefore, MediaTime toleranceAfter)
{
    if (doCallbacks)
    {
        m_SeekCompletedCallback = completion;
        m_SeekCompletedCallbackTarget = completion != nullptr ? target : nullptr;
    }
    m_PendingSeekTime = time;
    int32_t multiplier = m_CompositionRateMultiplier > 0 ? m_CompositionRateMultiplier : 1;
    // Callers give media time but the clock runs in item time: 8 s at multiplier 4 seeks the item
    // to 2 s.
    PlayerSeek(time.Seconds() / multiplier);
    m_LastToleranceBefore = toleranceBefore;
    m_LastToleranceAfter = toleranceAfter;
    // The position changes at once, but completion is reported from the queue, after the caller
    // has returned. m_PendingSeekTime stays valid until then.
    PostIfAlive([doCallbacks](AVFoundationMediaLoader& loader) {
        loader.m_PendingSeekTime = MediaTime::Invalid();
        if (loader.m_ChangingCompositionRateMultiplier)
        {
            // The flag must drop before the rate is applied again, since SetEffectivePlayerRate
            // keeps the old multiplier while it is set.
            loader.m_ChangingCompositionRateMultiplier = false;
            loader.SetEffectivePlayerRate(loader.m_PlaybackRate);
        }
        if (doCallbacks && loader.m_SeekCompletedCallback != nullptr)
            loader.m_SeekCompletedCallback(loader.m_SeekCompletedCallbackTarget);
    });
}

bool AVFoundationMediaLoader::CanStep() const
{
    return m_PlayerExists && m_Decoder != nullptr && m_Decoder->HasVideoTrack();
}

void AVFoundationMediaLoader::StepForwards()
{
    if (!CanStep() || m_FrameRate <= 0.0)
        return;
    int32_t multiplier = m_CompositionRateMultiplier > 0 ? m_CompositionRateMultiplier : 1;
    // One frame lasts 1 / rate in media time and is shortened by the multiplier in item time: at
    // 25 frames a second, 0.04 s, or 0.02 s at multiplier 2.
    PlayerSeek(ItemNow() + 1.0 / (m_FrameRate * multiplier));
}

void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (IsReady() && m_ShouldStartPlaying)
        SetEffectivePlayerRate(rate);
}

// Plays fast rates by compressing the item and running the player at a lower rate. The multiplier
// m is kept while the rate stays above m / 2 and at most 2m, so small changes do not rebuild it: 4
// serves rates above 2 up to 8.
void AVFoundationMediaLoader::SetEffectivePlayerRate(float x)
{
    const int32_t m = m_CompositionRateMultiplier > 0 ? m_CompositionRateMultiplier : 1;
    const float a = std::fabs(x);
    int32_t n = m;
    if (!m_ChangingCompositionRateMultiplier && ((m >= 2 && a <= m / 2) || a > 2.0f * m))
    {
        // Rounds to the nearest power of two on the log scale; max turns rates below 1, and the
        // minus infinity of rate 0, into exponent 0. Rate 3 from multiplier 1: log2 is 1.58, plus
        // 0.5 floors to 2, so n is 4 and the player runs at 0.75.
        double exponent = std::floor(std::max(std::log2(static_cast<double>(a)), 0.0) + 0.5);
        n = static_cast<int32_t>(1) << static_cast<int32_t>(exponent);
    }
    const float r = x / n;
    if (n == m && m_PlayerRate == r)
        return;

    SetPlayerRate(0.0f);
    // Media time is taken with the old multiplier, before it changes below. A seek still in flight
    // keeps its own target instead.
    if (!m_PendingSeekTime.valid)
        m_PendingSeekTime = MediaTime::FromSeconds(ItemNow() * m, GetTimeScale());
    if (n != m_CompositionRateMultiplier)
    {
        m_CompositionRateMultiplier = n;
        m_ChangingCompositionRateMultiplier = true;
    }
    // Half a second scaled by the player's rate: rate 8 at multiplier 8 gives 0.5 s. The tolerance
    // lies only on the side playback is heading to, or on both sides at rate 0.
    const double t = a * 0.5 / n;
    MediaTime tolerance = MediaTime::FromSeconds(t, GetTimeScale());
    SeekTo(m_PendingSeekTime, false, nullptr, nullptr, x > 0 ? MediaTime::Zero() : tolerance,
           x < 0 ? MediaTime::Zero() : tolerance);
    SetPlayerRate(r);
}

void AVFoundationMediaLoader::SetLoop(bool loop)
{
    if (IsReady())
        m_Looping = loop;
}

void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(EventCallback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(EventCallback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

void AVFoundationMediaLoader::PlayerReachedEnd()
{
    // While the multiplier changes, the item is being repositioned, so its end does not count as
    // the end of the clip.
    if (m_ChangingCompositionRateMultiplier)
        return;
    // The seek leaves the rate alone, so a looping clip plays on from the start; the end callback
    // is posted in both cases.
    if (m_Looping)
        SeekTo(MediaTime::Zero());
    PostIfAlive([](AVFoundationMediaLoader& loader) {
        if (loader.m_ReachedEndCallback != nullptr)
            loader.m_ReachedEndCallback(loader.m_ReachedEndCallbackTarget);
    });
}

void AVFoundationMediaLoader::HandleStallNotification()
{
    MediaTime now = GetCurrentTime();
    char message[256];
    std::snprintf(message, sizeof(message),
                  "Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time playback of clip.",
                  now.Seconds());
    WarningString(message);
    SeekTo(now);
}

// ---- queries ----

bool AVFoundationMediaLoader::IsPlaying() const
{
    return IsReady() && m_PlayerRate != 0.0f && m_ShouldStartPlaying;
}

double AVFoundationMediaLoader::GetFrameRate() const
{
    return m_AssetTracksReady.load(std::memory_order_acquire) ? m_FrameRate : 0.0;
}

double AVFoundationMediaLoader::GetDuration() const
{
    return m_AssetTracksReady.load(std::memory_order_acquire) ? m_Duration : 0.0;
}

int32_t AVFoundationMediaLoader::GetTimeScale() const
{
    // Times made before the tracks are known use nanosecond ticks, as there is no track scale yet.
    return m_AssetTracksReady.load(std::memory_order_acquire) ? m_TimeScale : kTimeScaleBeforeTracks;
}

uint32_t AVFoundationMediaLoader::GetWidth() const
{
    uint32_t width = static_cast<uint32_t>(m_TrackWidth);
    // With split alpha only half of the track's width is picture: a 1920 wide track reports 960.
    return m_HasSplitAlpha ? width >> 1 : width;
}

uint32_t AVFoundationMediaLoader::GetHeight() const
{
    return static_cast<uint32_t>(m_TrackHeight);
}

int AVFoundationMediaLoader::GetPixelFormat() const
{
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady.load(std::memory_order_acquire) && m_SourceHasAlpha ? 1 : 0;
}

MediaTime AVFoundationMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return MediaTime::Zero();
    // The pending target stands in until the seek completes. It is valid whenever this flag is
    // set, as both are set together and cleared together.
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    return MediaTime::FromSeconds(ItemNow() * m_CompositionRateMultiplier, GetTimeScale());
}

// time goes in as media time and comes back as item time, and must not be null; the decoder is
// asked with the original media seconds.
MediaPixelBuffer* AVFoundationMediaLoader::CopyPixelBufferForItemTime(MediaTime* time)
{
    const int32_t multiplier = m_CompositionRateMultiplier > 0 ? m_CompositionRateMultiplier : 1;
    const double mediaSeconds = time->Seconds();
    *time = MediaTime::FromSeconds(mediaSeconds / multiplier, time->timescale > 0 ? time->timescale : 1);
    if (!m_PlayerExists || m_Decoder == nullptr)
        return nullptr;
    // The end is noticed here, when a frame is requested, and only in forward play.
    if (m_PlayerRate > 0.0f && !m_ReachedEndReported && ItemNow() >= ItemDuration())
    {
        // Set before the call: a looping clip seeks inside it and clears the flag again, so
        // setting it afterwards would hide the next end.
        m_ReachedEndReported = true;
        PlayerReachedEnd();
    }
    return m_Decoder->CopyFrameAt(mediaSeconds);
}

bool AVFoundationMediaLoader::SchemeSupported(const char* scheme)
{
    return scheme != nullptr && std::string(scheme) == kVideoDataScheme;
}

bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(MediaLoadingRequest& request)
{
    // Held for the whole answer, so Close cannot destroy the provider while a request is reading
    // from it.
    std::lock_guard<std::mutex> lock(m_ProviderLock);
    if (m_DataProvider == nullptr)
        return false;
    return AnswerVideoDataRequest(*m_DataProvider, m_AssetTracksReady, request);
}


// Returns the loader to its unopened state and can run again on a closed loader. It also drops the
// callbacks, so they have to be set again before another open.
void AVFoundationMediaLoader::Close()
{
    // Aborting first lets a blocked open return; otherwise the join below could wait as long as
    // the source does.
    if (m_Probe != nullptr && m_Probe->decoder != nullptr)
        m_Probe->decoder->Abort();
    WaitForKeyLoading();
    m_Probe.reset();
    if (m_PlayerExists)
        SetPlayerRate(0.0f);
    ReleaseAudioTaps();
    m_Decoder.reset();
    m_AssetExists = false;
    m_PlayerExists = false;
    m_OutputConfigured = false;
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = MediaTime::Invalid();
    m_ChangingCompositionRateMultiplier = false;
    m_PlayerRate = 0.0f;
    {
        // Taken only after the join: the probe thread may need this lock to answer a request, and
        // holding it while joining would deadlock.
        std::lock_guard<std::mutex> lock(m_ProviderLock);
        if (m_DataProvider != nullptr)
        {
            m_DataProvider->~VideoDataFileProvider();
            ENGINE_FREE(kMemVideo, m_DataProvider);
            m_DataProvider = nullptr;
        }
    }
    m_TrackWidth = m_TrackHeight = 0.0;
    m_Duration = 0.0;
    m_SourceHasAlpha = false;
    m_PlayerReady = m_PlayerItemReady = false;
    m_AssetTracksReady.store(false, std::memory_order_release);
    m_FailedLoadTracksAttempts = 0;
    m_ShouldStartPlaying = false;
    m_Status = 0;
    m_Looping = false;
    m_ErrorCallback = nullptr;
    m_ReadyCallback = m_ReachedEndCallback = m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget =
        nullptr;
    m_Initialized = false;
}
