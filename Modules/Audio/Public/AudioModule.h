#pragma once
// The audio module: the engine's IAudio (published while the modules are initialised) and its three
// player-loop steps: the fixed update, the frame's audio update and the media-player frame.
#include <cstdint>

#include "Runtime/Core/Modules/IAudio.h"

class ModuleRegistrar;

class AudioModule final : public IAudio
{
public:
    void SetListenerPause(bool pause) override;
    void SetApplicationPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    uint64_t GetDSPClock() override;
    uint32_t GetOutputSampleRate() override;
    uint32_t GetDSPBufferSize() override;
    // No component of this system registers a media player: the notifications have nobody to tell.
    void NotifyMediaPlayersQuit() override {}
    void NotifyMediaPlayersFrame() override {}
    void NotifyMediaPlayersSceneLoad() override {}
    void NotifyMediaPlayersPause() override {}
    void NotifyMediaPlayersResume() override {}
    AudioClip* CreateClipFromStream(void* stream, const char* url, bool streamed, int32_t audioType) override;
    bool IsStreamableURL(const char* url) override;
    FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateScriptFilter(MonoBehaviour* behaviour) override;
    void DestroyScriptFilter(AudioCustomFilter* filter) override;
    FMOD::DSP* GetFilterDSP(AudioCustomFilter* filter) override;
    void SetDSPBypass(FMOD::DSP* dsp, bool bypass) override;
    void ReapplySettings(int32_t mode) override;
    bool SelectOutputDriverByGUID(const FMOD_GUID* guid) override;
    void SetRequestedDeviceGUID(const FMOD_GUID* guid) override;
    int32_t GetNumOutputDrivers() override;
    bool IsAudioDisabled() override;
};

// The kit's sound type for a URL's file extension (lower case), or 0 when none is known.
int32_t GetAudioTypeFromURL(const char* url);

void RegisterAudioModule(ModuleRegistrar& registrar);
// Made when the modules start, freed when they stop.
void InitializeAudioModuleInterface();
void CleanupAudioModuleInterface();

void PlayerLoopAudioFixedUpdate();
void PlayerLoopAudioUpdate();
void PlayerLoopAudioMediaFrame();
