#pragma once
// The game's table of contents, read once from the level document at the first catalogue's
// wake-up and kept for the whole run.
#include "Game/Scripts/Flow/LevelRecords.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct LevelCatalog : OrvixEngine::MonoBehaviour
{
    OrvixEngine::TextAsset* source;
    ManagedList<LevelChapter>* chapters;
    ManagedStringDictionary<LevelChapter*>* chaptersByName;

    static KestromClass* ManagedClass();
    // The registered live catalogue, or null.
    static LevelCatalog* get_Instance();
    static void ClearInstance();

    void Construct();
    void Awake();
    ManagedList<LevelChapter>* get_Chapters() { return chapters; }
    // The last chapter of the name, or null.
    LevelChapter* FindChapter(KestromString* name);
    // The first chapter's position with the name; -1, logged, when none has it.
    int32_t IndexOfChapter(KestromString* name);
};
