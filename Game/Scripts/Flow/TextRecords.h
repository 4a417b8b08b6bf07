#pragma once
// The game's text records and their stores: a record is one named text that is read once and
// written back on Save (a preference value or a file of the data folder); a store hands out its
// registered records by name. Callers reach both back ends through these interfaces only.
#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

struct ITextRecord : KestromObject
{
    static KestromClass* ManagedClass();
    static KestromString* GetValue(KestromObject* record);
    static void SetValue(KestromObject* record, KestromString* value);
    static void Save(KestromObject* record);
    static bool IsLoaded(KestromObject* record);
    static void Load(KestromObject* record);
    static void Reload(KestromObject* record);

    KestromString* get_Value() { return nullptr; }
    void set_Value(KestromString*) {}
    void Save() {}
    bool get_IsLoaded() { return false; }
    void Load() {}
    void Reload() {}
};

struct ITextStore : KestromObject
{
    static KestromClass* ManagedClass();
    static void Register(KestromObject* store, KestromString* name);
    static bool Contains(KestromObject* store, KestromString* name);
    // The record, loaded; an unregistered name raises.
    static KestromObject* Get(KestromObject* store, KestromString* name);

    void Register(KestromString*) {}
    bool Contains(KestromString*) { return false; }
    KestromObject* Get(KestromString*) { return nullptr; }
};
