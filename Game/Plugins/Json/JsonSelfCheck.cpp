/*
 * Writes sample values to JSON, reads them back and compares the two, showing the verdict on
 * textMesh and the details in the log. Each check hands its body to Guarded, which logs a header,
 * runs the body and turns a KestromException into a call to Fail; Decide closes a body that gets
 * to its end with Pass or Fail. On the object itself the checks share only textMesh, which holds
 * the last text set.
 */
#include "Game/Plugins/Json/JsonSelfCheck.h"

#include <functional>

#include "Game/Plugins/Common/PluginFailures.h"
#include "Game/Plugins/Json/SampleClassLibrary/SampleRecord.h"
#include "Game/Plugins/Json/SampleDataFactory.h"
#include "Game/Plugins/Json/VectorConverters.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedReferenceMap.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonText.h"

using OrvixEngine::Debug;

namespace
{
const char kVectorCheckName[] = "Vector check";
const char kListCheckName[] = "List check";
const char kTypedListCheckName[] = "Typed list check";
const char kSampleCheckName[] = "Sample record check";
const char kIntKeyCheckName[] = "Int key check";
const char kRecordKeyCheckName[] = "Record key check";
const char kMismatchReason[] = "the value read back differs";
const char kListErrorMessage[] = "The list read back differs from the list written.";
const char kPassSuffix[] = ": passed";
const char kFailSeparator[] = ": failed, ";
const char kFailPrefix[] = "Could not show the failure of ";
const char kSeparatorLine[] = "----------------";
const char kVectorLabel[] = "4";
const char* const kEntryTexts[] = {"one", "two", "three", "four"};
// Must match the loop in CheckSampleRecord: keys 1 to 4 appended in order give 1234, and
// kEntryTexts joined in order gives the string below.
const char kExpectedKeys[] = "1234";
const char kExpectedTexts[] = "onetwothreefour";

KestromString* Text(const char* text)
{
    return KestromStringFromUTF8(text);
}

KestromString* Joined(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += part;
    return Text(text.c_str());
}

// Null becomes an empty string, so a null name, JSON text or exception message can still be joined
// into a line.
std::string Utf8(KestromString* text)
{
    return text != nullptr ? KestromStringToUTF8(text) : std::string();
}

// Two nulls don't match, so an Id missing on both sides fails a check rather than passing it.
bool SameText(KestromString* a, KestromString* b)
{
    return a != nullptr && b != nullptr && Utf8(a) == Utf8(b);
}

KestromObject* AsObject(KestromString* text)
{
    return text != nullptr ? &text->object : nullptr;
}

// Turns a null into a managed null reference exception, which Guarded can catch and report; a
// plain null dereference would bypass that path.
template <class T> T* Required(T* value)
{
    if (value == nullptr)
        RaiseNullReference();
    return value;
}

KestromString* ExceptionMessage(const KestromException& failure)
{
    return KestromExceptionMessage(failure.GetObject());
}
} // namespace

KestromClass* JsonSelfCheck::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<JsonSelfCheck>(GamePluginsImage(), "", "JsonSelfCheck", nullptr)
            .Field<&JsonSelfCheck::textMesh>("textMesh")
            .Method<&JsonSelfCheck::CheckVector>("CheckVector")
            .Method<&JsonSelfCheck::CheckList>("CheckList")
            .Method<&JsonSelfCheck::CheckTypedList>("CheckTypedList")
            .Method<&JsonSelfCheck::CheckSampleRecord>("CheckSampleRecord")
            .Method<&JsonSelfCheck::CheckIntKeyDictionary>("CheckIntKeyDictionary")
            .Method<&JsonSelfCheck::CheckRecordKeyDictionary>("CheckRecordKeyDictionary")
            .Method<&JsonSelfCheck::Pass>("Pass")
            .Method<&JsonSelfCheck::Fail>("Fail")
            .Method<&JsonSelfCheck::Header>("Header")
            .Method<&JsonSelfCheck::LogJson>("LogJson")
            .Method<&JsonSelfCheck::LogComparison>("LogComparison")
            .Method<&JsonSelfCheck::Log>("Log")
            .Done();
    return s_Class;
}

JsonSelfCheck* JsonSelfCheck::New(OrvixEngine::TextMesh* mesh)
{
    auto* checks = static_cast<JsonSelfCheck*>(KestromAllocateObject(ManagedClass()));
    checks->textMesh = mesh;
    return checks;
}

void JsonSelfCheck::Log(KestromObject* message)
{
    Debug::LogMessage(message);
}

void JsonSelfCheck::Header(KestromString* name)
{
    Log(AsObject(Text("")));
    Log(AsObject(Joined({"=== ", Utf8(name), " ==="})));
}

void JsonSelfCheck::LogJson(KestromString* json)
{
    Log(AsObject(Joined({"JSON: ", Utf8(json)})));
}

// MessageText makes text of both sides, so they needn't be of one type: CheckVector passes the
// string 4 and a boxed float. This output is for the reader only; the verdict is taken separately.
void JsonSelfCheck::LogComparison(KestromObject* expected, KestromObject* actual)
{
    Log(AsObject(Text(kSeparatorLine)));
    Log(AsObject(Joined({"expected: ", Utf8(OrvixEngine::ScriptLogger::MessageText(expected))})));
    Log(AsObject(Joined({"actual: ", Utf8(OrvixEngine::ScriptLogger::MessageText(actual))})));
    Log(AsObject(Text(kSeparatorLine)));
}

// Raises when textMesh is null. Since Decide runs inside the guarded body, that turns a passed
// check into a call to Fail.
void JsonSelfCheck::Pass(KestromString* name)
{
    Required(textMesh)->set_text(Joined({Utf8(name), kPassSuffix}));
}

void JsonSelfCheck::Fail(KestromString* name, KestromString* reason)
{
    // Guarded calls Fail from its catch block, so an exception leaving here would replace the one
    // being reported and skip the rethrow. With a null mesh the check's name goes to the log
    // instead, without the reason.
    try
    {
        Required(textMesh)->set_text(Joined({Utf8(name), kFailSeparator, Utf8(reason)}));
    }
    catch (const KestromException&)
    {
        Log(AsObject(Joined({kFailPrefix, Utf8(name)})));
    }
}

namespace
{
// The guard every check runs in: a failure is shown, then (but for the vector check) goes on.
void Guarded(JsonSelfCheck* checks, const char* name, bool rethrow, const std::function<void()>& body)
{
    checks->Header(Text(name));
    try
    {
        body();
    }
    catch (const KestromException& failure)
    {
        checks->Fail(Text(name), ExceptionMessage(failure));
        // Fail has finished by now, so the bare throw passes on the original exception, even if
        // Fail caught one of its own.
        if (rethrow)
            throw;
    }
}

void Decide(JsonSelfCheck* checks, const char* name, bool passed)
{
    if (passed)
        checks->Pass(Text(name));
    else
        checks->Fail(Text(name), Text(kMismatchReason));
}
} // namespace

void JsonSelfCheck::CheckVector()
{
    Guarded(this, kVectorCheckName, false,
            [&]
            {
                // The converter is used for writing only; the read below is given just the target
                // type.
                ManagedArray<JsonConverter*>* converters = ManagedArray<JsonConverter*>::New(1);
                converters->Elements()[0] = Vector3JsonConverter::New();
                KestromString* json =
                    JsonText::SerializeWithConverters(ManagedBox(OrvixEngine::Vector3{2, 4, 6}), 0, converters);
                LogJson(json);
                const OrvixEngine::Vector3 back = ManagedUnbox<OrvixEngine::Vector3>(
                    JsonText::DeserializeTyped(json, JsonTypeOf<OrvixEngine::Vector3>()));
                LogComparison(AsObject(Text(kVectorLabel)), ManagedBox(back.y));
                // The verdict rests on y alone. 4 is exact in a float, so the comparison needs no
                // tolerance.
                Decide(this, kVectorCheckName, back.y == 4.0f);
            });
}

void JsonSelfCheck::CheckList()
{
    Guarded(this, kListCheckName, true,
            [&]
            {
                ManagedList<SampleChildRecord>* written = ManagedList<SampleChildRecord>::New();
                for (int32_t i = 0; i < 4; ++i)
                    written->Add(SampleDataFactory::MakeChildRecord());
                KestromString* json = JsonText::Serialize(written);
                LogJson(json);
                auto* back = Required(JsonText::Deserialize<ManagedList<SampleChildRecord>>(json));
                LogComparison(AsObject(Text(std::to_string(written->Count()).c_str())), ManagedBox(back->Count()));
                // Counts are compared first and the loop stops at the first difference, so its
                // index stays within both lists. An element read back as null raises, and is
                // reported with the exception's message, not the mismatch reason.
                bool same = written->Count() == back->Count();
                for (int32_t i = 0; same && i < written->Count(); ++i)
                    same = SameText((*written)[i]->Id, Required((*back)[i])->Id);
                LogComparison(AsObject((*written)[2]->Id), AsObject(Required((*back)[2])->Id));
                Decide(this, kListCheckName, same);
                if (!same)
                    Debug::LogErrorMessage(AsObject(Text(kListErrorMessage)));
            });
}

void JsonSelfCheck::CheckTypedList()
{
    Guarded(this, kTypedListCheckName, true,
            [&]
            {
                ManagedList<SampleDataRecord>* written = ManagedList<SampleDataRecord>::New();
                for (int32_t i = 0; i < 4; ++i)
                    written->Add(SampleDataFactory::MakeContainerRecord());
                JsonSerializerSettings* settings = JsonSerializerSettings::New();
                // The list is declared with SampleDataRecord elements, while the check wants
                // SampleContainerRecord back. Class names written into the JSON let the reader
                // choose the derived class, so the same settings go to both calls.
                settings->set_TypeNameHandling(kJsonTypeNamesAll);
                KestromString* json = JsonText::SerializeWith(written, settings);
                LogJson(json);
                auto* back = Required(JsonText::Deserialize<ManagedList<SampleDataRecord>>(json, settings));
                // A list of fewer than three items gives null here, and so ends as a mismatch
                // rather than an exception.
                SampleDataRecord* item = back->Count() > 2 ? (*back)[2] : nullptr;
                // The class must be exactly this one: an item read back as a plain
                // SampleDataRecord fails even if its Id is right.
                if (item != nullptr && item->klass == SampleContainerRecord::ManagedClass())
                {
                    LogComparison(AsObject((*written)[2]->Id), AsObject(item->Id));
                    Decide(this, kTypedListCheckName, SameText((*written)[2]->Id, item->Id));
                }
                else
                    Decide(this, kTypedListCheckName, false);
            });
}

void JsonSelfCheck::CheckSampleRecord()
{
    Guarded(this, kSampleCheckName, true,
            [&]
            {
                SampleRecord* written = SampleRecord::New();
                written->Text = SampleDataFactory::Random().NewGuidText();
                // Keys start at 1 and the array at 0, so key 1 takes "one" and key 4 takes "four".
                for (int32_t key = 1; key <= 4; ++key)
                    written->Entries->Add(key, Text(kEntryTexts[key - 1]));
                KestromString* json = JsonText::Serialize(written);
                LogJson(json);
                SampleRecord* back = Required(JsonText::Deserialize<SampleRecord>(json));
                LogComparison(AsObject(written->Text), AsObject(back->Text));
                // Called only for its null test; the lines below use Entries directly.
                Required(back->Entries);
                LogComparison(AsObject(Text(std::to_string(written->Entries->Count()).c_str())),
                              ManagedBox(back->Entries->Count()));
                // Gathered from the record that came back, so the check sees what the trip kept.
                KestromStringBuilder* keys = KestromStringBuilderNew(4);
                KestromStringBuilder* texts = KestromStringBuilderNew(4);
                // Walks by position, so order counts: entries read back as 2, 1, 3, 4 would give
                // 2134 and fail against 1234.
                for (int32_t i = 0; i < back->Entries->Count(); ++i)
                {
                    KestromStringBuilderAppendUTF8(keys, std::to_string(back->Entries->KeyAt(i)).c_str());
                    KestromStringBuilderAppend(texts, back->Entries->ValueAt(i));
                }
                KestromString* keyText = KestromStringBuilderToString(keys);
                KestromString* entryText = KestromStringBuilderToString(texts);
                LogComparison(AsObject(Text(kExpectedKeys)), AsObject(keyText));
                LogComparison(AsObject(Text(kExpectedTexts)), AsObject(entryText));
                Decide(this, kSampleCheckName,
                       SameText(written->Text, back->Text) && written->Entries->Count() == back->Entries->Count() &&
                           Utf8(keyText) == kExpectedKeys && Utf8(entryText) == kExpectedTexts);
            });
}

void JsonSelfCheck::CheckIntKeyDictionary()
{
    Guarded(this, kIntKeyCheckName, true,
            [&]
            {
                auto* written = ManagedDictionary<int32_t, SampleDataRecord*>::New();
                for (int32_t key = 0; key < 4; ++key)
                    written->Add(key, SampleDataFactory::MakeRecord());
                // JSON property names are text, so the integer keys 0 to 3 are written as strings
                // and must be turned back into numbers on reading.
                KestromString* json = JsonText::Serialize(written);
                LogJson(json);
                auto* back = Required(JsonText::Deserialize<ManagedDictionary<int32_t, SampleDataRecord*>>(json));
                // The 1 is a key, not a position. The Id of that one record decides the result.
                SampleDataRecord* entry = Required((*back)[1]);
                LogComparison(AsObject((*written)[1]->Id), AsObject(entry->Id));
                Decide(this, kIntKeyCheckName, SameText((*written)[1]->Id, entry->Id));
            });
}

void JsonSelfCheck::CheckRecordKeyDictionary()
{
    // With rethrow set, the failure described below is shown and then leaves this method, so a
    // caller running several checks must catch it to go on.
    Guarded(this, kRecordKeyCheckName, true,
            [&]
            {
                auto* written = ManagedDictionary<SampleDataRecord*, int32_t>::New();
                for (int32_t value = 0; value < 4; ++value)
                    written->Add(SampleDataFactory::MakeRecord(), value);
                KestromString* json = JsonText::Serialize(written);
                LogJson(json);
                // Stays visible only until the verdict, when Pass or Fail overwrites it; the log
                // keeps the JSON. A null mesh raises here, before the read is tried.
                Required(textMesh)->set_text(json);
                // Object keys travel as their class's name, which names no record: reading them
                // back raises, and the check reports that.
                auto* back = Required(JsonText::Deserialize<ManagedDictionary<SampleDataRecord*, int32_t>>(json));
                // Reached only if the read succeeds. KeyAt goes by position, so this sets the
                // second key written against the second key read.
                LogComparison(AsObject(written->KeyAt(1)->Id), AsObject(Required(back->KeyAt(1))->Id));
                Decide(this, kRecordKeyCheckName, SameText(written->KeyAt(1)->Id, back->KeyAt(1)->Id));
            });
}

namespace
{
// Constructed during static initialisation and given a callback that defines the class. If New has
// already caused the definition, the callback just gets the cached class.
const KestromImageRegistrar s_JsonSelfCheckRegistrar([] { JsonSelfCheck::ManagedClass(); });
} // namespace
