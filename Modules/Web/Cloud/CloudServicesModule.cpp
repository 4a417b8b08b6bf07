// The cloud services module's registration: the per-frame step of the service sessions.
#include "Modules/Web/Cloud/CloudServicesModule.h"

#include "Modules/Web/Cloud/CloudWebServicesManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

void PlayerLoopCloudServicesUpdate()
{
    if (OrvixEngine::CloudWebService::CloudWebServicesManager* manager =
            OrvixEngine::CloudWebService::GetCloudWebServicesManager())
        manager->Update();
}

void RegisterCloudServicesModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepCloudServicesUpdate, &PlayerLoopCloudServicesUpdate);
}
