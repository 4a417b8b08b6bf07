#pragma once
// The game's texts in the player preferences: a fixed set of registered keys, each one shared
// PrefValue, read on its first Get.
#include "Game/Scripts/Flow/PrefValue.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct PrefStore : KestromObject
{
    ManagedStringDictionary<PrefValue*>* values;

    static KestromClass* ManagedClass();
    // Registers the progress, the second value and the progress's keep-aside value.
    static PrefStore* New();

    // ITextStore. Register refuses a held key (ArgumentException); Get of an unregistered key
    // raises InvalidOperationException naming it.
    void Register(KestromString* key);
    bool Contains(KestromString* key);
    KestromObject* Get(KestromString* key);
};
