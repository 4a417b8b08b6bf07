/*
 * Turns managed values into JSON text and text back into managed values. The Serialize overloads
 * narrow down to one helper that runs the value walk into a RapidJSON writer over a string buffer.
 * Reading goes through JsonParseText, which bounds the nesting before it parses, and then the read
 * walk produces a value of the asked class. The object token uses the same parse function, so both
 * accept the same texts.
 */
#include "StandIns/ManagedJson/JsonText.h"

#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/Core/Strings/JSONNesting.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonException.h"
#include "StandIns/ManagedJson/JsonImage.h"
#include "StandIns/ManagedJson/JsonWalk.h"

namespace
{
// The branches repeat the walk because the two RapidJSON writers are different types; the sink
// hides that from JsonWriteValue. The buffer outlives both writers, as its text is turned into a
// managed string only after the walk has ended.
KestromString* Write(KestromObject* value, const JsonWalkOptions& options, bool indented)
{
    rapidjson::StringBuffer buffer;
    if (indented)
    {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        RapidJsonSink<rapidjson::PrettyWriter<rapidjson::StringBuffer>> sink(writer);
        JsonWriteValue(sink, value, options);
    }
    else
    {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        RapidJsonSink<rapidjson::Writer<rapidjson::StringBuffer>> sink(writer);
        JsonWriteValue(sink, value, options);
    }
    return KestromStringFromUTF8Length(buffer.GetString(), buffer.GetSize());
}

} // namespace

// Numbers take RapidJSON's normal-precision path: its full-precision one shifts by the bit count
// of a zero mantissa for texts such as "0e204" (found by the text fuzzer).
bool JsonParseText(const char* text, size_t length, rapidjson::Document& document)
{
    // The scan runs on the raw text, so one nested too deeply is refused before a document is
    // built. Recursive walks over the result, such as ReplayValue for tokens, rely on this limit.
    if (JSONNestsDeeperThan(text, length, kJsonMaxDepth))
        return false;
    // The iterative flag keeps the parser from recursing once per nesting level.
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    return !document.HasParseError();
}

KestromClass* JsonText::ManagedClass()
{
    // Native methods with different names share a managed name here, so managed callers see
    // overloads told apart by their parameters.
    static KestromClass* s_Class = ManagedClassDefinition<JsonText>(JsonImage(), kJsonNamespace, "JsonText", nullptr,
                                                                    kKestromClassAbstract, 0x100181)
                                       .Method<&JsonText::Serialize>("Serialize")
                                       .Method<&JsonText::SerializeWith>("Serialize")
                                       .Method<&JsonText::SerializeWithConverters>("Serialize")
                                       .Method<&JsonText::DeserializeTyped>("DeserializeTyped")
                                       .Method<&JsonText::DeserializeTypedWith>("DeserializeTyped")
                                       .Done();
    return s_Class;
}

KestromString* JsonText::Serialize(KestromObject* value)
{
    return Write(value, JsonWalkOptions(), false);
}

KestromString* JsonText::SerializeWith(KestromObject* value, JsonSerializerSettings* settings)
{
    // Only the value 1 indents; another value, or null settings, gives compact text.
    return Write(value, JsonWalkOptions::Of(settings), settings != nullptr && settings->m_Formatting == 1);
}

KestromString* JsonText::SerializeWithConverters(KestromObject* value, int32_t formatting,
                                                 ManagedArray<JsonConverter*>* converters)
{
    JsonSerializerSettings* settings = JsonSerializerSettings::New();
    settings->m_Formatting = formatting;
    // A null array counts as empty, and the array's order is kept in the list.
    for (uint64_t i = 0; converters != nullptr && i < converters->Length(); ++i)
        settings->m_Converters->Add(converters->Elements()[i]);
    return SerializeWith(value, settings);
}

KestromObject* JsonText::DeserializeTyped(KestromString* text, ManagedSystemType* type)
{
    return DeserializeTypedWith(text, type, nullptr);
}

KestromObject* JsonText::DeserializeTypedWith(KestromString* text, ManagedSystemType* type,
                                              JsonSerializerSettings* settings)
{
    if (text == nullptr || type == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const std::string utf8 = KestromStringToUTF8(text);
    rapidjson::Document document;
    if (!JsonParseText(utf8.data(), utf8.size(), document))
        JsonSerializationException::Throw("The text is no JSON, or nests deeper than 64 levels.");
    return JsonReadValue(document, type->type->klass, JsonWalkOptions::Of(settings));
}

namespace
{
const KestromImageRegistrar s_JsonTextRegistrar([] { JsonText::ManagedClass(); });
} // namespace
