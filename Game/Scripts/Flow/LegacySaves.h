#pragma once
// The old release's save files as their JSON forms: the Android one with the level progress as
// two JSON texts, the iOS one with the unlocked levels as one text.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

struct AndroidLegacySave : KestromObject
{
    int32_t version;
    KestromString* currentLevel;
    KestromString* record;
    KestromString* unlockedJson;
    KestromString* completedJson;

    static KestromClass* ManagedClass();
};

struct IosLegacySave : KestromObject
{
    int32_t version;
    KestromString* currentLevel;
    KestromString* record;
    KestromString* unlockedText;

    static KestromClass* ManagedClass();
};
