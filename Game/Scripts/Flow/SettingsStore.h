#pragma once
// A small versioned settings record kept as JSON in a text record. A stored text that gives no
// record of this version (another version, the JSON null, text the reader rejects) is kept aside
// in a second record and a new record takes its place; the constructor never raises for it.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

struct SettingsRecord : KestromObject
{
    int32_t version;
    bool option;

    static constexpr int32_t kVersion = 1;
    static KestromClass* ManagedClass();
    static SettingsRecord* New();
    void Construct() { version = kVersion; }
    bool get_Option() { return option; }
    void set_Option(bool value) { option = value; }
};

struct SettingsStore : KestromObject
{
    KestromObject* storage;
    KestromObject* keptAside;
    SettingsRecord* record;

    static KestromClass* ManagedClass();
    // Both are text records (ITextRecord).
    static SettingsStore* New(KestromObject* storage, KestromObject* keptAside);
    SettingsRecord* get_Record() { return record; }
    void Save();
};

// The scene the loading screen loads fourth ("Backdrop": the build switch choosing the other is off).
struct SceneNames
{
    static KestromString* LoadingSceneName();
};
