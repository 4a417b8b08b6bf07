// The settings record, its store and the loading scene's name.
#include "Game/Scripts/Flow/SettingsStore.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/ManagedJson/JsonText.h"

// Loads a small versioned settings record from JSON text and writes it back on request.
// SettingsStore::New reads the text and accepts it only if it parses to a record of the current
// version; otherwise it copies the text to a second place and starts a fresh record. After New the
// store has a record, so callers need no null check. A fresh record stays in memory until Save,
// which replaces the stored text.
KestromClass* SettingsRecord::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<SettingsRecord>(GameImage(), "", "SettingsRecord", nullptr)
                                       .Field<&SettingsRecord::version>("version")
                                       .Field<&SettingsRecord::option>("option")
                                       .Method<&SettingsRecord::Construct>(".ctor")
                                       .Method<&SettingsRecord::get_Option>("get_Option")
                                       .Method<&SettingsRecord::set_Option>("set_Option")
                                       .Done();
    return s_Class;
}

SettingsRecord* SettingsRecord::New()
{
    auto* record = static_cast<SettingsRecord*>(KestromAllocateObject(ManagedClass()));
    // Allocating does not run the constructor. Without this call the version would not be set, and
    // the record, once saved, would be turned down at the next load.
    record->Construct();
    return record;
}

KestromClass* SettingsStore::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<SettingsStore>(GameImage(), "", "SettingsStore", nullptr)
                                       .Field<&SettingsStore::storage>("storage", kKestromFieldPrivate)
                                       .Field<&SettingsStore::keptAside>("keptAside", kKestromFieldPrivate)
                                       .Field<&SettingsStore::record>("record", kKestromFieldPrivate)
                                       .Method<&SettingsStore::get_Record>("get_Record")
                                       .Method<&SettingsStore::Save>("Save")
                                       .Done();
    return s_Class;
}

SettingsStore* SettingsStore::New(KestromObject* storage, KestromObject* keptAside)
{
    auto* store = static_cast<SettingsStore*>(KestromAllocateObject(ManagedClass()));
    store->storage = storage;
    store->keptAside = keptAside;
    KestromString* text = ITextRecord::GetValue(storage);
    // An empty text means nothing was stored yet, so there is nothing to keep aside and no warning
    // is logged.
    if (!GameText::IsNullOrEmpty(text))
    {
        try
        {
            SettingsRecord* stored = JsonText::Deserialize<SettingsRecord>(text);
            // Text that parses well can still be refused: a record with version 2 is left out
            // here, and so is the null that the JSON text "null" gives.
            if (stored != nullptr && stored->version == SettingsRecord::kVersion)
                store->record = stored;
        }
        catch (const KestromException& error)
        {
            // Logged and not rethrown, so unreadable text reaches the same fallback as a wrong
            // version.
            GameText::LogError("Settings could not be read: " + GameText::MessageOf(error));
        }
        // One test covers all three failures: rejected text, a null record and another version.
        if (store->record == nullptr)
        {
            GameText::LogWarning("The stored settings are kept aside and new ones begin");
            // The original string is kept, not a rewritten record, so fields this version does not
            // know survive.
            ITextRecord::SetValue(keptAside, text);
            // Written out at once, because the next Save overwrites the only other copy in
            // storage.
            ITextRecord::Save(keptAside);
        }
    }
    // Serves both the empty text and the refused one.
    if (store->record == nullptr)
        store->record = SettingsRecord::New();
    return store;
}

void SettingsStore::Save()
{
    // Sets the text first; the Save that follows is what makes the record store it.
    ITextRecord::SetValue(storage, JsonText::Serialize(record));
    ITextRecord::Save(storage);
}

KestromString* SceneNames::LoadingSceneName()
{
    // Not "Loading": that is the start scene, which loading again would start the loader anew.
    return GameText::Of("Backdrop");
}

namespace
{
const KestromImageRegistrar s_SettingsStoreRegistrar(
    []
    {
        // Registers both classes; a class already built by earlier use is simply returned.
        SettingsRecord::ManagedClass();
        SettingsStore::ManagedClass();
    });
} // namespace
