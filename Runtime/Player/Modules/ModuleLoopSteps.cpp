// Module loop steps: one slot, one owner.
#include "Runtime/Player/Modules/ModuleLoopSteps.h"

#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/EngineModule.h"

// Claims one entry of the shared step table for a module. The range check comes first because the
// slot then indexes the table, and the entry is written through the registrar, which gives it back
// when the modules are removed.
bool InstallLoopStep(ModuleRegistrar& registrar, int32_t slot, PlayerLoopFunction step)
{
    char message[160];
    if (slot < 0 || slot >= kPlayerLoopStepSlotCount)
    {
        std::snprintf(message, sizeof(message), "The module of %s asked for loop step slot %d, which does not exist.",
                      registrar.CurrentLibrary(), static_cast<int>(slot));
        ErrorString(message);
        return false;
    }
    PlayerLoopFunction& entry = GetPlayerLoopCallbacks().steps[slot];
    // Installing the step that already holds the slot passes, so a repeated call succeeds.
    if (entry != nullptr && entry != step)
    {
        std::snprintf(message, sizeof(message),
                      "The module of %s asked for loop step slot %d, which another step holds.",
                      registrar.CurrentLibrary(), static_cast<int>(slot));
        ErrorString(message);
        return false;
    }
    registrar.Set(entry, step);
    return true;
}
