#pragma once
// The group titles of the chapter screen: one JSON object from group key to its texts' keys, read
// once for the whole run.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct ChapterTextEntry : KestromObject
{
    KestromString* name;
    KestromString* chapter;
    KestromString* art;
    KestromString* colour;
    KestromString* titleKey;
    KestromString* music;
    KestromString* hint;
    KestromString* subtitleKey;

    static KestromClass* ManagedClass();
    KestromString* get_titleKey() { return titleKey; }
    void set_titleKey(KestromString* value) { titleKey = value; }
    KestromString* get_subtitleKey() { return subtitleKey; }
    void set_subtitleKey(KestromString* value) { subtitleKey = value; }
};

struct ChapterTexts : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kMissing = "ChapterTexts: no chapter texts are loaded";
    static constexpr const char* kDuplicate = "ChapterTexts: the chapter texts are loaded already";
    static constexpr const char* kUnknownGroup = "No chapter texts for the group ";

    OrvixEngine::TextAsset* source;
    ManagedStringDictionary<ChapterTextEntry*>* entries;

    static KestromClass* ManagedClass();
    static ChapterTexts* get_Instance();
    static void ClearInstance();
    void Awake();
    // The table of a JSON text; a text that is not one raises the JSON package's exception.
    static ManagedStringDictionary<ChapterTextEntry*>* Read(KestromString* text);
    // A key the table lacks raises ArgumentException.
    ChapterTextEntry* Get(KestromString* groupKey);
};
