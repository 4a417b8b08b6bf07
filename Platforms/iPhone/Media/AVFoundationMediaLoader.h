#pragma once
// One clip for the engine's video playback: opens a file range (through the custom scheme), a path or
// an HTTP(S) URL, probes it on a background job, and once ready hands out BGRA frames, plays, pauses,
// seeks and changes rate over a player clock. Fast rates compress the clip in time by a power of two.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platforms/iPhone/Media/MediaAudioTap.h"
#include "Platforms/iPhone/Media/MediaTime.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class MediaDecoder;
class MediaLoadingRequest;
class VideoDataFileProvider;
struct MediaPixelBuffer;
struct PlayerPriv;

// Volume and mute (0 or 1) of an audio track that plays directly.
struct DirectAudioInfo
{
    float volume = 1.0f;
    float mute = 0.0f;
};

class AVFoundationMediaLoader : public std::enable_shared_from_this<AVFoundationMediaLoader>
{
public:
    typedef void (*ErrorCallback)(void* target, const core::string& message);
    typedef void (*EventCallback)(void* target);
    // Seconds of a monotonic clock; the player's time advances with it at the player's rate.
    typedef std::function<double()> Clock;

    enum
    {
        kStatusFailed = 2,
        kMaxTrackLoadRetries = 4
    };

    // Work posted to the main queue keeps the loader alive, so loaders are shared.
    static std::shared_ptr<AVFoundationMediaLoader> Create(PlayerPriv* playerPriv, bool hasSplitAlpha);
    ~AVFoundationMediaLoader();

    bool OpenWithFile(const core::string& path, uint64_t offset, uint64_t size);
    bool OpenWithURL(const core::string& url);
    bool Open(const core::string& url);
    void Close();

    void Play();
    void Pause();
    void Stop();
    void SeekTo(MediaTime time);
    void SeekTo(MediaTime time, bool doCallbacks, EventCallback completion, void* target, MediaTime toleranceBefore,
                MediaTime toleranceAfter);
    bool CanStep() const;
    void StepForwards();
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const { return m_PlaybackRate; }
    void SetEffectivePlayerRate(float rate);
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Looping; }
    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(EventCallback callback, void* target);
    void SetReachedEndCallback(EventCallback callback, void* target);
    void SetStatus(int32_t status) { m_Status = status; }
    int32_t GetStatus() const { return m_Status; }

    bool IsReady() const { return m_PlayerExists && m_PlayerReady; }
    bool IsPlaying() const;
    bool IsTerminated() const { return m_PlayerPriv.load(std::memory_order_acquire) == nullptr; }
    double GetFrameRate() const;
    double GetDuration() const;
    int32_t GetTimeScale() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    MediaTime GetCurrentTime() const;
    // Divides *time by the multiplier in place; a new frame reference for that item time, else null.
    MediaPixelBuffer* CopyPixelBufferForItemTime(MediaTime* time);
    static bool SchemeSupported(const char* scheme);
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Playback could not keep up: logged, and resumed by seeking to where it stands.
    void HandleStallNotification();

    // The custom scheme's resource loader: never reads through a provider Close is destroying.
    bool ShouldWaitForLoadingOfRequestedResource(MediaLoadingRequest& request);

    // Audio output: taps for tracks the engine takes, the mix for tracks that play directly.
    bool ConfigureAudioOutput();
    // Terminates the loader and stops every tap of the current mix; when it returns no tap is in, or
    // can start, a call into the engine's playback object.
    void StopOutput();
    uint16_t GetNumAudioTracks() const { return static_cast<uint16_t>(m_AudioTaps.size()); }
    core::string GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetNumAudioChannels(uint16_t track) const;
    void SetDirectAudioVolume(float volume, uint16_t track);
    float GetDirectAudioVolume(uint16_t track) const;
    void SetDirectAudioMute(bool mute, uint16_t track);
    bool GetDirectAudioMute(uint16_t track) const;
    // The mix installed on the item (empty when none), and how often one was installed.
    const std::vector<MediaAudioMixInputParameters>& GetAudioMix() const { return m_AudioMix; }
    int GetAudioMixInstallCount() const { return m_AudioMixInstalls; }
    const dynamic_array<DirectAudioInfo>& GetDirectAudioInfos() const { return m_DirectAudioInfos; }
    MediaAudioTap* GetAudioTap(uint16_t track) const { return track < m_AudioTaps.size() ? m_AudioTaps[track] : nullptr; }
    bool IsAudioTrackEnabledOnItem(uint16_t track) const
    {
        return track < m_AudioTrackEnabledOnItem.size() && m_AudioTrackEnabledOnItem[track];
    }
    // Decodes the item's frames up to `mediaSeconds` so its audio reaches the taps without a picture.
    void PumpAudioTo(double mediaSeconds);

    // Tests and engine: the clock of the player (default: steady clock), joining the probe job.
    void SetClock(Clock clock) { m_Clock = std::move(clock); }
    void WaitForKeyLoading();
    // What the last applied rate did to the player, for the engine's diagnostics and tests.
    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    float GetPlayerRate() const { return m_PlayerRate; }
    MediaTime GetLastSeekToleranceBefore() const { return m_LastToleranceBefore; }
    MediaTime GetLastSeekToleranceAfter() const { return m_LastToleranceAfter; }
    bool IsChangingCompositionRateMultiplier() const { return m_ChangingCompositionRateMultiplier; }
    int GetKeyLoadCount() const { return m_KeyLoads; }
    const core::string& GetAssetURL() const { return m_AssetURL; }

private:
    AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha);
    struct Probe;
    void Prepare(std::shared_ptr<Probe> probe);
    void ReadTracks();
    void ConfigureOutput();
    void PlayerReachedEnd();
    // The player (item time = media time / multiplier).
    double ItemNow() const;
    double ItemDuration() const;
    void PlayerSeek(double itemSeconds);
    void SetPlayerRate(float rate);
    void PostIfAlive(std::function<void(AVFoundationMediaLoader&)> work);
    void InstallDirectMix(uint16_t track, float volume);
    void ReleaseAudioTaps();

    // Asset, item, player.
    std::shared_ptr<Probe> m_Probe;
    std::thread m_ProbeThread;
    std::unique_ptr<MediaDecoder> m_Decoder;
    core::string m_AssetURL;
    bool m_AssetExists = false;
    bool m_PlayerExists = false;
    int32_t m_CompositionRateMultiplier = 0;
    MediaTime m_PendingSeekTime;
    bool m_ChangingCompositionRateMultiplier = false;
    bool m_OutputConfigured = false;
    std::mutex m_ProviderLock; // held by a request in progress and by Close around the provider
    VideoDataFileProvider* m_DataProvider = nullptr;

    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    std::atomic<bool> m_AssetTracksReady{false};
    int32_t m_FailedLoadTracksAttempts = 0;
    bool m_ShouldStartPlaying = false;
    double m_TrackWidth = 0.0, m_TrackHeight = 0.0;
    int32_t m_TimeScale = 0;
    double m_Duration = 0.0;
    float m_PlaybackRate = 0.0f;
    double m_FrameRate = 0.0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha;
    int32_t m_Status = 0;
    ErrorCallback m_ErrorCallback = nullptr;
    EventCallback m_ReadyCallback = nullptr, m_ReachedEndCallback = nullptr, m_SeekCompletedCallback = nullptr;
    void *m_ErrorCallbackTarget = nullptr, *m_ReadyCallbackTarget = nullptr, *m_ReachedEndCallbackTarget = nullptr,
         *m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    std::atomic<PlayerPriv*> m_PlayerPriv;

    dynamic_array<MediaAudioTap*> m_AudioTaps;
    dynamic_array<DirectAudioInfo> m_DirectAudioInfos;
    std::vector<MediaAudioMixInputParameters> m_AudioMix;
    int m_AudioMixInstalls = 0;
    std::vector<bool> m_AudioTrackEnabledOnItem;

    // Player clock state.
    Clock m_Clock;
    float m_PlayerRate = 0.0f;
    double m_AnchorItemTime = 0.0;
    double m_AnchorClock = 0.0;
    bool m_ReachedEndReported = false;
    MediaTime m_LastToleranceBefore, m_LastToleranceAfter;
    int m_KeyLoads = 0;
};
