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

// The frame-step slot it takes: one that nothing in the player fills, early in the frame.
constexpr int32_t kSampleModuleStepSlot = kPlayerLoopStepUnused3;

// Its registration (the build lists it among the test modules).
void RegisterSampleModule(ModuleRegistrar& registrar);
