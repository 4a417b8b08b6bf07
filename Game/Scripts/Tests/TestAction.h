#pragma once
// Tests: an action asset that counts its stops and executions.
#include "Game/Scripts/Actions/ActionAsset.h"

struct TestAction : ActionAsset
{
    int32_t stops;
    int32_t executions;

    static KestromClass* ManagedClass();
    static TestAction* New();

    void Prepare(EventArgs*, KestromObject*) {}
    void Execute(EventArgs*, KestromObject*) { ++executions; }
    bool IsInstant() { return true; }
    bool IsRepeatable() { return false; }
    void Stop() { ++stops; }
};
