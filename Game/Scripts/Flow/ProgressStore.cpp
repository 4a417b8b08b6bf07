// Saving and loading the progress through its record's JSON text.
#include "Game/Scripts/Flow/ProgressStore.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/ProgressRecord.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/ManagedJson/JsonText.h"

namespace
{
// Turns the progress into JSON text and back, with a second record for texts it cannot use. Save
// copies a PlayerProgress into a ProgressRecord, serializes it and writes the result to storage.
// Load goes the other way through Read, and falls back to CreateNew when there is no text, when
// Read returns null or when an exception comes out of it. Both records are reached through
// ITextRecord, where setting a value and saving it are separate steps.
typedef ManagedStringDictionary<bool> Flags;

// A dictionary text of the record; a missing one reads as empty.
Flags* ReadFlags(KestromString* text)
{
    // An exception from Deserialize is not caught here but in Load, so one bad dictionary text
    // causes the whole save to be set aside.
    Flags* flags = GameText::IsNullOrEmpty(text) ? nullptr : JsonText::Deserialize<Flags>(text);
    // Also covers a text that parses to null, so the progress never receives a null dictionary.
    return flags != nullptr ? flags : Flags::New();
}
} // namespace

KestromClass* ProgressStore::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ProgressStore>(GameImage(), "", "ProgressStore", nullptr)
                                       .Field<&ProgressStore::storage>("storage", kKestromFieldPrivate)
                                       .Field<&ProgressStore::keptAside>("keptAside", kKestromFieldPrivate)
                                       .Field<&ProgressStore::defaultLevel>("defaultLevel", kKestromFieldPrivate)
                                       .Method<&ProgressStore::Save>("Save")
                                       .Method<&ProgressStore::Load>("Load")
                                       .Method<&ProgressStore::CreateNew>("CreateNew")
                                       .Method<&ProgressStore::Clear>("Clear")
                                       .Done();
    return s_Class;
}

ProgressStore* ProgressStore::New(KestromObject* storage, KestromObject* keptAside, KestromString* defaultLevel)
{
    auto* store = static_cast<ProgressStore*>(KestromAllocateObject(ManagedClass()));
    store->storage = storage;
    store->keptAside = keptAside;
    store->defaultLevel = defaultLevel;
    return store;
}

void ProgressStore::Save(PlayerProgress* progress)
{
    // Filled inside the try and used after it, so storage is touched only once every serialization
    // has succeeded.
    KestromString* text = nullptr;
    try
    {
        ProgressRecord* record = ProgressRecord::New();
        record->currentLevel = progress->currentLevel;
        record->counter = progress->counter;
        record->selectedRecord = progress->selectedRecord;
        record->importedLegacy = progress->importedLegacy;
        record->flagB = progress->flagB;
        // Each dictionary becomes a JSON text first and then a string member of the outer JSON;
        // ReadFlags undoes the inner step.
        record->unlockedLevels = JsonText::Serialize(progress->unlockedLevels);
        record->completedLevels = JsonText::Serialize(progress->completedLevels);
        record->unlockedRecords = JsonText::Serialize(progress->unlockedRecords);
        text = JsonText::Serialize(record);
    }
    catch (const KestromException& error)
    {
        GameText::LogError("Progress not saved: " + GameText::MessageOf(error));
        return;
    }
    ITextRecord::SetValue(storage, text);
    ITextRecord::Save(storage);
}

PlayerProgress* ProgressStore::Read(KestromString* text)
{
    ProgressRecord* record = JsonText::Deserialize<ProgressRecord>(text);
    // A record with version 99, say, stops here: 99 differs from 100, null goes back, and Load
    // sets the text aside.
    if (record == nullptr || record->version != ProgressRecord::kVersion)
        return nullptr;
    // CreateNew leaves isNew alone, which is how ProgressService knows that a stored progress was
    // read and no import is due.
    PlayerProgress* progress = CreateNew();
    progress->currentLevel = record->currentLevel;
    progress->counter = record->counter;
    progress->selectedRecord = record->selectedRecord;
    progress->importedLegacy = record->importedLegacy;
    progress->flagB = record->flagB;
    // Replaces the dictionary made by CreateNew together with its entry for the default level, so
    // that level is unlocked only if the saved text says so.
    progress->unlockedLevels = ReadFlags(record->unlockedLevels);
    progress->completedLevels = ReadFlags(record->completedLevels);
    progress->unlockedRecords = ReadFlags(record->unlockedRecords);
    return progress;
}

PlayerProgress* ProgressStore::Load()
{
    KestromString* text = ITextRecord::GetValue(storage);
    if (!GameText::IsNullOrEmpty(text))
    {
        try
        {
            // A usable text returns from inside the try, so the lines after it run only for a
            // refused or unreadable one.
            if (PlayerProgress* progress = Read(text))
                return progress;
            SetAside(text, "not a progress of this version");
        }
        catch (const KestromException& error)
        {
            GameText::LogError("Progress could not be read: " + GameText::MessageOf(error));
            SetAside(text, "unreadable");
        }
        // Comes after SetAside on both paths, so the text is in the second record before this one
        // lets go of it. Only the held value changes here; storage itself is not saved.
        ITextRecord::SetValue(storage, GameText::Of(""));
    }
    PlayerProgress* fresh = CreateNew();
    // The one place that sets the flag, reached both with no stored text and with one set aside.
    fresh->isNew = true;
    return fresh;
}

void ProgressStore::SetAside(KestromString* text, const std::string& reason)
{
    GameText::LogWarning("The stored progress is " + reason + "; it is kept aside and a new one begins");
    // The second record holds a single text, so a later call replaces the one kept before. It is
    // saved at once and does not wait for the next save of the progress.
    ITextRecord::SetValue(keptAside, text);
    ITextRecord::Save(keptAside);
}

// Touches only the stored text; a PlayerProgress already handed out keeps its contents, and saving
// it afterwards stores it again.
void ProgressStore::Clear()
{
    ITextRecord::SetValue(storage, GameText::Of(""));
    ITextRecord::Save(storage);
}

namespace
{
const KestromImageRegistrar s_ProgressStoreRegistrar([] { ProgressStore::ManagedClass(); });
} // namespace
