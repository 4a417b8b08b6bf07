// The loading side of the procedural processor seam (see ProceduralLoading.h).
#include "Runtime/Player/Loading/ProceduralLoading.h"

namespace
{
// Keeps one set of callbacks to a procedural processor and forwards loading's calls to it; a null
// callback means nothing to do, or not busy.
ProceduralLoadingHooks s_Hooks;
}

void SetProceduralLoadingHooks(const ProceduralLoadingHooks& hooks)
{
    s_Hooks = hooks;
}

void ResetProceduralLoadingHooks()
{
    s_Hooks = ProceduralLoadingHooks();
}

void ProceduralLoadingCountLoad()
{
    if (s_Hooks.addLoad != nullptr)
        s_Hooks.addLoad();
}

bool ProceduralLoadingIsBusy()
{
    return s_Hooks.isBusy != nullptr && s_Hooks.isBusy();
}

void ProceduralLoadingUpdateIfBusy(bool blocking)
{
    // An update hook alone is not called: without an isBusy hook the processor counts as idle.
    if (s_Hooks.update != nullptr && ProceduralLoadingIsBusy())
        s_Hooks.update(blocking);
}

bool ProceduralLoadingDone(bool ownTestPassed)
{
    return ownTestPassed && !ProceduralLoadingIsBusy();
}

void ProceduralLoadingWaitForAll()
{
    if (s_Hooks.waitForAll != nullptr)
        s_Hooks.waitForAll();
}
