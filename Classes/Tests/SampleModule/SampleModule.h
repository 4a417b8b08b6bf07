#pragma once
// A sample module: one loop step, one start-up step and one frame hook, each counting its calls.
#include <cstdint>

#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

class ModuleRegistrar;

struct SampleModuleCounts
{
    int32_t startupSteps = 0;
    int32_t loopSteps = 0;
    int32_t hookCalls = 0;
};
SampleModuleCounts& GetSampleModuleCounts();

// The frame-step slot it takes: one the player runtime leaves empty, early in the frame (the
// connect service's, which this system does not run).
constexpr int32_t kSampleModuleStepSlot = kPlayerLoopStepConnectUpdate;

// Its registration (the build lists it among the test modules).
void RegisterSampleModule(ModuleRegistrar& registrar);
