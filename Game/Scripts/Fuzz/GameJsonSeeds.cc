// Writes the game JSON fuzzer's seeds with the game's own writers: a saved progress, the two old
// save forms and a settings record.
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
    const std::string texts[] = {Progress(), Android(), Ios(), Settings(),
                                 R"({"g1":{"titleKey":"group.g1","subtitleKey":"group.g1.sub"},"g2":{}})"};
    const char* const names[] = {"progress", "android", "ios", "settings", "chapter-texts"};
    for (uint8_t mode = 0; mode < 5; ++mode)
        if (!WriteSelectedFuzzSeed(argv[1], names[mode], mode, 0, reinterpret_cast<const uint8_t*>(texts[mode].data()),
                                   texts[mode].size()))
            return 1;
    return 0;
}
