/*
 * Overrides each pure virtual of IAudio with an empty body or a fixed answer, so a class derived
 * from it can be instantiated with just the overrides its test needs. It holds no state, and no
 * call affects a later one. IAudio's destructor is protected and not virtual, so a test owns and
 * destroys the object through its concrete type.
 */
#pragma once
// An audio module for tests that does nothing and answers 0, false or null everywhere; a test
// overrides only the operations it watches.
#include "Runtime/Core/Modules/IAudio.h"

class QuietAudio : public IAudio
{
public:
    void SetListenerPause(bool) override {}
    void SetApplicationPause(bool) override {}
    void FixedUpdate() override {}
    void Update() override {}
    uint64_t GetDSPClock() override { return 0; }
    uint32_t GetOutputSampleRate() override { return 0; }
    uint32_t GetDSPBufferSize() override { return 0; }
    void NotifyMediaPlayersQuit() override {}
    void NotifyMediaPlayersFrame() override {}
    void NotifyMediaPlayersSceneLoad() override {}
    void NotifyMediaPlayersPause() override {}
    void NotifyMediaPlayersResume() override {}
    AudioClip* CreateClipFromStream(void*, const char*, bool, int32_t) override { return nullptr; }
    bool IsStreamableURL(const char*) override { return false; }
    FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateScriptFilter(MonoBehaviour*) override { return nullptr; }
    void DestroyScriptFilter(AudioCustomFilter*) override {}
    FMOD::DSP* GetFilterDSP(AudioCustomFilter*) override { return nullptr; }
    void SetDSPBypass(FMOD::DSP*, bool) override {}
    void ReapplySettings(int32_t) override {}
    bool SelectOutputDriverByGUID(const FMOD_GUID*) override { return false; }
    void SetRequestedDeviceGUID(const FMOD_GUID*) override {}
    int32_t GetNumOutputDrivers() override { return 0; }
    // True, unlike the other bool answers: it agrees with zero output drivers and a zero sample
    // rate.
    bool IsAudioDisabled() override { return true; }
};
