// The name index over the resources' load-all.
#include "Game/Scripts/Common/NameIndex.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Resources;

// Loads the assets under a path once and finds them by name with a linear scan. Construct fills
// two parallel arrays that Get then reads, so it must run before any lookup; New does both steps.
KestromClass* NameIndex::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<NameIndex>(GameImage(), "", "NameIndex", nullptr)
                                       .Field<&NameIndex::assets>("assets", kKestromFieldPrivate)
                                       .Field<&NameIndex::names>("names", kKestromFieldPrivate)
                                       .Method<&NameIndex::Construct>(".ctor")
                                       .Method<&NameIndex::Get>("Get")
                                       .Done();
    return s_Class;
}

NameIndex* NameIndex::New(KestromString* path, ManagedSystemType* type)
{
    auto* index = static_cast<NameIndex*>(KestromAllocateObject(ManagedClass()));
    index->Construct(path, type);
    return index;
}

void NameIndex::Construct(KestromString* path, ManagedSystemType* type)
{
    assets = Resources::LoadAll(path, type);
    // A null load result counts as empty: names still becomes an array of length 0, and each Get
    // then ends in the exception.
    const uint64_t count = assets != nullptr ? assets->Length() : 0;
    names = ManagedArray<KestromString*>::New(count);
    // names[i] belongs to assets[i], and Get relies on this pairing. The names are taken once, so
    // a later rename of an asset is not seen.
    for (uint64_t i = 0; i < count; ++i)
        names->Elements()[i] = assets->Elements()[i]->get_name();
}

OrvixEngine::Object* NameIndex::Get(KestromString* name)
{
    const std::string wanted = KestromStringToUTF8(name);
    // The comparison is exact and case-sensitive. When two assets share a name, the one earlier in
    // the array is returned.
    for (uint64_t i = 0; i < names->Length(); ++i)
        if (KestromStringToUTF8(names->Elements()[i]) == wanted)
            return assets->Elements()[i];
    KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
}

namespace
{
const KestromImageRegistrar s_NameIndexRegistrar([] { NameIndex::ManagedClass(); });
} // namespace
