#pragma once
// The build's compiled-in switches and the feature switches that gate event listeners. Every
// compiled-in switch is off in this build, so the branches they guard never run.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct StaticFlags
{
    static KestromClass* ManagedClass();
    static bool IsOn(int32_t) { return false; }
};

// Named switches, all off: a listener that requires one never runs, an excluded one never blocks.
struct FeatureSwitches
{
    static const char* const kPredefinedSwitch;

    static KestromClass* ManagedClass();
    static void Init();
    // Required: the switch must be on (empty: the default decides); excluded: must be off or unknown.
    static bool Allows(bool defaultWhenNoRequirement, KestromString* required, KestromString* excluded);
    // Tests only: back to the class initialiser's empty, uninitialised table.
    static void ResetForTests();

private:
    static ManagedStringDictionary<bool>*& Switches();
    static bool& Initialised();
};
