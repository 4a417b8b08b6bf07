// The sample module's registration: everything it plugs in goes through its registrar, so nothing
// outside this folder names it.
#include "Classes/Tests/SampleModule/SampleModule.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"

SampleModuleCounts& GetSampleModuleCounts()
{
    static SampleModuleCounts s_Counts;
    return s_Counts;
}

void RegisterSampleModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kSampleModuleStepSlot, [] { ++GetSampleModuleCounts().loopSteps; });
    registrar.AddStartupStep([] { ++GetSampleModuleCounts().startupSteps; });
    // The time-update step asks for it at the start of every frame.
    registrar.Set(GetPlayerFrameServices().updateCamerasForFrame, [] { ++GetSampleModuleCounts().hookCalls; });
}
