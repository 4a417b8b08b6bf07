#pragma once
// What the engine asks of the audio module: the frame's steps, the pause requests, the DSP clock the
// playable graph reads, media-player notifications, script audio filters for script behaviours, and
// the output device. Callers call the operations by position, so their order is part of the
// interface. The audio module publishes it through SetIAudio (ModuleSlot<IAudio>) while it is
// initialised; null means the module is absent. It lives with the core so that script behaviours,
// below the player, can reach their filters.
#include <cstdint>

class AudioClip;
class AudioCustomFilter;
class MonoBehaviour;
struct FMOD_GUID;
namespace FMOD
{
class DSP;
}

class IAudio
{
public:
    IAudio() = default;
    IAudio(const IAudio&) = delete;
    IAudio& operator=(const IAudio&) = delete;

    virtual void SetListenerPause(bool pause) = 0;
    virtual void SetApplicationPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual uint64_t GetDSPClock() = 0;
    virtual uint32_t GetOutputSampleRate() = 0;
    virtual uint32_t GetDSPBufferSize() = 0;
    virtual void NotifyMediaPlayersQuit() = 0;
    virtual void NotifyMediaPlayersFrame() = 0;
    virtual void NotifyMediaPlayersSceneLoad() = 0;
    virtual void NotifyMediaPlayersPause() = 0;
    virtual void NotifyMediaPlayersResume() = 0;
    // A clip playing from a download stream (`stream`: the download's data), or null.
    virtual AudioClip* CreateClipFromStream(void* stream, const char* url, bool streamed, int32_t audioType) = 0;
    virtual bool IsStreamableURL(const char* url) = 0;
    virtual FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateScriptFilter(MonoBehaviour* behaviour) = 0;
    virtual void DestroyScriptFilter(AudioCustomFilter* filter) = 0;
    virtual FMOD::DSP* GetFilterDSP(AudioCustomFilter* filter) = 0;
    virtual void SetDSPBypass(FMOD::DSP* dsp, bool bypass) = 0;
    virtual void ReapplySettings(int32_t mode) = 0;
    virtual bool SelectOutputDriverByGUID(const FMOD_GUID* guid) = 0;
    virtual void SetRequestedDeviceGUID(const FMOD_GUID* guid) = 0;
    virtual int32_t GetNumOutputDrivers() = 0;
    virtual bool IsAudioDisabled() = 0;

protected:
    ~IAudio() = default;
};
