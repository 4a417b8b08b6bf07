#pragma once
// The audio module: its registration (the audio update loop step and the module interface), and
// AudioModule, the IAudio through which the rest of the engine reaches the audio manager.
#include <cstdint>

#include "Runtime/Player/Modules/IAudio.h"

class ModuleRegistrar;

void RegisterAudioModule(ModuleRegistrar& registrar);
// The per-frame step: the audio manager's update when one is loaded.
void PlayerLoopAudioUpdate();

// Operations that need the audio manager answer 0 (or do nothing) while none is loaded.
class AudioModule : public IAudio
{
public:
    // Nothing to pause or stop yet: no source plays through the manager so far.
    void SetPause(bool paused) override;
    void StopAllSources() override;
    uint64_t GetDSPClock() override;
    uint32_t GetOutputSampleRate() override;
    uint32_t GetDSPBufferSize() override;
};

// Makes the module and publishes it through SetIAudio; the destruction clears the slot.
void CreateAudioModuleInterface();
void DestroyAudioModuleInterface();
