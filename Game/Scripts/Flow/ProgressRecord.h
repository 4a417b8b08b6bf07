#pragma once
// The progress as it is saved: one JSON object whose members follow the fields' order; the three
// dictionaries are JSON texts of their own inside it. Only version 100 is read back.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

struct ProgressRecord : KestromObject
{
    int32_t version;
    KestromString* currentLevel;
    int32_t counter;
    KestromString* unlockedLevels;
    KestromString* completedLevels;
    KestromString* selectedRecord;
    KestromString* unlockedRecords;
    bool importedLegacy;
    bool flagB;

    static constexpr int32_t kVersion = 100;
    static KestromClass* ManagedClass();
    static ProgressRecord* New();
    void Construct() { version = kVersion; }
};
