/*
 * Holds three managed object types linked one way only, from chapter to groups to levels, so an
 * entry carries no pointer back to the group that lists it.
 */
#pragma once
// The level catalogue's entries: chapters of groups of levels, in document order.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct LevelEntry : KestromObject
{
    KestromString* name;
    KestromString* setKey;
    bool marked;
    KestromString* rewardRecord;
    bool flagged;

    static KestromClass* ManagedClass();
    // The marked, rewardRecord and flagged fields are not among the arguments, so a caller with
    // values for them assigns them on the returned entry.
    static LevelEntry* New(KestromString* name, KestromString* setKey);
};

struct LevelGroup : KestromObject
{
    KestromString* key;
    int32_t index;
    ManagedList<LevelEntry>* levels;

    static KestromClass* ManagedClass();
    static LevelGroup* New(KestromString* key, int32_t index);
};

struct LevelChapter : KestromObject
{
    KestromString* name;
    KestromString* titleKey;
    bool flagged;
    ManagedList<LevelGroup>* groups;

    static KestromClass* ManagedClass();
    static LevelChapter* New(KestromString* name, KestromString* titleKey);
};
