#pragma once
// One text of the player preferences: read on first use, written back with an immediate save.
#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

struct PrefValue : KestromObject
{
    KestromString* key;
    bool loaded;
    KestromString* value;

    static KestromClass* ManagedClass();
    static PrefValue* New(KestromString* key);

    // ITextRecord.
    KestromString* get_Value() { return value; }
    void set_Value(KestromString* text) { value = text; }
    // A value the preferences refuse is logged; the preferences are saved either way.
    void Save();
    bool get_IsLoaded() { return loaded; }
    void Load();
    // Reads the stored text again; the loaded flag stays as it was.
    void Reload();
};
