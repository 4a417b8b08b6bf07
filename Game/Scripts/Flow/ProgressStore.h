#pragma once
// The progress kept as one JSON text in a text record. A stored text that cannot be used (torn,
// foreign, another version) is first kept aside in a second record, then replaced by the empty
// text, so a newer or damaged save is never lost by loading it.
#include "Game/Scripts/Flow/PlayerProgress.h"

struct ProgressStore : KestromObject
{
    KestromObject* storage;
    KestromObject* keptAside;
    KestromString* defaultLevel;

    static KestromClass* ManagedClass();
    // storage and keptAside are text records (ITextRecord).
    static ProgressStore* New(KestromObject* storage, KestromObject* keptAside, KestromString* defaultLevel);

    // A text the JSON writer cannot make is logged and the stored text stays as it was.
    void Save(PlayerProgress* progress);
    PlayerProgress* Load();
    PlayerProgress* CreateNew() { return PlayerProgress::New(defaultLevel); }
    void Clear();

private:
    PlayerProgress* Read(KestromString* text);
    void SetAside(KestromString* text, const std::string& reason);
};
