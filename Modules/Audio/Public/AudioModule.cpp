// The audio module's registration and its IAudio.
#include "Modules/Audio/Public/AudioModule.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

static AudioModule* s_Module = nullptr;

void PlayerLoopAudioUpdate()
{
    if (AudioManager* manager = GetAudioManager())
        manager->Update();
}

void AudioModule::SetPause(bool paused)
{
    (void)paused;
}

void AudioModule::StopAllSources() {}

uint64_t AudioModule::GetDSPClock()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetDSPClock() : 0;
}

uint32_t AudioModule::GetOutputSampleRate()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? uint32_t(manager->GetOutputSampleRate()) : 0;
}

uint32_t AudioModule::GetDSPBufferSize()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetDSPBufferSize() : 0;
}

void CreateAudioModuleInterface()
{
    if (s_Module != nullptr)
        return;
    s_Module = EngineNew<AudioModule>(kMemAudio);
    SetIAudio(s_Module);
}

void DestroyAudioModuleInterface()
{
    if (s_Module == nullptr)
        return;
    if (GetIAudio() == s_Module)
        SetIAudio(nullptr);
    EngineDelete(s_Module, kMemAudio);
    s_Module = nullptr;
}

void RegisterAudioModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepAudioUpdate, &PlayerLoopAudioUpdate);
    registrar.AddStartupStep(&CreateAudioModuleInterface);
    registrar.AddShutdownStep(&DestroyAudioModuleInterface);
}
