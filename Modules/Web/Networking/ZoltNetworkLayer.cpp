/*
 * Keeps one manager pointer in a function-local static and hands it out by reference, so the
 * clean-up can empty the slot for all callers. The suspend hook only logs, and only for an active
 * manager.
 */
#include "Modules/Web/Networking/ZoltNetworkLayer.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

ZoltNetworkLayerManager*& GetZoltNetworkLayerSlot()
{
    static ZoltNetworkLayerManager* s_Manager = nullptr;
    return s_Manager;
}

void CleanupZoltNetworkLayer(void*)
{
    ZoltNetworkLayerManager*& slot = GetZoltNetworkLayerSlot();
    if (slot == nullptr)
        return;
    EngineDelete(slot, kMemZolt);
    slot = nullptr;
}

void ZoltNetworkLayerApplicationSuspended(bool suspending)
{
    const ZoltNetworkLayerManager* manager = GetZoltNetworkLayerSlot();
    if (suspending && manager != nullptr && manager->IsActive())
        LogMessage("Network layer will still work after application suspends", 0, "", __LINE__, kLogModeLog, 0);
}

// Registered during static initialisation, with no initialise hook, just the clean-up.
static RegisterRuntimeInitializeAndCleanup s_ZoltNetworkLayerHooks(nullptr, &CleanupZoltNetworkLayer, 0);
