// A preference value's record and its reads and writes through the engine's preferences.
#include "Game/Scripts/Flow/PrefValue.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Runtime/Mono/ManagedApi/CoreModule/PlayerPrefs.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using OrvixEngine::PlayerPrefs;

// Moves one text between memory and the player preferences under the key given to New. set_Value
// changes only the held text; Save writes it out, while Load and Reload replace it with the stored
// one. Load alone sets the loaded flag, by which PrefStore decides whether a first read is due.
// The class implements ITextRecord, the interface through which ProgressStore works with it.
KestromClass* PrefValue::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PrefValue>(GameImage(), "", "PrefValue", nullptr)
                                       .Field<&PrefValue::key>("key", kKestromFieldPrivate)
                                       .Field<&PrefValue::loaded>("loaded", kKestromFieldPrivate)
                                       .Field<&PrefValue::value>("value", kKestromFieldPrivate)
                                       .Method<&PrefValue::get_Value>("get_Value")
                                       .Method<&PrefValue::set_Value>("set_Value")
                                       .Method<&PrefValue::Save>("Save")
                                       .Method<&PrefValue::get_IsLoaded>("get_IsLoaded")
                                       .Method<&PrefValue::Load>("Load")
                                       .Method<&PrefValue::Reload>("Reload")
                                       .Implementing(ManagedClassOf<ITextRecord>())
                                       .Done();
    return s_Class;
}

PrefValue* PrefValue::New(KestromString* key)
{
    auto* record = static_cast<PrefValue*>(KestromAllocateObject(ManagedClass()));
    record->key = key;
    // Gives get_Value a string to return before the first Load.
    record->value = GameText::Of("");
    return record;
}

void PrefValue::Save()
{
    // A refusal ends in the log and raises nothing, so a caller of Save cannot tell it from a
    // success.
    if (!PlayerPrefs::TrySetSetString(key, value))
        GameText::LogError("The preferences refused the value of \"" + GameText::Utf8(key) + "\"");
    // Writes out all changed preferences, not just this key, so pending changes to other keys
    // still go out after a refusal.
    PlayerPrefs::Save();
}

void PrefValue::Load()
{
    value = PlayerPrefs::GetString(key);
    // Set whatever text came back, so a key with nothing stored is not read again by
    // PrefStore::Get.
    loaded = true;
}

void PrefValue::Reload()
{
    // Drops a text that was set but not saved.
    value = PlayerPrefs::GetString(key);
}

namespace
{
const KestromImageRegistrar s_PrefValueRegistrar([] { PrefValue::ManagedClass(); });
} // namespace
