#pragma once
// The one progress of the run: loaded from the preference store's save key at construction, with
// the old release's save imported once on a fresh install of a mobile platform, and saved whole
// after every change.
#include "Game/Scripts/Flow/ProgressStore.h"

struct ProgressService : KestromObject
{
    ProgressStore* store;
    PlayerProgress* progress;

    static constexpr int32_t kAndroidPlatform = 11;
    static constexpr int32_t kIPhonePlatform = 8;

    static KestromClass* ManagedClass();
    // prefs is a text store (ITextStore).
    static ProgressService* New(KestromObject* prefs);

    PlayerProgress* get_Progress() { return progress; }
    void Save() { store->Save(progress); }
    void Clear() { store->Clear(); }
};
