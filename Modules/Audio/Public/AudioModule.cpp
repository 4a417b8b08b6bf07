// The audio module's registration.
#include "Modules/Audio/Public/AudioModule.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

void PlayerLoopAudioUpdate()
{
    if (AudioManager* manager = GetAudioManager())
        manager->Update();
}

void RegisterAudioModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepAudioUpdate, &PlayerLoopAudioUpdate);
}
