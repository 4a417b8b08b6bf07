// Loading the global managers and their assets at start-up.
#include "Runtime/Objects/Managers/GameManagerLoading.h"

#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Fills the global slots of the manager table at start-up, then loads the preload data and the
// rest of the assets file. Both loads ask the installed loader for an instance ID and resolve it
// to an object. The early load stops at the first slot that fails, while the later one takes the
// slots chosen by a mask and reports only preload data or file failures. The type table must be
// initialised beforehand: a slot without a type fails the early load and is skipped by the later
// one.
const int32_t kEarlyGlobalManagerSlots[kEarlyGlobalManagerCount] = {
    kPlayerSettingsSlot,   kInputManagerSlot,    kBuildSettingsSlot,
    kGraphicsSettingsSlot, kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot,
};

// Not owned: replacing the loader deletes nothing, so whoever installs one keeps it alive while it
// is set.
static GameManagerFileLoader* s_Loader = nullptr;

GameManagerFileLoader* GetGameManagerFileLoader()
{
    return s_Loader;
}

GameManagerFileLoader* SetGameManagerFileLoader(GameManagerFileLoader* loader)
{
    GameManagerFileLoader* previous = s_Loader;
    s_Loader = loader;
    return previous;
}

// Dereferencing the ID loads the object through the persistent manager.
static Object* LoadObjectAtLocalID(const char* path, int64_t localID)
{
    // Callers see a missing loader as an object that did not load, and report it with their usual
    // texts.
    if (s_Loader == nullptr)
        return nullptr;
    return PPtrResolveInstanceID(s_Loader->GetInstanceIDFromPathAndLocalID(path, localID));
}

static core::string FormatManagerLoadFailure(int32_t slot)
{
    return FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with "
                        "mismatching\r\neditor and platform support versions.",
                        GetManagerSlotClassName(slot), slot);
}

core::string LoadGlobalGameManagers(const char* globalManagersPath)
{
    for (int32_t i = 0; i < kEarlyGlobalManagerCount; ++i)
    {
        const int32_t slot = kEarlyGlobalManagerSlots[i];
        Object* manager = LoadObjectAtLocalID(globalManagersPath, slot + 1);
        // Stored before the checks, so a failed load also overwrites the slot with null.
        SetManagerInTable(slot, manager);
        if (manager == nullptr)
            return FormatManagerLoadFailure(slot);
        // A wrong class stays in its slot; the caller stops the player anyway.
        const ObjectTypeInfo* type = GetManagerTypeFromTable(slot);
        if (type == nullptr || !manager->IsDerivedFrom(type))
            return FormatManagerLoadFailure(slot);
    }
    return core::string();
}

core::string LoadGameManagerAssets(const char* globalManagersPath, const char* assetsPath, uint32_t slotMask)
{
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        // Bit n selects slot n: a mask of 0x5 picks slots 0 and 2, whose local IDs are 1 and 3.
        if ((slotMask & (1u << slot)) == 0 || GetManagerTypeFromTable(slot) == nullptr)
            continue;
        // A null result just leaves the slot empty; it is not reported.
        SetManagerInTable(slot, LoadObjectAtLocalID(globalManagersPath, slot + 1));
    }

    Object* preloadData = LoadObjectAtLocalID(assetsPath, 1);
    const ObjectTypeInfo* preloadDataType = FindTypeByName("PreloadData", false);
    if (preloadData == nullptr || preloadDataType == nullptr || !preloadData->IsDerivedFrom(preloadDataType))
        return core::string("PreloadData is missing. It should always be there.");

    dynamic_array<int32_t> assets(kMemTempAlloc);
    // The loader needs no null check here, because without one preloadData would have been null
    // and the function would have returned.
    s_Loader->GetPreloadDataAssets(*preloadData, assets);
    s_Loader->LoadObjects(assets.data(), assets.size());

    if (s_Loader->LoadFileCompletely(assetsPath) != 0)
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed");
    return core::string();
}
