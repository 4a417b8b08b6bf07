#pragma once
// What loading asks of the procedural-material processor: loads count themselves to it, a busy
// processor is stepped with the integration and holds object loads open until it is idle, and
// synchronous resource loads wait for it. The player makes no processor, so until a layer above
// installs the hooks (only tests do) every answer is "no processor": not busy, nothing to step.
struct ProceduralLoadingHooks
{
    void (*addLoad)() = nullptr;
    bool (*isBusy)() = nullptr;
    void (*update)(bool blocking) = nullptr;
    void (*waitForAll)() = nullptr;
};

// Only tests call this: the player never creates a procedural processor.
void SetProceduralLoadingHooks(const ProceduralLoadingHooks& hooks);
void ResetProceduralLoadingHooks();

// A load operation integrates its objects.
void ProceduralLoadingCountLoad();
bool ProceduralLoadingIsBusy();
// The integration's step: steps the processor only while it is busy.
void ProceduralLoadingUpdateIfBusy(bool blocking);
// An object load operation is done when its own test passes and the processor is idle.
bool ProceduralLoadingDone(bool ownTestPassed);
// After a synchronous resource load.
void ProceduralLoadingWaitForAll();
