/*
 * Each check builds records, writes them with the JSON package, reads the result back and logs
 * something taken from the copy. The logged lines are the outcome: a check compares nothing
 * itself, and a failure leaves Run as an exception. The binary and text checks share one fixed
 * item, so their logs are predictable, while the typed list check draws its contents from its own
 * generator and has to be made through New, which seeds it.
 */
#include "Game/Plugins/Json/RoundTripChecks.h"

#include "Game/Plugins/Common/PluginFailures.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromBase64.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonReader.h"
#include "StandIns/ManagedJson/JsonSerializer.h"
#include "StandIns/ManagedJson/JsonText.h"
#include "StandIns/ManagedJson/JsonWriter.h"
#include "StandIns/ManagedJson/MemoryStream.h"

using OrvixEngine::Debug;

namespace
{
const char kFixedName[] = "fixed sample item";
const char kNamedLabel[] = "named sample item";

void Log(KestromString* text)
{
    Debug::LogMessage(&text->object);
}

// Takes the generator by reference so that each item moves it on; with a copy, every item of a
// check would get the same contents. One item uses seven words: one for Number, one for Ratio, two
// for Name and three for Values. Kind is left to the caller.
void FillItem(SampleItem* item, SampleRandom& random)
{
    item->Number = random.Next();
    // Narrowing to float can round the largest doubles up to 1.0, so Ratio may equal 1 although
    // NextDouble stays below it.
    item->Ratio = float(random.NextDouble());
    item->Name = random.NewGuidText();
    item->Values = ManagedValueList<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        item->Values->Add(random.Next());
}
} // namespace

// Makes a new item on each call, so the binary and text checks never share an object.
SampleItem* MakeFixedSampleItem()
{
    SampleItem* item = SampleItem::New();
    item->Number = 5;
    item->Ratio = 4.98f;
    item->Name = KestromStringFromUTF8(kFixedName);
    item->Values = ManagedValueList<int32_t>::New(4);
    for (int32_t value : {4, 7, 25, 34})
        item->Values->Add(value);
    item->Kind = 0;
    return item;
}

KestromClass* BinaryRoundTripCheck::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<BinaryRoundTripCheck>(GamePluginsImage(), "", "BinaryRoundTripCheck", nullptr)
            .Method<&BinaryRoundTripCheck::Run>("Run")
            .Done();
    return s_Class;
}

// Logs two lines when the item comes back: the written bytes as Base64, then the Name read from
// them.
void BinaryRoundTripCheck::Run()
{
    SampleItem* item = MakeFixedSampleItem();
    MemoryStream* written = MemoryStream::New();
    JsonBinaryWriter* writer = JsonBinaryWriter::New(written);
    try
    {
        JsonSerializer::New()->Serialize(writer, item);
    }
    catch (...)
    {
        // Both failure paths close the writer or reader before its stream, as the normal path
        // does, and then pass the same exception on.
        writer->Close();
        written->Close();
        throw;
    }
    // The bytes are taken only after the writer has been closed, so the array holds its finished
    // output.
    writer->Close();
    ManagedArray<uint8_t>* bytes = written->ToArray();
    Log(KestromConvertToBase64String(bytes));
    written->Close();

    MemoryStream* source = MemoryStream::New(bytes);
    JsonBinaryReader* reader = JsonBinaryReader::New(source);
    SampleItem* back = nullptr;
    try
    {
        back = ManagedCastTo<SampleItem>(JsonSerializer::New()->Deserialize(reader, JsonTypeOf<SampleItem>()));
    }
    catch (...)
    {
        reader->Close();
        source->Close();
        throw;
    }
    reader->Close();
    source->Close();
    // A null result is skipped without a log line or an exception, unlike in the other two checks.
    if (back != nullptr)
        Log(back->Name);
}

KestromClass* TextRoundTripCheck::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TextRoundTripCheck>(GamePluginsImage(), "", "TextRoundTripCheck", nullptr)
            .Method<&TextRoundTripCheck::Run>("Run")
            .Done();
    return s_Class;
}

void TextRoundTripCheck::Run()
{
    KestromString* text = JsonText::Serialize(MakeFixedSampleItem());
    SampleItem* back = JsonText::Deserialize<SampleItem>(text);
    if (back == nullptr)
        RaiseNullReference();
    // The count is a plain integer and the log takes an object, hence the box. The fixed item has
    // four values, so an intact round trip logs 4.
    Debug::LogMessage(ManagedBox(back->Values->get_Count()));
}

KestromClass* TypedListRoundTripCheck::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TypedListRoundTripCheck>(GamePluginsImage(), "", "TypedListRoundTripCheck", nullptr)
            .Field<&TypedListRoundTripCheck::m_Random>("m_Random", kKestromFieldPrivate)
            .Method<&TypedListRoundTripCheck::Run>("Run")
            .Method<&TypedListRoundTripCheck::MakeItem>("MakeItem")
            .Method<&TypedListRoundTripCheck::MakeNamedItem>("MakeNamedItem")
            .Done();
    return s_Class;
}

TypedListRoundTripCheck* TypedListRoundTripCheck::New()
{
    auto* check = static_cast<TypedListRoundTripCheck*>(KestromAllocateObject(ManagedClass()));
    // The seed has millisecond resolution, so two checks made within the same millisecond draw the
    // same items.
    check->m_Random = SampleRandom::FromTickCount();
    return check;
}

SampleItem* TypedListRoundTripCheck::MakeItem()
{
    SampleItem* item = SampleItem::New();
    FillItem(item, m_Random);
    item->Kind = 0;
    return item;
}

SampleNamedItem* TypedListRoundTripCheck::MakeNamedItem()
{
    SampleNamedItem* item = SampleNamedItem::New();
    FillItem(item, m_Random);
    item->Kind = 1;
    item->Label = KestromStringFromUTF8(kNamedLabel);
    return item;
}

// Writes eight items, with the two named ones at indexes 3 and 4 between plain ones, so the reader
// has to switch class in the middle of the list and back again.
void TypedListRoundTripCheck::Run()
{
    ManagedList<SampleItem>* items = ManagedList<SampleItem>::New();
    for (int32_t i = 0; i < 3; ++i)
        items->Add(MakeItem());
    for (int32_t i = 0; i < 2; ++i)
        items->Add(MakeNamedItem());
    for (int32_t i = 0; i < 3; ++i)
        items->Add(MakeItem());

    // The list is declared as holding SampleItem, so the text must carry each item's class for a
    // SampleNamedItem to come back as one. The same settings serve the write and the read.
    JsonSerializerSettings* settings = JsonSerializerSettings::New();
    settings->set_TypeNameHandling(kJsonTypeNamesAll);
    KestromString* text = JsonText::SerializeWith(items, settings);
    auto* back = JsonText::Deserialize<ManagedList<SampleItem>>(text, settings);
    if (back == nullptr)
        RaiseNullReference();
    for (int32_t i = 0; i < back->Count(); ++i)
    {
        SampleItem* item = (*back)[i];
        if (item == nullptr)
            RaiseNullReference();
        // Kind travels as ordinary data and selects the cast, so it has to agree with the class
        // that was rebuilt. MakeItem and MakeNamedItem keep the two in step by setting 0 and 1.
        if (item->Kind == 1)
            Log(ManagedCastTo<SampleNamedItem>(item)->Label);
        else
            Log(item->Name);
    }
}

namespace
{
const KestromImageRegistrar s_RoundTripChecksRegistrar(
    []
    {
        BinaryRoundTripCheck::ManagedClass();
        TextRoundTripCheck::ManagedClass();
        TypedListRoundTripCheck::ManagedClass();
    });
} // namespace
