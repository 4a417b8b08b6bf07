#pragma once
// The player's progress: the current level, the unlocked and completed levels, the unlocked and
// selected records, and a few flags. Queries on the dictionaries answer true only for a key held
// with true.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct PlayerProgress : KestromObject
{
    KestromString* currentLevel;
    ManagedStringDictionary<bool>* unlockedLevels;
    ManagedStringDictionary<bool>* completedLevels;
    KestromString* selectedRecord;
    ManagedStringDictionary<bool>* unlockedRecords;
    bool isNew;
    bool importedLegacy;
    bool flagB;
    int32_t counter;

    static KestromClass* ManagedClass();
    // The default level current and unlocked, nothing else.
    static PlayerProgress* New(KestromString* defaultLevel);

    bool IsLevelUnlocked(KestromString* level) { return Holds(unlockedLevels, level); }
    void SetLevelUnlocked(KestromString* level, bool value) { unlockedLevels->set_Item(level, value); }
    bool IsLevelCompleted(KestromString* level) { return Holds(completedLevels, level); }
    void SetLevelCompleted(KestromString* level, bool value) { completedLevels->set_Item(level, value); }
    bool IsRecordUnlocked(KestromString* record) { return Holds(unlockedRecords, record); }
    void SetRecordUnlocked(KestromString* record, bool value) { unlockedRecords->set_Item(record, value); }

    static bool Holds(ManagedStringDictionary<bool>* values, KestromString* key);
};
