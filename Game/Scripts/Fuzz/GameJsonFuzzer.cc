// libFuzzer target: the game's JSON texts. The first byte's three low bits pick the reader (0 the
// saved progress, 1 the old Android save, 2 the old iOS save, 4 the chapter texts, any other the
// settings record); the rest is the text. Loading a progress or settings never raises and always
// gives a usable record; the old saves may raise (the importer logs that) but must leave a progress
// with a current level; the chapter texts raise for a text that is no table, else every key holds an
// entry or null.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Game/Scripts/Flow/LegacyImport.h"
#include "Game/Scripts/Flow/PrefValue.h"
#include "Game/Scripts/Flow/ProgressStore.h"
#include "Game/Scripts/Flow/SettingsStore.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Game/Scripts/Fuzz/PrefsStandIn.h"
#include "Game/Scripts/Screens/ChapterTexts.h"
#include "StandIns/Kestrom/KestromException.h"

namespace
{
KestromObject* Record(const char* key, KestromString* text)
{
    PrefValue* record = PrefValue::New(KestromStringFromUTF8(key));
    record->loaded = true;
    record->value = text;
    return record;
}

// A progress read back is saved and read again to the same current level.
void ReadProgress(KestromString* text)
{
    ProgressStore* store =
        ProgressStore::New(Record("progress", text), Record("aside", nullptr), KestromStringFromUTF8("L01"));
    PlayerProgress* progress = store->Load();
    if (progress == nullptr || progress->unlockedLevels == nullptr || progress->completedLevels == nullptr ||
        progress->unlockedRecords == nullptr)
        __builtin_trap();
    if (progress->isNew)
        return;
    store->Save(progress);
    PlayerProgress* again = store->Load();
    if (again->isNew || KestromStringToUTF8(again->currentLevel) != KestromStringToUTF8(progress->currentLevel))
        __builtin_trap();
}

void ReadSettings(KestromString* text)
{
    SettingsStore* store = SettingsStore::New(Record("settings", text), Record("aside", nullptr));
    if (store->get_Record() == nullptr || store->get_Record()->version != SettingsRecord::kVersion)
        __builtin_trap();
}

void ReadOldSave(KestromString* text, bool android)
{
    PlayerProgress* progress = PlayerProgress::New(KestromStringFromUTF8("L01"));
    try
    {
        if (android)
            LegacyImport::ApplyAndroidText(progress, text);
        else
            LegacyImport::ApplyIosText(progress, text);
    }
    catch (const KestromException&)
    {
    }
    if (progress->unlockedLevels == nullptr)
        __builtin_trap();
}
void ReadChapterTexts(KestromString* text)
{
    ManagedStringDictionary<ChapterTextEntry*>* entries = nullptr;
    try
    {
        entries = ChapterTexts::Read(text);
    }
    catch (const KestromException&)
    {
        return;
    }
    for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i)
        if (entries->KeyAt(i) == nullptr)
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    InstallPrefsStandIn();
    KestromString* text = KestromStringFromUTF8Length(reinterpret_cast<const char*>(data + 1), size - 1);
    try
    {
        switch (data[0] & 7)
        {
        case 0:
            ReadProgress(text);
            break;
        case 1:
            ReadOldSave(text, true);
            break;
        case 2:
            ReadOldSave(text, false);
            break;
        case 4:
            ReadChapterTexts(text);
            break;
        default:
            ReadSettings(text);
            break;
        }
    }
    catch (const KestromException& escaped)
    {
        // Progress and settings reads catch what they meet: an escape is a finding.
        std::fprintf(stderr, "escaped: %s\n",
                     KestromStringToUTF8(KestromExceptionMessage(escaped.GetObject())).c_str());
        __builtin_trap();
    }
    return 0;
}
