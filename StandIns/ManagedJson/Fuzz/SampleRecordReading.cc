/*
 * Turns one fuzz input into managed objects and aborts the process if the walk over the result
 * meets a class that is not allowed. The input's first byte selects the declared type and the
 * type-name setting, and the remaining bytes go to the text or the binary reader. A managed
 * exception ends the input quietly, while a returned object is walked through its reference fields
 * and arrays of references. The seed half goes the other way: it builds sample values, serializes
 * them and puts the selector byte in front.
 */
#include "StandIns/ManagedJson/Fuzz/SampleRecordReading.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "Game/Plugins/Json/SampleClassLibrary/SampleRecord.h"
#include "Game/Plugins/Json/SampleDataFactory.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDictionary.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonReader.h"
#include "StandIns/ManagedJson/JsonSerializer.h"
#include "StandIns/ManagedJson/JsonText.h"
#include "StandIns/ManagedJson/JsonWriter.h"
#include "StandIns/ManagedJson/MemoryStream.h"

namespace
{
// Every class a read may build: the records, and the class library's texts, lists and dictionaries.
bool OnTheList(const KestromClass* klass)
{
    // Filled on the first call, which also runs ManagedClass for each record;
    // DefineSampleRecordClasses relies on that.
    static const std::set<const KestromClass*> s_Records = {
        SampleDataRecord::ManagedClass(), SampleContainerRecord::ManagedClass(), SampleChildRecord::ManagedClass(),
        SampleItem::ManagedClass(),       SampleNamedItem::ManagedClass(),       SampleRecord::ManagedClass(),
    };
    const KestromCorlibClasses& corlib = KestromCorlib();
    // Lists and dictionaries pass by their open generic definition and arrays by their rank, so
    // the element type plays no part in this test.
    return s_Records.count(klass) != 0 || klass == corlib.stringClass ||
           klass->genericDefinition == corlib.genericList || klass->genericDefinition == corlib.genericDictionary ||
           klass->rank == 1 || (klass->kind & kKestromClassValueType) != 0;
}

// Depth-first walk over the object graph. The caller supplies an empty set for each new graph.
void CheckReachable(KestromObject* object, std::set<KestromObject*>& seen)
{
    // Recording the object before going deeper ends cycles, and an object shared by several owners
    // is walked once.
    if (object == nullptr || !seen.insert(object).second)
        return;
    if (!OnTheList(object->klass))
        std::abort();
    const KestromClass* klass = object->klass;
    // Strings and boxed values are leaves of the walk.
    if (klass == KestromCorlib().stringClass || (klass->kind & kKestromClassValueType) != 0)
        return;
    if (klass->rank == 1)
    {
        auto* array = reinterpret_cast<KestromArray*>(object);
        // Only arrays of references hold object pointers in their slots. Reading the elements of
        // an int array that way would follow arbitrary numbers as addresses.
        if (KestromClassIsReferenceType(klass->elementClass))
            for (uint64_t i = 0; i < array->length; ++i)
                CheckReachable(reinterpret_cast<KestromObject**>(array->elements)[i], seen);
        return;
    }
    // Climbing through the parents takes in inherited reference fields as well as those the
    // object's own class declares.
    for (const KestromClass* k = klass; k != nullptr; k = k->parent)
        for (const KestromField* field : k->fields)
            if ((field->flags & 0x10) == 0 && KestromClassIsReferenceType(field->type->klass))
                CheckReachable(*reinterpret_cast<KestromObject**>(reinterpret_cast<char*>(object) + field->offset),
                               seen);
}

ManagedSystemType* TypeObject(KestromClass* klass)
{
    return static_cast<ManagedSystemType*>(RuntimeTypeGetObject(&klass->type));
}

// Builds the value for one declared type. The cases must stay in step with SampleReadType: for the
// same selector, the value built here fits the type returned there.
KestromObject* SampleValue(uint8_t selector)
{
    // Restarting the factory from one fixed number keeps a value independent of how many were made
    // before it.
    SampleDataFactory::Seed(7);
    switch (selector % kSampleReadTypes)
    {
    case 0:
        return SampleDataFactory::MakeContainerRecord();
    case 1:
    {
        auto* list = ManagedList<SampleDataRecord>::New();
        list->Add(SampleDataFactory::MakeRecord());
        // The second element is made as another record class than the list declares, a case where
        // type names in the output carry information.
        list->Add(SampleDataFactory::MakeContainerRecord());
        return list;
    }
    case 2:
    {
        auto* list = ManagedList<SampleItem>::New();
        SampleNamedItem* named = SampleNamedItem::New();
        named->Label = KestromStringFromUTF8("label");
        named->Kind = 1;
        list->Add(named);
        list->Add(SampleItem::New());
        return list;
    }
    case 3:
    {
        auto* map = ManagedDictionary<int32_t, SampleDataRecord*>::New();
        map->Add(1, SampleDataFactory::MakeRecord());
        return map;
    }
    default:
    {
        SampleRecord* record = SampleRecord::New();
        // Relies on New having already created the Entries dictionary.
        record->Entries->Add(1, KestromStringFromUTF8("one"));
        return record;
    }
    }
}
} // namespace

void DefineSampleRecordClasses()
{
    // The answer is dropped. The call is made for its side effect, the filling of the static set,
    // so that this work is done before the first input.
    OnTheList(KestromCorlib().objectClass);
}

ManagedSystemType* SampleReadType(uint8_t selector)
{
    // The remainder maps any byte to a type, so no selector is refused: 7 % 5 is 2 and gives the
    // list of SampleItem. The default case stands for remainder 4.
    switch (selector % kSampleReadTypes)
    {
    case 0:
        return TypeObject(SampleContainerRecord::ManagedClass());
    case 1:
        return TypeObject(ManagedList<SampleDataRecord>::ManagedClass());
    case 2:
        return TypeObject(ManagedList<SampleItem>::ManagedClass());
    case 3:
        return TypeObject(ManagedDictionary<int32_t, SampleDataRecord*>::ManagedClass());
    default:
        return TypeObject(SampleRecord::ManagedClass());
    }
}

JsonSerializerSettings* SampleReadSettings(uint8_t selector)
{
    JsonSerializerSettings* settings = JsonSerializerSettings::New();
    // The top bit alone decides: 0x03 reads without type names, 0x83 with them.
    settings->set_TypeNameHandling((selector & 0x80) != 0 ? kJsonTypeNamesAll : kJsonTypeNamesNone);
    return settings;
}

void ReadSampleRecords(SampleReadForm form, const uint8_t* data, size_t size)
{
    // Without a first byte there is no selector, and size - 1 below would wrap around.
    if (size == 0)
        return;
    const uint8_t selector = data[0];
    KestromObject* back = nullptr;
    try
    {
        if (form == SampleReadForm::kText)
            back = JsonText::DeserializeTypedWith(
                KestromStringFromUTF8Length(reinterpret_cast<const char*>(data + 1), size - 1),
                SampleReadType(selector), SampleReadSettings(selector));
        else
        {
            ManagedArray<uint8_t>* bytes = ManagedArray<uint8_t>::New(size - 1);
            // An input of just the selector has nothing to copy; its empty array still goes to the
            // reader, which has to cope with it.
            if (size > 1)
                std::memcpy(bytes->elements, data + 1, size - 1);
            JsonBinaryReader* reader = JsonBinaryReader::New(MemoryStream::New(bytes));
            back = JsonSerializer::New(SampleReadSettings(selector))->Deserialize(reader, SampleReadType(selector));
            reader->Close();
        }
    }
    catch (const KestromException&)
    {
        // Raising a managed exception is an accepted answer to malformed bytes. Any other C++
        // exception is not caught here and reaches the fuzzer.
        return;
    }
    std::set<KestromObject*> seen;
    // A read may also return null, which the walk accepts at once.
    CheckReachable(back, seen);
}

std::vector<std::pair<std::string, std::string>> SampleRecordSeeds(SampleReadForm form)
{
    std::vector<std::pair<std::string, std::string>> seeds;
    for (uint8_t type = 0; type < kSampleReadTypes; ++type)
        for (uint8_t names : {uint8_t(0), uint8_t(0x80)})
        {
            const uint8_t selector = uint8_t(type | names);
            KestromObject* value = SampleValue(type);
            // The selector leads, where ReadSampleRecords looks for it.
            std::string bytes(1, char(selector));
            if (form == SampleReadForm::kText)
                bytes += KestromStringToUTF8(JsonText::SerializeWith(value, SampleReadSettings(selector)));
            else
            {
                MemoryStream* stream = MemoryStream::New();
                JsonBinaryWriter* writer = JsonBinaryWriter::New(stream);
                JsonSerializer::New(SampleReadSettings(selector))->Serialize(writer, value);
                writer->Close();
                // The bytes are taken after the writer is closed, so closing it has to leave the
                // stream's contents readable.
                bytes.append(reinterpret_cast<const char*>(stream->Bytes()), size_t(stream->get_Length()));
            }
            // Two names for each type, such as "records-2" and "records-2-named", ten seeds in
            // all.
            seeds.emplace_back("records-" + std::to_string(type) + (names != 0 ? "-named" : ""), bytes);
        }
    return seeds;
}
