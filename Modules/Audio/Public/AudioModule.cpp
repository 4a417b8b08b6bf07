// The audio module's registration.
#include "Modules/Audio/Public/AudioModule.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

void PlayerLoopAudioUpdate()
{
    if (AudioManager* manager = GetAudioManager())
    {
        manager->Update();
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
}

void RegisterAudioModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepAudioUpdate, &PlayerLoopAudioUpdate);
}
