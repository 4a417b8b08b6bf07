/*
 * Defines the record's class in an image of its own, apart from the plugin classes, and allows its
 * name in JSON texts. Both happen in the first ManagedClass call, which the registrar at the end
 * makes. New objects go through the registered constructor, which supplies the empty dictionary.
 */
#include "Game/Plugins/Json/SampleClassLibrary/SampleRecord.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/ManagedJson/JsonTypeAllowList.h"

KestromImage* SampleClassLibraryImage()
{
    return KestromDefineImage("SampleClassLibrary.dll");
}

KestromClass* SampleRecord::ManagedClass()
{
    // The lambda ties allowing the name to the one-time definition, so no caller gets the class
    // before its name is allowed.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<SampleRecord>(SampleClassLibraryImage(), "SampleClassLibrary",
                                                                   "SampleRecord", nullptr)
                                  .Field<&SampleRecord::Text>("Text")
                                  .Field<&SampleRecord::Entries>("Entries")
                                  .Method<&SampleRecord::Construct>(".ctor")
                                  .Done();
        JsonAllowTypeName(klass);
        return klass;
    }();
    return s_Class;
}

SampleRecord* SampleRecord::New()
{
    // Finds the constructor without parameters, which is Construct under its registered name
    // ".ctor". Entries is therefore ready to fill, while Construct leaves Text unset.
    return static_cast<SampleRecord*>(KestromInvokeConstructor(KestromFindConstructor(ManagedClass(), {}), nullptr));
}

void SampleRecord::Construct()
{
    Entries = ManagedDictionary<int32_t, KestromString*>::New();
}

namespace
{
const KestromImageRegistrar s_SampleRecordRegistrar([] { SampleRecord::ManagedClass(); });
} // namespace
