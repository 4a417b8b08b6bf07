// Writes the game JSON fuzzer's seeds with the game's own writers: a saved progress, the two old
// save forms and a settings record; and chapter-text tables, one with every member of an entry.
// Usage: GameJsonSeeds <folder>.
#include <cstdint>
#include <string>

#include "Game/Scripts/Flow/LegacySaves.h"
#include "Game/Scripts/Flow/PrefValue.h"
#include "Game/Scripts/Flow/ProgressStore.h"
#include "Game/Scripts/Flow/SettingsStore.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Game/Scripts/Fuzz/PrefsStandIn.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/ManagedJson/JsonText.h"

namespace
{
KestromString* S(const char* text)
{
    return KestromStringFromUTF8(text);
}

std::string Progress()
{
    PrefValue* storage = PrefValue::New(S("progress"));
    ProgressStore* store = ProgressStore::New(storage, PrefValue::New(S("aside")), S("L01"));
    PlayerProgress* progress = store->CreateNew();
    progress->currentLevel = S("L03");
    progress->SetLevelCompleted(S("L01"), true);
    progress->SetLevelCompleted(S("L02"), false);
    progress->SetRecordUnlocked(S("r1"), true);
    progress->selectedRecord = S("r1");
    store->Save(progress);
    return KestromStringToUTF8(storage->value);
}

std::string Android()
{
    auto* save = static_cast<AndroidLegacySave*>(KestromAllocateObject(AndroidLegacySave::ManagedClass()));
    save->version = 6;
    save->currentLevel = S("L02");
    save->record = S("r3");
    save->unlockedJson = S(R"({"L01":true,"L02":true})");
    save->completedJson = S(R"({"legacy-028":true})");
    return KestromStringToUTF8(JsonText::Serialize(save));
}

std::string Ios()
{
    auto* save = static_cast<IosLegacySave*>(KestromAllocateObject(IosLegacySave::ManagedClass()));
    save->version = 3;
    save->currentLevel = S("legacy-030");
    save->record = S("r2");
    save->unlockedText = S("legacy-001,legacy-002");
    return KestromStringToUTF8(JsonText::Serialize(save));
}

std::string Settings()
{
    PrefValue* storage = PrefValue::New(S("settings"));
    SettingsStore* store = SettingsStore::New(storage, PrefValue::New(S("aside")));
    store->get_Record()->set_Option(true);
    store->Save();
    return KestromStringToUTF8(storage->value);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    InstallPrefsStandIn();
    // The reader picked by the first byte: 0 progress, 1 and 2 the old saves, 3 (any other) the
    // settings, 4 the chapter texts (a group with two members, one with all eight, one empty).
    const struct
    {
        const char* name;
        uint8_t mode;
        std::string text;
    } seeds[] = {
        {"progress", 0, Progress()},
        {"android", 1, Android()},
        {"ios", 2, Ios()},
        {"settings", 3, Settings()},
        {"chapter-texts", 4, R"({"g1":{"titleKey":"group.g1","subtitleKey":"group.g1.sub"},"g2":{}})"},
        {"chapter-texts-full", 4,
         R"({"g3":{"name":"g3","chapter":"c1","art":"art/g3","colour":"#ffcc00","titleKey":"group.g3",)"
         R"("music":"music/g3","hint":"hint.g3","subtitleKey":"group.g3.sub"}})"},
    };
    for (const auto& seed : seeds)
        if (!WriteSelectedFuzzSeed(argv[1], seed.name, seed.mode, 0, reinterpret_cast<const uint8_t*>(seed.text.data()),
                                   seed.text.size()))
            return 1;
    return 0;
}
