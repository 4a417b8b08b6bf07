// The preference store's record and its registered keys.
#include "Game/Scripts/Flow/PrefStore.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/SaveKeys.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// Keeps one PrefValue for each registered key and hands out that same object on every Get. New
// fills the dictionary with three keys, Register adds a key without reading its stored text, and
// Get reads the text when the value's loaded flag is still false. Since callers share the object,
// a text set by one holder is seen by the others even before it is saved.
KestromClass* PrefStore::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PrefStore>(GameImage(), "", "PrefStore", nullptr)
                                       .Field<&PrefStore::values>("values", kKestromFieldPrivate)
                                       .Method<&PrefStore::Register>("Register")
                                       .Method<&PrefStore::Contains>("Contains")
                                       .Method<&PrefStore::Get>("Get")
                                       .Implementing(ManagedClassOf<ITextStore>())
                                       .Done();
    return s_Class;
}

PrefStore* PrefStore::New()
{
    auto* store = static_cast<PrefStore*>(KestromAllocateObject(ManagedClass()));
    // Has to exist before the first Register, which adds to it at once.
    store->values = ManagedStringDictionary<PrefValue*>::New();
    store->Register(GameText::Of(SaveKeys::kProgress));
    store->Register(GameText::Of(SaveKeys::kProgressExtra));
    store->Register(GameText::Of(SaveKeys::kProgressUnreadable));
    return store;
}

void PrefStore::Register(KestromString* key)
{
    values->Add(key, PrefValue::New(key));
}

bool PrefStore::Contains(KestromString* key)
{
    // The null test comes first, so a null key is simply not held and never reaches IndexOf.
    return key != nullptr && values->IndexOf(key) >= 0;
}

KestromObject* PrefStore::Get(KestromString* key)
{
    if (!Contains(key))
        KestromThrowCorlib("InvalidOperationException", ("Unknown preference key: " + GameText::Utf8(key)).c_str());
    // The throw above leaves the method, so the key is held and its index is valid here.
    PrefValue* record = values->ValueAt(values->IndexOf(key));
    // A later Get skips Load, so a text that was set but not yet saved is not overwritten by the
    // stored one.
    if (!record->loaded)
        record->Load();
    return record;
}

namespace
{
const KestromImageRegistrar s_PrefStoreRegistrar([] { PrefStore::ManagedClass(); });
} // namespace
