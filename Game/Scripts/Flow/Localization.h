#pragma once
// The game's texts by key: the language is picked once from the device, its text table (a text
// asset, <texts><t key="..">text</t></texts>) is read into a dictionary, and every screen asks
// Translate. Each language brings up to three fonts for titles.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SystemInfo.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

enum class GameLanguage : int32_t
{
    Unset = 0,
    Danish = 1,
    German = 2,
    English = 3,
    Spanish = 4,
    French = 5,
    Italian = 6,
    Japanese = 7,
    Korean = 8,
    Norwegian = 9,
    Portuguese = 10,
    Russian = 11,
    Swedish = 12,
    Turkish = 13,
    ChineseSimplified = 14,
    ChineseTraditional = 15,
};
KestromClass* GameLanguageClass();

template <> struct ManagedTypeOf<GameLanguage>
{
    static KestromClass* Class() { return GameLanguageClass(); }
    static std::string Name() { return "GameLanguage"; }
};

// One language's table and fonts, filled in the scene.
struct LanguageData : KestromObject
{
    GameLanguage language;
    OrvixEngine::TextAsset* table;
    OrvixEngine::Font* fontA;
    OrvixEngine::Font* fontB;
    OrvixEngine::Font* fontC;
    bool complete;

    static KestromClass* ManagedClass();
    static LanguageData* New(GameLanguage language, OrvixEngine::TextAsset* table);
};

struct Localization : OrvixEngine::MonoBehaviour
{
    GameLanguage language;
    ManagedList<LanguageData>* languages;
    LanguageData* selected;
    ManagedStringDictionary<KestromString*>* texts;

    static KestromClass* ManagedClass();
    // Logs and gives null while no localisation is awake.
    static Localization* get_Instance();
    // The device's language as the game knows it; languages the game has no texts for give English.
    static GameLanguage FromSystemLanguage(OrvixEngine::SystemLanguage system);

    void Construct();
    // The wake-up: registers, picks the language and reads its table.
    void Load();
    // The key itself when there is no text for it (logged).
    KestromString* Translate(KestromString* key);
    // 0 fontA, 1 fontB, 2 fontC, anything else fontA.
    OrvixEngine::Font* GetFont(int32_t kind);
    GameLanguage get_Language() { return language; }
    // The table's entries in document order; a key given twice keeps its first text (logged).
    static void ReadTable(KestromString* text, ManagedStringDictionary<KestromString*>* into);

private:
    void SelectLanguage();
};
