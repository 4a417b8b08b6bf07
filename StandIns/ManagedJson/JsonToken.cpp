/*
 * Holds JSON as a tree of managed tokens and moves it both ways through sink events. FromObject
 * runs the value walk, and FromText replays a parsed document, into a TokenBuilder that keeps the
 * open containers on a stack and returns the root. Replay turns a token back into events for a
 * writer's sink. In an object, m_Names and m_Items are parallel lists, so a change to one must be
 * matched in the other.
 */
#include "StandIns/ManagedJson/JsonToken.h"

#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonConverter.h"
#include "StandIns/ManagedJson/JsonImage.h"
#include "StandIns/ManagedJson/JsonNumbers.h"
#include "StandIns/ManagedJson/JsonText.h"
#include "StandIns/ManagedJson/JsonWalk.h"
#include "StandIns/ManagedJson/JsonWriter.h"

#include <rapidjson/document.h>

namespace
{
// Builds tokens from a walk's events. It lives on the stack, so the collector sees the managed
// stack list and pending name it holds.
class TokenBuilder final : public JsonSink
{
public:
    TokenBuilder() : m_Open(ManagedList<JsonToken>::New()) {}
    JsonToken* Root() const { return m_Root; }

    void Null() override { Place(JsonToken::New(kJsonTokenNull)); }
    void Bool(bool value) override
    {
        JsonToken* token = JsonToken::New(kJsonTokenBoolean);
        token->m_Boolean = value;
        Place(token);
    }
    void Int(int64_t value) override
    {
        JsonToken* token = JsonToken::New(kJsonTokenInteger);
        token->m_Integer = value;
        Place(token);
    }
    void Double(double value) override
    {
        JsonToken* token = JsonToken::New(kJsonTokenFloat);
        token->m_Float = value;
        Place(token);
    }
    void String(const char* text, size_t length) override
    {
        JsonToken* token = JsonToken::New(kJsonTokenString);
        token->m_Text = KestromStringFromUTF8Length(text, length);
        Place(token);
    }
    void StartObject() override { Open(JsonToken::New(kJsonTokenObject)); }
    void StartArray() override { Open(JsonToken::New(kJsonTokenArray)); }
    void Key(const char* text, size_t length) override { m_Name = KestromStringFromUTF8Length(text, length); }
    void EndObject() override { Close(); }
    void EndArray() override { Close(); }

private:
    // Attaches a value or a newly opened container to the innermost open one. For {"a":[1]}, the
    // object becomes the root, Key stores "a", the array is added under "a" and opened, and 1
    // lands in the array; the two end events then empty the stack.
    void Place(JsonToken* token)
    {
        if (m_Open->Count() == 0)
        {
            // The first top-level value is the root; further ones are dropped.
            if (m_Root == nullptr)
                m_Root = token;
            return;
        }
        JsonToken* parent = (*m_Open)[m_Open->Count() - 1];
        // Add refuses a null name, so a member that came without a Key event gets a fallback name.
        if (parent->m_Type == kJsonTokenObject)
            parent->Add(m_Name != nullptr ? m_Name : KestromStringFromUTF8(""), token);
        else
            parent->m_Items->Add(token);
        m_Name = nullptr;
    }
    void Open(JsonToken* token)
    {
        // Placed before it is pushed; the other way round, the container would be found as its own
        // parent.
        Place(token);
        m_Open->Add(token);
    }
    void Close()
    {
        if (m_Open->Count() > 0)
            m_Open->RemoveAt(m_Open->Count() - 1);
    }

    ManagedList<JsonToken>* m_Open;
    JsonToken* m_Root = nullptr;
    KestromString* m_Name = nullptr;
};

// Feeds a parsed value to a sink, recursing once per nesting level; FromText passes only documents
// whose depth JsonParseText has already limited.
void ReplayValue(const rapidjson::Value& value, JsonSink& sink)
{
    // The integer test precedes the general number test: 5 goes out as an Int, while 5.5 and
    // 9223372036854775808, one above the int64 range, go out as a Double.
    if (value.IsNull())
        sink.Null();
    else if (value.IsBool())
        sink.Bool(value.GetBool());
    else if (value.IsInt64())
        sink.Int(value.GetInt64());
    else if (value.IsNumber())
        sink.Double(value.GetDouble());
    else if (value.IsString())
        sink.String(value.GetString(), value.GetStringLength());
    else if (value.IsArray())
    {
        sink.StartArray();
        for (const rapidjson::Value& item : value.GetArray())
            ReplayValue(item, sink);
        sink.EndArray();
    }
    else
    {
        sink.StartObject();
        for (const auto& member : value.GetObject())
        {
            sink.Key(member.name.GetString(), member.name.GetStringLength());
            ReplayValue(member.value, sink);
        }
        sink.EndObject();
    }
}
} // namespace

// FromText is registered under the name "Parse". New and Replay are not registered in this table.
KestromClass* JsonToken::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<JsonToken>(JsonImage(), kJsonNamespace, "JsonToken", nullptr)
                                       .Field<&JsonToken::m_Type>("m_Type", kKestromFieldPrivate)
                                       .Field<&JsonToken::m_Boolean>("m_Boolean", kKestromFieldPrivate)
                                       .Field<&JsonToken::m_Float>("m_Float", kKestromFieldPrivate)
                                       .Field<&JsonToken::m_Integer>("m_Integer", kKestromFieldPrivate)
                                       .Field<&JsonToken::m_Text>("m_Text", kKestromFieldPrivate)
                                       .Field<&JsonToken::m_Names>("m_Names", kKestromFieldPrivate)
                                       .Field<&JsonToken::m_Items>("m_Items", kKestromFieldPrivate)
                                       .Method<&JsonToken::FromObject>("FromObject")
                                       .Method<&JsonToken::FromText>("Parse")
                                       .Method<&JsonToken::ArrayOf>("ArrayOf")
                                       .Method<&JsonToken::get_Type>("get_Type")
                                       .Method<&JsonToken::PropertyNames>("PropertyNames")
                                       .Method<&JsonToken::AddFirst>("AddFirst")
                                       .Method<&JsonToken::Add>("Add")
                                       .Method<&JsonToken::WriteTo>("WriteTo")
                                       .Done();
    return s_Class;
}

// Only containers get lists here: an object both names and items, an array items alone.
// PropertyNames therefore checks m_Names before use, and Replay touches m_Items just for the two
// container types.
JsonToken* JsonToken::New(int32_t type)
{
    auto* token = static_cast<JsonToken*>(KestromAllocateObject(ManagedClass()));
    token->m_Type = type;
    if (type == kJsonTokenObject)
        token->m_Names = ManagedStringList::New();
    if (type == kJsonTokenObject || type == kJsonTokenArray)
        token->m_Items = ManagedList<JsonToken>::New();
    return token;
}

JsonToken* JsonToken::FromObject(KestromObject* value)
{
    TokenBuilder builder;
    JsonWriteValue(builder, value, JsonWalkOptions());
    return builder.Root();
}

JsonToken* JsonToken::FromText(KestromString* text)
{
    if (text == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const std::string utf8 = KestromStringToUTF8(text);
    rapidjson::Document document;
    // Text nested too deeply also ends here, as a FormatException, where JsonText raises
    // JsonSerializationException for the same input.
    if (!JsonParseText(utf8.data(), utf8.size(), document))
        KestromThrowCorlib("FormatException", "The text is no JSON.");
    TokenBuilder builder;
    ReplayValue(document, builder);
    return builder.Root();
}

// A null list gives an empty array token, and a null entry a null token. The strings are shared
// with the list, not copied.
JsonToken* JsonToken::ArrayOf(ManagedStringList* texts)
{
    JsonToken* array = New(kJsonTokenArray);
    for (int32_t i = 0; texts != nullptr && i < texts->Count(); ++i)
    {
        JsonToken* item = New((*texts)[i] != nullptr ? kJsonTokenString : kJsonTokenNull);
        item->m_Text = (*texts)[i];
        array->m_Items->Add(item);
    }
    return array;
}

ManagedStringList* JsonToken::PropertyNames()
{
    ManagedStringList* names = ManagedStringList::New();
    for (int32_t i = 0; m_Names != nullptr && i < m_Names->Count(); ++i)
        names->Add((*m_Names)[i]);
    return names;
}

void JsonToken::AddFirst(KestromString* name, JsonToken* value)
{
    // Appending first lets Add check the token type and the name before the lists are touched, and
    // grows both by one. The loop then shifts from the end: putting x before a, b gives a, b, x,
    // then a, b, b, then a, a, b, and slot 0 becomes x.
    Add(name, value);
    for (int32_t i = m_Names->Count() - 1; i > 0; --i)
    {
        m_Names->Set(i, (*m_Names)[i - 1]);
        m_Items->Set(i, (*m_Items)[i - 1]);
    }
    m_Names->Set(0, name);
    m_Items->Set(0, value);
}

// A null value is accepted and replayed as a JSON null. Names are not compared with existing ones,
// so adding a name twice keeps both members.
void JsonToken::Add(KestromString* name, JsonToken* value)
{
    if (m_Type != kJsonTokenObject)
        KestromThrowCorlib("InvalidOperationException", "Members are added to objects only.");
    if (name == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    m_Names->Add(name);
    m_Items->Add(value);
}

void JsonToken::WriteTo(JsonWriter* writer, ManagedArray<JsonConverter*>*)
{
    if (writer == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    Replay(writer->Sink());
}

void JsonToken::Replay(JsonSink& sink)
{
    switch (m_Type)
    {
    case kJsonTokenBoolean:
        sink.Bool(m_Boolean);
        return;
    case kJsonTokenInteger:
        sink.Int(m_Integer);
        return;
    case kJsonTokenFloat:
        // Goes through the helper because JSON has no number for non-finite values; a NaN held
        // here is written as the text "NaN".
        JsonWriteNumber(sink, m_Float);
        return;
    case kJsonTokenString:
    {
        const std::string text = KestromStringToUTF8(m_Text);
        sink.String(text.data(), text.size());
        return;
    }
    case kJsonTokenArray:
        sink.StartArray();
        for (int32_t i = 0; i < m_Items->Count(); ++i)
            (*m_Items)[i] != nullptr ? (*m_Items)[i]->Replay(sink) : sink.Null();
        sink.EndArray();
        return;
    case kJsonTokenObject:
        sink.StartObject();
        // The item count drives the loop, so each item needs a name at the same index.
        for (int32_t i = 0; i < m_Items->Count(); ++i)
        {
            const std::string name = KestromStringToUTF8((*m_Names)[i]);
            sink.Key(name.data(), name.size());
            (*m_Items)[i] != nullptr ? (*m_Items)[i]->Replay(sink) : sink.Null();
        }
        sink.EndObject();
        return;
    // Covers kJsonTokenNull and values outside the enum.
    default:
        sink.Null();
        return;
    }
}

namespace
{
const KestromImageRegistrar s_JsonTokenRegistrar([] { JsonToken::ManagedClass(); });
} // namespace
