/*
 * Describes the record classes to the managed runtime, each on the first call of its ManagedClass,
 * and allows each name for JSON in the same step. A derived record names its base's class as
 * parent and lists only the fields it adds. The New functions just allocate, leaving the contents
 * to the caller; SampleDefaultsRecord has a constructor instead.
 */
#include "Game/Plugins/Json/SampleRecords.h"

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonTypeAllowList.h"

namespace
{
// Returns the class it was given so that it can wrap a definition inside a static's initialiser,
// which allows each name once, before anyone can use the class.
KestromClass* Allowed(KestromClass* klass)
{
    JsonAllowTypeName(klass);
    return klass;
}

// Sets no field and calls no Construct, so it suits only the records that have no registered
// constructor. Callers must fill references such as Values before using them.
template <class T> T* Make()
{
    return static_cast<T*>(KestromAllocateObject(T::ManagedClass()));
}
} // namespace

KestromClass* SampleChildRecord::ManagedClass()
{
    static KestromClass* s_Class =
        Allowed(ManagedClassDefinition<SampleChildRecord>(GamePluginsImage(), "", "SampleChildRecord", nullptr)
                    .Field<&SampleChildRecord::Id>("Id")
                    .Field<&SampleChildRecord::Number>("Number")
                    .Field<&SampleChildRecord::Point>("Point")
                    .Done());
    return s_Class;
}

SampleChildRecord* SampleChildRecord::New()
{
    return Make<SampleChildRecord>();
}

// Has the same three fields as SampleChildRecord but no inheritance link to it, so neither can
// stand in for the other in a typed list.
KestromClass* SampleDataRecord::ManagedClass()
{
    static KestromClass* s_Class =
        Allowed(ManagedClassDefinition<SampleDataRecord>(GamePluginsImage(), "", "SampleDataRecord", nullptr)
                    .Field<&SampleDataRecord::Id>("Id")
                    .Field<&SampleDataRecord::Number>("Number")
                    .Field<&SampleDataRecord::Point>("Point")
                    .Done());
    return s_Class;
}

SampleDataRecord* SampleDataRecord::New()
{
    return Make<SampleDataRecord>();
}

// Asking for the parent defines SampleDataRecord first if needed. Id, Number and Point come from
// there and aren't repeated here.
KestromClass* SampleContainerRecord::ManagedClass()
{
    static KestromClass* s_Class =
        Allowed(ManagedClassDefinition<SampleContainerRecord>(GamePluginsImage(), "", "SampleContainerRecord",
                                                              ManagedClassOf<SampleDataRecord>())
                    .Field<&SampleContainerRecord::Children>("Children")
                    .Field<&SampleContainerRecord::ChildrenByIndex>("ChildrenByIndex")
                    .Done());
    return s_Class;
}

// Creates neither collection; SampleDataFactory::MakeContainerRecord adds both.
SampleContainerRecord* SampleContainerRecord::New()
{
    return Make<SampleContainerRecord>();
}

KestromClass* SampleDefaultsRecord::ManagedClass()
{
    static KestromClass* s_Class =
        Allowed(ManagedClassDefinition<SampleDefaultsRecord>(GamePluginsImage(), "", "SampleDefaultsRecord", nullptr)
                    .Field<&SampleDefaultsRecord::FirstText>("FirstText")
                    .Field<&SampleDefaultsRecord::Number>("Number")
                    .Field<&SampleDefaultsRecord::SecondText>("SecondText")
                    .Method<&SampleDefaultsRecord::Construct>(".ctor")
                    .Done());
    return s_Class;
}

// These defaults exist only on objects whose constructor has run, which is why the method is
// registered as ".ctor".
void SampleDefaultsRecord::Construct()
{
    FirstText = KestromStringFromUTF8("first default");
    Number = 34;
    SecondText = KestromStringFromUTF8("second default");
}

KestromClass* SampleItem::ManagedClass()
{
    static KestromClass* s_Class =
        Allowed(ManagedClassDefinition<SampleItem>(GamePluginsImage(), "", "SampleItem", nullptr)
                    .Field<&SampleItem::Number>("Number")
                    .Field<&SampleItem::Ratio>("Ratio")
                    .Field<&SampleItem::Name>("Name")
                    .Field<&SampleItem::Values>("Values")
                    .Field<&SampleItem::Kind>("Kind")
                    .Done());
    return s_Class;
}

SampleItem* SampleItem::New()
{
    return Make<SampleItem>();
}

// Being a child of SampleItem lets these objects sit in a list of SampleItem, as the typed list
// check needs, and be cast back to reach Label.
KestromClass* SampleNamedItem::ManagedClass()
{
    static KestromClass* s_Class = Allowed(
        ManagedClassDefinition<SampleNamedItem>(GamePluginsImage(), "", "SampleNamedItem", ManagedClassOf<SampleItem>())
            .Field<&SampleNamedItem::Label>("Label")
            .Done());
    return s_Class;
}

SampleNamedItem* SampleNamedItem::New()
{
    return Make<SampleNamedItem>();
}

namespace
{
// Names four of the six classes. SampleDataRecord and SampleItem are reached as the parents of
// SampleContainerRecord and SampleNamedItem.
const KestromImageRegistrar s_SampleRecordsRegistrar(
    []
    {
        SampleChildRecord::ManagedClass();
        SampleContainerRecord::ManagedClass();
        SampleDefaultsRecord::ManagedClass();
        SampleNamedItem::ManagedClass();
    });
} // namespace
